#!/bin/bash
# Sets up what is missing, builds every target and runs every test:
#   native engine tests under AddressSanitizer and UndefinedBehaviorSanitizer,
#   vantrel-pages against the local news service, the Windows tests and the
#   window program's end-to-end tests under wine64, the i686 build (compile
#   and link only), the release packages with the win64 installer under
#   wine64, and a few seconds of the fuzzer and the benchmarks.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh || exit 1

jobs=$(nproc)
failures=0
passed=0
failed=0

step() { echo; echo "=== $*"; }

# Adds the counts of a CTest run to the totals.
count_ctest() {
  local log="$1" line p f total
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  if [ -z "$line" ]; then failures=$((failures + 1)); return; fi
  f=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
  total=$(echo "$line" | sed -E 's/.* failed out of ([0-9]+).*/\1/')
  p=$((total - f))
  passed=$((passed + p))
  failed=$((failed + f))
}

run_ctest() {
  local dir="$1" log="$1/ctest.log"
  shift
  (cd "$dir" && ctest --output-on-failure --timeout 900 "$@") 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || failures=$((failures + 1))
  count_ctest "$log"
}

build() {
  local dir="$1"
  shift
  mkdir -p "$dir"
  cmake -S . -B "$dir" "$@" >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; return 1; }
  cmake --build "$dir" -j"$jobs" 2>&1 | grep -E 'error|warning:|Error' ; [ "${PIPESTATUS[0]}" -eq 0 ]
}

step "native build with sanitizers"
if build build-asan -DVANTREL_SANITIZE=ON -DVANTREL_BENCHMARKS=OFF; then
  step "native tests"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build-asan
else
  failures=$((failures + 1))
fi

step "windows x86_64 build"
if build build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake; then
  step "windows tests under wine64"
  run_ctest build-win64
else
  failures=$((failures + 1))
fi

step "windows i686 build (compile and link only)"
build build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake || failures=$((failures + 1))

step "release packages (scripts/release.sh), read with 7z; the win64 installer under wine64"
mkdir -p build-dist
if bash scripts/release.sh >build-dist/release.log 2>&1; then
  sed -n '/^release: [0-9]/,$p' build-dist/release.log
  # The installer test works the program with the e2e driver of build-win64.
  if cmake -S tests/release -B build-dist/tests -DVANTREL_E2E_DRIVER="$root/build-win64/tests/e2e/e2e-driver.exe" \
       >build-dist/tests-configure.log 2>&1; then
    run_ctest build-dist/tests
  else
    cat build-dist/tests-configure.log; failures=$((failures + 1))
  fi
else
  tail -20 build-dist/release.log; failures=$((failures + 1))
fi

step "benchmarks and fuzzer, a few seconds each"
if build build-release -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF -DVANTREL_BENCHMARKS=ON; then
  build-release/bench/vantrel_bench --benchmark_min_time=0.01 >build-release/bench-smoke.log 2>&1 \
    && echo "benchmarks ran" || { echo "benchmarks failed"; cat build-release/bench-smoke.log; failures=$((failures + 1)); }
else
  failures=$((failures + 1))
fi
if build build-fuzz -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DVANTREL_FUZZERS=ON \
     -DVANTREL_TESTS=OFF -DVANTREL_BENCHMARKS=OFF; then
  bash tools/fuzz.sh build-fuzz 5 >build-fuzz/fuzz-smoke.log 2>&1 \
    && echo "fuzzer ran: $(grep -Eo '#[0-9]+[[:space:]]+DONE.*' build-fuzz/fuzz-smoke.log | tail -1)" \
    || { echo "fuzzer found a fault"; tail -40 build-fuzz/fuzz-smoke.log; failures=$((failures + 1)); }
else
  failures=$((failures + 1))
fi

echo
if [ "$failures" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=$failures; fi
echo "vantrel: $passed passed, $failed failed"
[ "$failures" -eq 0 ] && [ "$failed" -eq 0 ]

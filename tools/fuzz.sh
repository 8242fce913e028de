#!/bin/bash
# Runs each fuzzer of a fuzz build for the given seconds (default 60),
# starting from the kept findings and seeds in tests/fixtures/fuzz.
#   tools/fuzz.sh BUILD_DIR [SECONDS]
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR [SECONDS]}"
seconds="${2:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
status=0
for exe in "$build"/fuzz/fuzz_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  fuzzer="$(basename "$exe")"
  corpus="$build/corpus/$fuzzer"
  mkdir -p "$corpus"
  dirs=("$corpus")
  seeds="$root/tests/fixtures/fuzz/$fuzzer"
  [ -d "$seeds" ] && dirs+=("$seeds")
  echo "== $fuzzer, $seconds s"
  "$exe" -max_total_time="$seconds" -print_final_stats=1 -max_len=65536 \
    -artifact_prefix="$build/$fuzzer-" "${dirs[@]}" || status=1
done
exit $status

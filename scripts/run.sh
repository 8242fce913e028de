#!/bin/bash
# Sets up what is missing, builds, starts the local news service and runs
# the program against it: first the page engine (vantrel-pages builds the
# headline page and prints where the file is), then the window program under
# wine64, on $DISPLAY when there is one, otherwise under Xvfb with
# screenshots of the start-up and of a city.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh

jobs=$(nproc)
echo "== building"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF >/dev/null
cmake --build build-release -j"$jobs" --target vantrel-pages >/dev/null
cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake >/dev/null
cmake --build build-win64 -j"$jobs" --target Vantrel vantrel_e2e_driver >/dev/null

service_dir="$root/build-release/demo-service"
cleanup() {
  tools/wine-server.sh stop || true
  tools/service-ctl.sh stop "$service_dir" || true
}
trap cleanup EXIT

echo "== local news service"
tools/service-ctl.sh start "$service_dir"
news=$(sed -n 's/^news=//p' "$service_dir/urls.txt")
hot=$(sed -n 's/^hotsearch=//p' "$service_dir/urls.txt")

echo "== the page engine"
build-release/vantrel-pages --out build-release/demo-pages --service "news=$news" --service "hotsearch=$hot" headline
# The same view from today's sources: the service's feeds through a sources file.
curl -sf "$news/demo/sources.ini" -o build-release/demo-sources.ini
build-release/vantrel-pages --out build-release/demo-pages --sources build-release/demo-sources.ini \
  --cache build-release/demo-cache headline

# The build's own program (the tests install copies of it elsewhere).
exe=build-win64/bin/Vantrel.exe
if [ ! -f "$exe" ]; then
  echo "run: the window program was not built" >&2
  exit 1
fi

echo "== the window program under wine64"
if [ -n "${DISPLAY:-}" ]; then
  tools/wine-server.sh start
  tools/point-at-service.sh "$service_dir/urls.txt"
  tools/point-at-sources.sh "$service_dir/urls.txt"
  echo "running $exe on $DISPLAY; close it with Esc or its tray menu's 退出"
  tools/wine-run.sh "$exe" >"$root/build-win64/demo-wine.log" 2>&1 </dev/null
else
  # On a display of its own, with its own service and Wine prefix, which it
  # stops again; it prints where the screenshot is.
  VANTREL_DEMO_SOURCES=1 tools/ui-screenshots.sh "$exe" "$root/build-win64/demo" build-win64/tests/e2e/e2e-driver.exe
fi

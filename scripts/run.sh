#!/bin/bash
# Sets up what is missing, builds, starts the local news service and runs
# the program against it: first the page engine (vantrel-pages builds the
# headline page and prints where the file is), then the window program under
# wine64, on $DISPLAY when there is one, otherwise under Xvfb with a
# screenshot.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh

jobs=$(nproc)
echo "== building"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF -DVANTREL_BENCHMARKS=OFF >/dev/null
cmake --build build-release -j"$jobs" --target vantrel-pages >/dev/null
cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake >/dev/null
cmake --build build-win64 -j"$jobs" --target Vantrel >/dev/null

service_dir="$root/build-release/demo-service"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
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

exe=$(find build-win64 -name Vantrel.exe -print -quit)
if [ -z "$exe" ]; then
  echo "run: the window program was not built" >&2
  exit 1
fi

echo "== the window program under wine64"
tools/wine-server.sh start
tools/point-at-service.sh "$service_dir/urls.txt"
. tools/wine-env.sh
log="$root/build-win64/demo-wine.log"

if [ -n "${DISPLAY:-}" ]; then
  echo "running $exe on $DISPLAY; close it with Esc or its tray menu's 退出"
  tools/wine-run.sh "$exe" >"$log" 2>&1 </dev/null
else
  display=":$((90 + RANDOM % 9))"
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  sleep 1
  # A Wine virtual desktop draws the window's frame and caption, which a
  # bare X server without a window manager would leave out.
  tools/wine-run.sh explorer /desktop=vantrel,1024x600 "$exe" >"$log" 2>&1 </dev/null &
  app_pid=$!
  for _ in $(seq 1 60); do
    xdotool search --name '雁鸣快览 1.0' >/dev/null 2>&1 && break
    sleep 0.5
  done
  # Give the start-up worker time to fill both panes.
  sleep 4
  shot="$root/build-win64/demo.png"
  import -window root -crop 1024x600+0+0 "$shot"
  echo "screenshot of the running program: $shot"
  window=$(xdotool search --name '雁鸣快览 1.0' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && xdotool key --window "$window" Escape 2>/dev/null || true
  sleep 1
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
fi

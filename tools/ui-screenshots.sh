#!/bin/bash
# Screenshots of the window program against the local news service, for a
# person to look at: the main window once the start-up pages have filled
# both panes, and, given the test driver, once a city (成都) is chosen: its
# news, weather lines and area code. The program runs in a Wine virtual desktop, so that the
# window's caption is drawn too (a bare Xvfb has no window manager).
#
#   ui-screenshots.sh EXE OUTDIR [DRIVER]
#
# Uses its own Xvfb display, news service and Wine prefix (under OUTDIR),
# and stops all of them at the end.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exe="$(cd "$(dirname "${1:?usage: $0 EXE OUTDIR}")" && pwd)/$(basename "$1")"
out="${2:?usage: $0 EXE OUTDIR}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
[ -f "$exe" ] || { echo "ui-screenshots: no program at $exe" >&2; exit 1; }
driver="${3:-}"
[ -z "$driver" ] || driver="$(cd "$(dirname "$driver")" && pwd)/$(basename "$driver")"

export VANTREL_WINEPREFIX="$out/wineprefix"
xvfb_pid=""
cleanup() {
  "$here/wine-server.sh" stop || true
  "$here/service-ctl.sh" stop "$out/service" >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Xvfb picks a free display and names it once it accepts clients.
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>"$out/xvfb.log")
xvfb_pid=$!
read -r number <&3 || { echo "ui-screenshots: Xvfb did not start (see $out/xvfb.log)" >&2; exit 1; }
exec 3<&-
export DISPLAY=":$number"
"$here/service-ctl.sh" start "$out/service" >/dev/null
"$here/wine-server.sh" start
"$here/point-at-service.sh" "$out/service/urls.txt"
# With VANTREL_DEMO_SOURCES=1 the views read the service's feeds, forecast and
# board through a sources file, as the packages' program reads today's.
if [ "${VANTREL_DEMO_SOURCES:-0}" = 1 ]; then "$here/point-at-sources.sh" "$out/service/urls.txt" >/dev/null; fi

# A little larger than the window, which is centred in it.
size=1200x660
"$here/wine-run.sh" explorer "/desktop=vantrel,$size" "$exe" >"$out/wine.log" 2>&1 </dev/null &
sleep 12
import -window root -crop "$size+0+0" "$out/startup.png"
echo "screenshot: $out/startup.png"
if [ -n "$driver" ]; then
  # The driver finds the window only from inside the same virtual desktop.
  "$here/wine-run.sh" explorer "/desktop=vantrel,$size" "$driver" wait-window 20000 ";" click 1003 ";" \
    select 1037 0 ";" sync 20000 >"$out/driver.log" 2>&1 </dev/null
  sleep 6
  import -window root -crop "$size+0+0" "$out/city.png"
  echo "screenshot: $out/city.png"
fi

#!/bin/bash
# start: boots the prefix once and keeps its wineserver running, so each Wine
# process of the tests starts in a fraction of a second. stop: ends it.
set -e
. "$(dirname "$0")/wine-env.sh"
case "$1" in
  start)
    mkdir -p "$WINEPREFIX"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      # The first boot of a prefix leaves processes behind whose desktop has
      # no display; programs that open windows later would inherit it.
      wine wineboot </dev/null >/dev/null 2>&1
      "$WINESERVER" -k </dev/null >/dev/null 2>&1 || true
      "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true
    fi
    "$(dirname "$0")/wine-prefix-fonts.sh" "$WINEPREFIX"
    # Fails when the prefix's server already runs, which is as good.
    "$WINESERVER" -p </dev/null >/dev/null 2>&1 || true
    wine wineboot </dev/null >/dev/null 2>&1
    ;;
  stop)
    "$WINESERVER" -k </dev/null >/dev/null 2>&1 || true
    ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac

#!/bin/bash
# start DIR: starts the local news service on free loopback ports and waits
# until it is ready; DIR/urls.txt then holds its NAME=URL lines.
# stop DIR: stops it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dir="${2:?usage: $0 start|stop DIR}"
case "$1" in
  start)
    mkdir -p "$dir"
    if [ -f "$dir/pid" ] && kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
      kill "$(cat "$dir/pid")" 2>/dev/null || true
    fi
    rm -f "$dir/urls.txt" "$dir/out.txt"
    # Detached from the caller's pipes, so a test runner never waits on it.
    setsid python3 "$here/newsservice/newsservice.py" --log "$dir/requests.log" \
      >"$dir/out.txt" 2>"$dir/err.txt" </dev/null &
    echo $! >"$dir/pid"
    for _ in $(seq 1 100); do
      if grep -q '^READY' "$dir/out.txt" 2>/dev/null; then
        grep '=' "$dir/out.txt" >"$dir/urls.txt"
        cat "$dir/urls.txt"
        exit 0
      fi
      kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
      sleep 0.1
    done
    echo "service-ctl: the news service did not start" >&2
    cat "$dir/err.txt" >&2 || true
    exit 1
    ;;
  stop)
    if [ -f "$dir/pid" ]; then
      kill "$(cat "$dir/pid")" 2>/dev/null || true
      rm -f "$dir/pid"
    fi
    ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac

#!/bin/bash
# Points the program at a local news service: writes the service base
# addresses into the profile section "Services" of the Wine prefix
# (HKCU\Software\应用程序向导生成的本地应用程序\<application name>\Services).
#
#   point-at-service.sh URLS [APPNAME]
#
# URLS holds the NAME=URL lines that tools/service-ctl.sh writes (news,
# websearch, hotsearch, sina, tencent, phoenix, netease, feedback); APPNAME
# is the executable's name without extension (default Vantrel). Uses the
# prefix of tools/wine-env.sh (VANTREL_WINEPREFIX or WINEPREFIX).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
urls="${1:?usage: $0 URLS [APPNAME]}"
app="${2:-Vantrel}"
[ -r "$urls" ] || { echo "point-at-service: cannot read $urls" >&2; exit 1; }
. "$here/wine-env.sh"

value_name() {
  case "$1" in
    news) echo News ;; websearch) echo WebSearch ;; hotsearch) echo HotSearch ;;
    sina) echo Sina ;; tencent) echo Tencent ;; phoenix) echo Phoenix ;;
    netease) echo NetEase ;; feedback) echo Feedback ;; *) echo "" ;;
  esac
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\应用程序向导生成的本地应用程序\\%s\\Services]\r\n' "$app"
  count=0
  while IFS='=' read -r name url; do
    [ -n "$name" ] || continue
    value="$(value_name "$name")"
    if [ -z "$value" ]; then echo "point-at-service: unknown service $name" >&2; exit 1; fi
    url="${url%$'\r'}"
    printf '"%s"="%s"\r\n' "$value" "${url//\\/\\\\}"
    count=$((count + 1))
  done <"$urls"
  [ "$count" -gt 0 ] || { echo "point-at-service: no NAME=URL lines in $urls" >&2; exit 1; }
} >"$work/services.utf8"
# regedit reads UTF-16LE with a byte-order mark.
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$work/services.utf8"; } >"$work/services.reg"
wine regedit /S "$(winepath -w "$work/services.reg" 2>/dev/null)" </dev/null >/dev/null 2>&1

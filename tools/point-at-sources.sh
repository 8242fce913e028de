#!/bin/bash
# Gives the program in the Wine prefix today's sources from a local news
# service: the service's own sources file (every section pointing at its
# feeds, forecast and board) becomes the user's %APPDATA%\Vantrel\sources.ini.
#
#   point-at-sources.sh URLS
#
# URLS holds the NAME=URL lines that tools/service-ctl.sh writes. Uses the
# prefix of tools/wine-env.sh (VANTREL_WINEPREFIX or WINEPREFIX).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
urls="${1:?usage: $0 URLS}"
. "$here/wine-env.sh"
news="$(sed -n 's/^news=//p' "$urls" | tr -d '\r')"
[ -n "$news" ] || { echo "point-at-sources: no news service in $urls" >&2; exit 1; }
appdata="$(wine cmd /c echo %APPDATA% </dev/null 2>/dev/null | tr -d '\r')"
dir="$(winepath -u "$appdata" 2>/dev/null)/Vantrel"
mkdir -p "$dir"
curl -sf "$news/demo/sources.ini" -o "$dir/sources.ini.tmp"
mv "$dir/sources.ini.tmp" "$dir/sources.ini"
echo "sources: $dir/sources.ini"

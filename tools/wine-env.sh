# Sourced by the Wine scripts: one prefix for the project's Wine processes,
# the Chinese code page, no HTML engine download dialog, quiet Wine.
: "${WINEPREFIX:=${VANTREL_WINEPREFIX:-$HOME/.vantrel-wine}}"
export WINEPREFIX
export WINEARCH=win64
export LC_ALL=zh_CN.UTF-8
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mshtml=;winemenubuilder.exe=d}"
export WINEDEBUG="${WINEDEBUG:--all}"
# Debian keeps wineserver out of PATH.
if [ -z "${WINESERVER:-}" ]; then
  for candidate in /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver "$(command -v wineserver || true)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then WINESERVER=$candidate; break; fi
  done
fi
export WINESERVER

#!/bin/bash
# Font set-up of a Wine prefix:
# - Wine's own Marlett in the prefix's font folder. Debian's Wine does not
#   look for it where fonts-wine installs it, and without it draws the
#   caption buttons of every window as the letters "0 1 r".
# - The Song face Noto Serif CJK SC (fonts-noto-cjk, all of GBK and the
#   degree sign ℃) in place of the faces a Chinese system draws dialogs
#   with: SimSun, which "MS Shell Dlg" and Wine's font links name, and
#   "Microsoft Sans Serif". Without it Wine falls back to WenQuanYi Micro
#   Hei, whose ℃ is empty.
#   tools/wine-prefix-fonts.sh PREFIX
prefix="${1:?usage: $0 PREFIX}"
source=/usr/share/wine/fonts/marlett.ttf
fonts="$prefix/drive_c/windows/Fonts"
if [ -f "$source" ] && [ -d "$fonts" ] && [ ! -f "$fonts/marlett.ttf" ]; then
  cp "$source" "$fonts/"
fi

song="Noto Serif CJK SC"
if fc-list "$song" family 2>/dev/null | grep -q .; then
  WINEPREFIX="$prefix"
  . "$(dirname "$0")/wine-env.sh"
  reg=$(mktemp --suffix=.reg)
  trap 'rm -f "$reg"' EXIT
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in "SimSun" "NSimSun" "Microsoft Sans Serif"; do
      printf '"%s"="%s"\r\n' "$face" "$song"
    done
  } >"$reg"
  wine regedit /S "Z:${reg//\//\\}" </dev/null >/dev/null 2>&1
fi

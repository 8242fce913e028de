#!/bin/bash
# Puts Wine's own Marlett into a prefix's font folder. Debian's Wine does not
# look for it where fonts-wine installs it, and without it draws the caption
# buttons of every window as the letters "0 1 r".
#   tools/wine-prefix-fonts.sh PREFIX
prefix="${1:?usage: $0 PREFIX}"
source=/usr/share/wine/fonts/marlett.ttf
fonts="$prefix/drive_c/windows/Fonts"
if [ -f "$source" ] && [ -d "$fonts" ] && [ ! -f "$fonts/marlett.ttf" ]; then
  cp "$source" "$fonts/"
fi

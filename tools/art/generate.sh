#!/bin/bash
# Regenerates res/map.bmp, res/map-labels.json, res/icons/*.ico and
# res/img.html. Extra arguments go to generate.py (e.g. --only map).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/setup.sh"
# Debian's interpreter: python3-pil is installed for it.
exec /usr/bin/python3 "$here/generate.py" "$@"

#!/bin/bash
# Runs a Windows program under wine64 with the project's prefix and the
# Chinese code page. Used by CTest as the emulator of the x86_64 build.
set -e
. "$(dirname "$0")/wine-env.sh"
exec wine "$@"

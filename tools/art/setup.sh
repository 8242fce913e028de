#!/bin/bash
# Installs what the art generator needs; safe to run again.
#   apt: python3-pil fonts-wqy-microhei, and nodejs npm where npm is missing
#   npm: echarts 4.9.0 (pinned in package-lock.json) into tools/art/node_modules
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

missing=()
for pkg in python3-pil fonts-wqy-microhei; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$pkg")
    fi
done
# Any node with npm will do (some machines carry npm inside their nodejs).
if ! command -v npm >/dev/null; then
    missing+=(nodejs npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

want="$(sed -n 's/.*"echarts": "\(.*\)".*/\1/p' "$here/package.json")"
have=""
if [ -f "$here/node_modules/echarts/package.json" ]; then
    have="$(sed -n 's/^  "version": "\(.*\)",$/\1/p' "$here/node_modules/echarts/package.json")"
fi
if [ "$have" != "$want" ]; then
    echo "setup: installing echarts@$want"
    (cd "$here" && npm ci --ignore-scripts --no-audit --no-fund)
fi

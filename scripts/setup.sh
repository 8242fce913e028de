#!/bin/bash
# Installs what the build, the tests and the demo need on a fresh Debian 12
# machine. Idempotent: installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake python3 curl locales
  googletest libgtest-dev libbenchmark-dev libcurl4-openssl-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64
  wine wine64 fonts-wine xvfb xauth xdotool imagemagick fonts-wqy-microhei fonts-noto-cjk
  clang-14 libclang-rt-14-dev
  nsis p7zip-full
  nlohmann-json3-dev
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # With their recommendations: Wine draws text through them (XRender,
  # cursors, font rendering libraries).
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Wine takes its ANSI code page from the locale: without zh_CN.UTF-8 it
# silently falls back to code page 1252.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: the zh_CN.UTF-8 locale is missing (run as root to generate it)" >&2
    exit 1
  fi
  localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi

# pugixml (MIT), the feed reader's XML parser, built from Debian's source
# package into .deps/ of the checkout (git-ignored).
root="$(cd "$(dirname "$0")/.." && pwd)"
if ! ls "$root"/.deps/pugixml-*/src/pugixml.cpp >/dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ] && ! grep -rqs '^Types: deb-src' /etc/apt/sources.list.d/; then
    echo "setup: no deb-src line for pugixml's source (run as root to add one)" >&2
    exit 1
  fi
  sources=/etc/apt/sources.list.d/debian-src.sources
  if [ ! -f "$sources" ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$sources"
    apt-get update -qq
  fi
  command -v dpkg-source >/dev/null || apt-get install -y -qq dpkg-dev >/dev/null
  mkdir -p "$root/.deps"
  (cd "$root/.deps" && apt-get source -qq pugixml >/dev/null)
fi

#!/bin/bash
# Makes what Windows users download, into dist/:
#   Vantrel-<version>-win32.zip, Vantrel-<version>-win64.zip  (portable: one folder Vantrel/)
#   Vantrel-<version>-win32-setup.exe, Vantrel-<version>-win64-setup.exe  (NSIS installers)
# Both Windows targets are built in Release configuration, only the program
# and what it links, in build-dist/; the program files are stripped.
# Needs no git metadata: the version is the resource script's file version.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh

fail() { echo "release: $*" >&2; exit 1; }

version=$(sed -n 's/^ *VALUE "FileVersion", "\([0-9]*\.[0-9]*\.[0-9]*\.[0-9]*\)".*/\1/p' res/Vantrel.rc)
[ "$(printf '%s\n' "$version" | wc -w)" -eq 1 ] || fail "no single FileVersion a.b.c.d in res/Vantrel.rc"

# The program loads its skin from beside itself; a package without it would
# show the system's look and no error.
skin=skin/Noire.ssk
[ -s "$skin" ] || fail "the skin file $skin is missing: no package is made without it"
[ -f res/img.html ] || fail "no start page res/img.html"
[ -s packaging/sources.ini ] || fail "no news source file packaging/sources.ini"

build_root="$root/build-dist"
dist="$root/dist"
mkdir -p "$build_root" "$dist"
# dist/ holds only what this script makes.
[ -f "$dist/.gitignore" ] || echo '*' >"$dist/.gitignore"

launchers=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root"
  launchers=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# build ARCH TOOLCHAIN: the program of one target in build-dist/ARCH.
build() {
  local dir="$build_root/$1"
  echo "release: building $1"
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="cmake/$2" -DCMAKE_BUILD_TYPE=Release \
    -DVANTREL_TESTS=OFF -DVANTREL_BENCHMARKS=OFF "${launchers[@]}" >"$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log" >&2; fail "configuring $1 failed"; }
  cmake --build "$dir" -j"$(nproc)" --target Vantrel >"$dir.build.log" 2>&1 \
    || { grep -E 'error|Error' "$dir.build.log" >&2 || tail -20 "$dir.build.log" >&2; fail "building $1 failed"; }
}

# stage ARCH: the folder Vantrel/ as both packages hold it, in build-dist/stage/ARCH.
stage() {
  local dir="$build_root/$1" folder="$build_root/stage/$1/Vantrel" strip bin
  strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$dir/CMakeCache.txt")
  [ -x "$strip" ] || fail "no strip tool for $1 in $dir/CMakeCache.txt"
  bin="$dir/bin"
  rm -rf "$build_root/stage/$1"
  mkdir -p "$folder"
  for file in Vantrel.exe SkinPPWTL.dll; do
    [ -f "$bin/$file" ] || fail "$bin/$file was not built"
    "$strip" -o "$folder/$file" "$bin/$file"
  done
  cp "$skin" "$folder/Noire.ssk"
  cp res/img.html "$folder/img.html"
  # Notepad on every Windows reads UTF-8 with a byte-order mark.
  { printf '\xef\xbb\xbf'; sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' packaging/说明.txt; } >"$folder/说明.txt"
  # The program's news sources, beside it as its own file (a user's own copy lives in
  # %APPDATA%\Vantrel); the same form, for Notepad.
  { printf '\xef\xbb\xbf'; sed -e 's/$/\r/' packaging/sources.ini; } >"$folder/sources.ini"
}

# package ARCH: its zip and its installer, each written beside its final name first.
package() {
  local folder="$build_root/stage/$1/Vantrel"
  # The program's own icon, the one its resources carry.
  local icon="$root/res/icons/icon128-app.ico"
  [ -f "$icon" ] || fail "no program icon at $icon"
  local zip="$dist/Vantrel-$version-$1.zip" setup="$dist/Vantrel-$version-$1-setup.exe"
  rm -f "$zip.part" "$setup.part"
  python3 packaging/make-zip.py "$zip.part" "$folder" || { rm -f "$zip.part"; fail "making $zip failed"; }
  mv -f "$zip.part" "$zip"
  LC_ALL=C.UTF-8 makensis -V2 -INPUTCHARSET UTF8 -DARCH="$1" -DVERSION="$version" -DSTAGE="$folder" \
    -DICON="$icon" -DOUTFILE="$setup.part" packaging/Vantrel.nsi >"$build_root/$1.nsis.log" 2>&1 \
    || { cat "$build_root/$1.nsis.log" >&2; rm -f "$setup.part"; fail "making $setup failed"; }
  mv -f "$setup.part" "$setup"
}

for target in win32:mingw-i686.cmake win64:mingw-x86_64.cmake; do
  arch=${target%%:*}
  build "$arch" "${target#*:}"
  stage "$arch"
  package "$arch"
done

echo "release: $version"
for file in "$dist"/Vantrel-"$version"-*; do
  printf '  %-40s %9d bytes\n' "${file#"$root"/}" "$(stat -c %s "$file")"
done

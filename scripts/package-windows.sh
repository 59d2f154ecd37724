#!/usr/bin/env bash
# Builds the Windows installer volten-setup.exe with NSIS and prints its path.
# Installs what it needs with apt-get (through sudo when not root: the mingw-w64
# cross compiler, Wine for nothing here, nsis), cross-builds volten.exe into
# build-windows/ (WINDOWS_BUILD_DIR) and packs it with packaging/windows/volten.nsi.
# VOLTEN_EXE packs the given executable instead of building one.
# Usage: scripts/package-windows.sh [output folder]   (default: the build folder)
set -euo pipefail
out=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/.."
. scripts/lib/install.sh

install_packages scripts/windows-packages.txt
BUILD_DIR=${WINDOWS_BUILD_DIR:-build-windows}
out=${out:-$(realpath -m "$BUILD_DIR")}
mkdir -p "$out"

exe=${VOLTEN_EXE:-}
if [ -z "$exe" ]; then
    cmake -S . -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
        -DVOLTEN_BUILD_TESTS=OFF >&2
    if ! cmake --build "$BUILD_DIR" --target help | grep -q '^\.\.\. volten$'; then
        echo "package-windows.sh: this tree has no Windows volten.exe target yet" >&2
        exit 1
    fi
    cmake --build "$BUILD_DIR" -j"$(nproc)" --target volten >&2
    exe="$BUILD_DIR/src/app/volten.exe"
fi
[ -f "$exe" ] || { echo "package-windows.sh: no executable at $exe" >&2; exit 1; }

version=$(sed -n 's/^project(volten VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
setup="$out/volten-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DEXE="$(realpath "$exe")" -DOUTFILE="$setup" \
    packaging/windows/volten.nsi >&2
echo "$setup"

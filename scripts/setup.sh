#!/usr/bin/env bash
# Installs the Debian packages from scripts/debian-packages.txt that are missing
# (quick when all are there), then configures and builds into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
while read -r pkg; do
    pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
    [ -n "$pkg" ] || continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done < scripts/debian-packages.txt

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Tests run the program under a decimal-comma locale and under the Chinese one.
locales=()
for loc in de_DE.UTF-8 zh_CN.UTF-8; do
    locale -a 2>/dev/null | grep -qix "${loc%%.*}.utf8" || locales+=("$loc")
done
if [ ${#locales[@]} -gt 0 ]; then
    echo "Generating locales: ${locales[*]}"
    for loc in "${locales[@]}"; do
        grep -qx "$loc UTF-8" /etc/locale.gen 2>/dev/null || echo "$loc UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    done
    $SUDO locale-gen >/dev/null
fi

# BUILD_TARGETS (space-separated) builds only those targets, e.g. "volten".
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"

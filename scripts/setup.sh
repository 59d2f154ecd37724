#!/usr/bin/env bash
# Installs the Debian packages from scripts/debian-packages.txt that are missing
# (quick when all are there), then configures and builds into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/install.sh

install_packages scripts/debian-packages.txt
# Tests run the program under a decimal-comma locale and under the Chinese one.
generate_locales de_DE.UTF-8 zh_CN.UTF-8

# BUILD_TARGETS (space-separated) builds only those targets, e.g. "volten".
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"

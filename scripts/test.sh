#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Linux lane, then
# the Windows lane (scripts/test-windows.sh: the Windows build under Wine), then
# the fuzz targets (scripts/fuzz.sh).
# Fails when any of them fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
status=0
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j2 --timeout 600 || status=1
scripts/test-windows.sh || status=1
# The fuzz targets, 20 s each, in their own clang build (build-fuzz/).
scripts/fuzz.sh 20 || status=1
exit $status

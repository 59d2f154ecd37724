#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Linux lane, then
# the Windows lane (scripts/test-windows.sh: the Windows build under Wine).
# Fails when any test of either lane fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
status=0
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j2 --timeout 600 || status=1
scripts/test-windows.sh || status=1
exit $status

#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the test command).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build-bench scripts/setup.sh -DVOLTEN_BUILD_BENCH=ON -DVOLTEN_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
find build-bench/bench -type f -name '*_bench' -perm -u+x | sort | while read -r b; do
    echo "== $b"
    "$b"
done
for s in bench/*.sh bench/*/*.sh; do
    [ -x "$s" ] && "$s"
done
exit 0

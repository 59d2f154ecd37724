#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for the given
# number of seconds (default 60), starting from its seed corpus in
# fuzz/corpus/<target>/. Prints one line per target. Fails when any target
# finds something: a crash, a sanitizer report, a broken check, a leak, an
# input that takes over a minute or more than 2 GB; the input is kept in
# build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
case $seconds in '' | *[!0-9]* | 0)
    echo "usage: scripts/fuzz.sh [seconds per target]" >&2
    exit 2
    ;;
esac

# setup.sh installs what scripts/debian-packages.txt lists (clang and the
# libFuzzer runtime among them) and builds only the fuzz targets here.
BUILD_DIR=build-fuzz BUILD_TARGETS=volten_fuzzers scripts/setup.sh -DVOLTEN_BUILD_FUZZ=ON -DVOLTEN_BUILD_TESTS=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

# The targets' scratch files go in a folder of this run's own, removed at the
# end however a target ended; in memory (/dev/shm) where there is one, as the
# settings targets flush a file to disk on every write.
base=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; fi
scratch=$(mktemp -d "$base/volten-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch

failed=0
for target in ini settings tasks notices update gbk journal http; do
    corpus=build-fuzz/corpus/$target  # what the runs add to the seeds, kept between runs
    findings=build-fuzz/findings
    log=build-fuzz/fuzz-$target.log
    mkdir -p "$corpus" "$findings"
    # The words of the target's file format, where it has a list of them.
    dict=()
    case $target in ini | settings) dict=(-dict=fuzz/settings.dict) ;; tasks) dict=(-dict=fuzz/tasks.dict) ;; esac
    rc=0
    "build-fuzz/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
        "${dict[@]}" -artifact_prefix="$findings/$target-" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1 || rc=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 || true)
    if [ "$rc" -eq 0 ]; then
        printf '%-9s ok      %s runs in %s s (%s/s), %s, corpus %s\n' "$target" "${runs:-?}" "$seconds" "${rate:-?}" \
            "${cov:-cov: ?}" "$(find "$corpus" -type f | wc -l)"
    else
        failed=1
        what=$(grep -m1 -E 'broken promise|ERROR: |runtime error|SUMMARY' "$log" || echo "exit code $rc")
        input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
        printf '%-9s FAILED  %s; input %s; log %s\n' "$target" "$what" "${input:-none}" "$log"
    fi
done
exit "$failed"

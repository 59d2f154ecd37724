# Shared by the screenshot scripts: a copy of the program in a temporary folder
# and a virtual X server for it. Sets exe, out, work, pids and DISPLAY; the
# folder and every process in pids go when the script ends.
# Usage: . scripts/lib/virtual_display.sh [volten] [picture folder]
# shellcheck shell=bash
exe=${1:-build/src/app/volten}
out=${2:-docs}
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

cp "$exe" "$work/volten"
exec 3<> "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/displayfd")"
export XDG_RUNTIME_DIR="$work"

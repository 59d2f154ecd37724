#!/usr/bin/env bash
# Installs what is missing, builds, and starts Volten. Without a display it says
# so and starts the program on a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Volten on a virtual X server (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1280x800x24" build/src/app/volten
fi
exec build/src/app/volten

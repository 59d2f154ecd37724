#!/usr/bin/env bash
# Builds the Windows program: installs what is missing (the mingw-w64 cross
# compiler, rsvg-convert for the artwork), cross-builds volten.exe, statically
# linked, into build-windows/ (WINDOWS_BUILD_DIR), and prints its path.
#   scripts/build-windows.sh            # volten.exe only
#   BUILD_TESTS=1 scripts/build-windows.sh  # the tests as well
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/install.sh

install_packages scripts/windows-packages.txt >&2

BUILD_DIR=${WINDOWS_BUILD_DIR:-build-windows}
cmake -S . -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    >/dev/null
if [ "${BUILD_TESTS:-0}" = 1 ]; then
    cmake --build "$BUILD_DIR" -j"$(nproc)" >&2
else
    cmake --build "$BUILD_DIR" --target volten -j"$(nproc)" >&2
fi
EXE="$(cd "$BUILD_DIR" && pwd)/src/app/win32/volten.exe"

# One file: only the system's own DLLs may be imported.
SYSTEM_DLLS='^(advapi32|comctl32|comdlg32|gdi32|gdiplus|kernel32|msvcrt|ole32|oleaut32|powrprof|setupapi|shell32|shlwapi|user32|winhttp|wbemuuid|version|uxtheme)\.dll$'
while read -r dll; do
    if ! grep -qiE "$SYSTEM_DLLS" <<<"$dll"; then
        echo "volten.exe imports $dll, which Windows does not have" >&2
        exit 1
    fi
done < <(x86_64-w64-mingw32-objdump -p "$EXE" | sed -n 's/^\s*DLL Name: //p')
echo "$EXE"

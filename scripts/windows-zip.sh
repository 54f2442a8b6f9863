#!/usr/bin/env bash
# Wildroam-windows.zip: wildroam.exe, wildroam-record.exe, wildroam-replay.exe
# and assets/ in one folder, Wildroam/. Unpacked anywhere, the game starts from
# that folder (the folder Windows starts a double-clicked program in).
#
#   bash scripts/windows-zip.sh [OUTPUT.zip]    (default: ./Wildroam-windows.zip)
#
# Cross-builds into build/windows with MinGW-w64 first (cmake/mingw-w64.cmake);
# LF_WINDOWS_BUILD=DIR takes the programs from another cross build (an
# up-to-date one is not built again).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
zipfile="$(realpath -m "${1:-Wildroam-windows.zip}")"
build="$(realpath -m "${LF_WINDOWS_BUILD:-$root/build/windows}")"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" --toolchain "$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" -j "$(nproc)" --target wildroam wildroam-record wildroam-replay

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/Wildroam"
for program in wildroam wildroam-record wildroam-replay; do
    # Without the symbol table: a third of the size.
    x86_64-w64-mingw32-strip -o "$stage/Wildroam/$program.exe" "$build/game/$program.exe"
done
cp -r "$root/assets" "$stage/Wildroam/assets"
cp "$root/LICENSE" "$stage/Wildroam/LICENSE.txt"
mkdir -p "$(dirname "$zipfile")"
rm -f "$zipfile"
(cd "$stage" && zip -qrX "$zipfile" Wildroam)
echo "$zipfile: $(stat -c %s "$zipfile") bytes"

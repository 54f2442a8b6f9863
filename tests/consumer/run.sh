#!/usr/bin/env bash
# Builds tests/consumer against the engine: "subdirectory" adds the source
# tree, "package" installs the engine from LF_BINARY_DIR and finds it.
set -euo pipefail
mode="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

case "$mode" in
  subdirectory)
    cmake -S "$here" -B "$work/build" -DLUMENFORGE_SOURCE="$LF_SOURCE_DIR" >/dev/null
    ;;
  package)
    cmake --install "$LF_BINARY_DIR" --prefix "$work/prefix" >/dev/null
    cmake -S "$here" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
    ;;
  *) echo "usage: run.sh subdirectory|package" >&2; exit 2 ;;
esac
cmake --build "$work/build" -j "$(nproc)" >/dev/null
out="$("$work/build/consumer")"
echo "$out"
[ "$out" = "255 0 0 255" ]

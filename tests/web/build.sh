#!/usr/bin/env bash
# Builds the web page once for the browser tests; skips (77) on a machine
# without emscripten, where the browser tests skip too.
set -euo pipefail
if ! command -v emcc >/dev/null || ! command -v emcmake >/dev/null; then
    echo "skipped: emscripten is not installed"
    exit 77
fi
exec bash "$LF_SOURCE_DIR/scripts/web.sh" --build-only

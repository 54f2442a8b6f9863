#!/usr/bin/env bash
# Builds the web page once for the browser tests, into LF_WEB_BUILD_DIR (in
# the build tree). Installs nothing: a missing tool skips (77) with its
# reason, and the browser tests skip too.
set -euo pipefail
for tool in emcc emcmake; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (scripts/install-deps.sh test installs emscripten)"
        exit 77
    fi
done
exec bash "$LF_SOURCE_DIR/scripts/web.sh" --build-only --no-install

#!/usr/bin/env bash
# wildroam.exe started away from its sheets and sounds: one line on stderr
# for each, a blank window, and the close button ends it.
set -euo pipefail
LF_GAME="$LF_WINDOWS_DIR/wine/wildroam" bash "$LF_SOURCE_DIR/tests/e2e/game_no_assets.sh"

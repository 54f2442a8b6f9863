#!/usr/bin/env bash
# wildroam.exe under Wine in a private Xvfb, played as the Linux game test
# plays the Linux build (keys by xdotool, the window's pixels against the
# composition worked out from the sheets, Space printing the tile), once with
# each renderer.
set -euo pipefail
for renderer in gl10 gl33; do
    LF_GAME="$LF_WINDOWS_DIR/wine/wildroam" LUMENFORGE_RENDERER="$renderer" \
        bash "$LF_SOURCE_DIR/tests/e2e/game_play.sh" || { echo "with $renderer" >&2; exit 1; }
done

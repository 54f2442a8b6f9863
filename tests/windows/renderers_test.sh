#!/usr/bin/env bash
# The shader renderer starts on WGL with no word on stderr; when the driver
# offers no OpenGL 3.3, the same fallback line as on Linux and the
# fixed-function renderer draws instead.
set -euo pipefail
source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/wildroam_session.sh"
cd "$LF_SOURCE_DIR"
for case in core fallback; do
    if [ "$case" = fallback ]; then export MESA_GL_VERSION_OVERRIDE=3.0; fi
    LUMENFORGE_RENDERER=gl33 lf_start_wildroam "$LF_WINDOWS_DIR/wine/wildroam" "$out" "$err" ||
        fail "$case: the game's window did not appear"
    status=0
    lf_quit_wildroam || status=$?
    [ "$status" -eq 0 ] || fail "$case: Escape ended the game with status $status"
    if [ "$case" = core ]; then
        [ ! -s "$err" ] || fail "core: the shader renderer should start without a word"
    else
        [ "$(cat "$err")" = "Lumenforge: the gl33 renderer could not start; drawing with gl10 instead" ] ||
            fail "fallback: not the one fallback line"
    fi
done
echo "renderers: gl33 on WGL, and the fallback line without OpenGL 3.3"

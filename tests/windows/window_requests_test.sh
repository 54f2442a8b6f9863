#!/usr/bin/env bash
# The Linux window test's program built for Windows, through Wine's X11
# windows: its own title with the frame rate, its icon as _NET_WM_ICON (Wine
# turns the icon we make into the same two pixels), and full screen on and off
# with the window over the whole screen and the letterboxed picture. Wine asks
# a window manager for _NET_WM_STATE_FULLSCREEN rather than setting the
# property itself, so that request is what is checked.
set -euo pipefail
LF_PROGRAM="$LF_WINDOWS_DIR/wine/window_requests" LF_ASKED_STATE=1 bash "$LF_SOURCE_DIR/tests/e2e/window_requests.sh"

#!/usr/bin/env bash
# Makes the committed Wildroam recording: plays the game under a private
# Xvfb with synthetic keys for more than 20 seconds, recording it, and keeps
# what the game printed beside it.
#
#   bash tests/data/make_wildroam_session.sh BUILD_DIR
#
# Writes tests/data/wildroam_session.rec and tests/data/wildroam_session.out.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"

source "$root/tests/tools/xvfb-session.sh"
source "$root/tests/e2e/lib/wildroam_session.sh"

cd "$root"
lf_start_wildroam "$build/game/wildroam-record" "$here/wildroam_session.out" /dev/stderr "$here/wildroam_session.rec"
lf_play_wildroam "$window" long
lf_wait_exit 30 "$pid"
echo "recorded $(stat -c %s "$here/wildroam_session.rec") bytes"

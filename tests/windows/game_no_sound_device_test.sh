#!/usr/bin/env bash
# wildroam.exe where Wine finds no sound device at all (ALSA, underneath it,
# has no configuration and so no device, as on a machine with no sound card):
# the engine's one line on stderr, and the game runs and plays silent, as the
# Linux build does without a device. The host's ALSA says why it found
# nothing in lines of its own, which a Windows PC has no source of: those are
# left out of the comparison.
set -euo pipefail
source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/wildroam_session.sh"

cd "$LF_SOURCE_DIR"
ALSA_CONFIG_PATH="$work/none.conf" lf_start_wildroam "$LF_WINDOWS_DIR/wine/wildroam" "$out" "$err" ||
    fail "the game's window did not appear or took no focus"
sleep 0.5
lf_catch_wildroam "$out" || fail "no catch: standard output should be '(1, 1)', a newline and '!'"
status=0
lf_quit_wildroam || status=$?
[ "$status" -eq 0 ] || fail "Escape ended the game with status $status"
printf '(1, 1)\n!' | cmp -s - "$out" || fail "standard output should be '(1, 1)', a newline and '!'"
grep -v '^ALSA lib ' "$err" >"$work/ours" || true
want='Lumenforge: no audio device (XAudio2 could not open the default output device); running silent'
[ "$(cat "$work/ours")" = "$want" ] || fail "standard error should be the one line '$want'"
echo "game_no_sound_device: silent, one line, played"

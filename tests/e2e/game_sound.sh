#!/usr/bin/env bash
# The game's sound, really played: OpenAL Soft's wave writer stands in for the
# sound card and writes everything the game plays into a WAV file while a
# watcher notes how the file grows against the monotonic clock. The game is
# driven to a catch; then the file must hold the tune from when the game
# started, and exactly one catch, whose tone starts within 100 ms of the Space
# press that caught (the press is timed just before XTest sends it, so the
# frame that saw it came later still: the bound is on the safe side). Standard output
# is what it always is.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"

# LF_GAME: another build of the game (the Windows one under Wine).
game="${LF_GAME:-$LF_BINARY_DIR/game/wildroam}"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/wildroam_session.sh"
export PYTHONPATH="$LF_SOURCE_DIR/tests/e2e/lib"

wav="$work/out.wav"
cat >"$work/alsoft.conf" <<EOF
[general]
drivers = wave
channels = stereo
sample-type = int16
frequency = 22050
period_size = 256

[wave]
file = $wav
EOF

stop="$work/stop"
lf_on_fail() { touch "$stop"; }
python3 -c 'import sys, wavclock; wavclock.watch(*sys.argv[1:])' "$wav" "$stop" "$work/growth" 120 &
watcher=$!

cd "$LF_SOURCE_DIR"
ALSOFT_CONF="$work/alsoft.conf" ALSOFT_DRIVERS=wave lf_start_wildroam "$game" "$out" "$err" ||
    fail "the game's window did not appear or took no focus"
sleep 1.5 # the tune alone for a while

# One step right, a turn back to the creature on the start tile, and Space.
xdotool keydown d sleep 0.15 keyup d sleep 0.5
xdotool keydown a sleep 0.1 keyup a sleep 0.5
pressed="$(python3 -c 'import wavclock; print("%.6f" % wavclock.press_key("space"))')"
lf_await_catch "$out" || fail "no catch: standard output should be '(1, 1)', a newline and '!'"
sleep 1.5 # the catch rings out

status=0
lf_quit_wildroam || status=$?
touch "$stop"
wait "$watcher"
[ "$status" -eq 0 ] || fail "Escape ended the game with status $status"
printf '(1, 1)\n!' | cmp -s - "$out" || fail "standard output should be '(1, 1)' and a newline, then '!'"
[ -s "$wav" ] || fail "the wave writer wrote nothing"

python3 - "$wav" "$work/growth" "$pressed" "$LF_SOURCE_DIR/assets/sounds/tune.wav" <<'PY' || fail "the sound written is not what the game should play"
import sys, wavclock as wc

wav, growth, pressed, tune_file = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
rate, channels, block, offset = wc.layout(wav)
zero = wc.sample_zero(growth, rate, block, offset)
x = wc.mono(wav, rate)
print("%s: %d Hz, %d channels, %.2f s" % (wav, rate, channels, len(x) / rate))
ok = True

# The tune: the output is digital silence until the music starts, then it is
# the tune (scaled), sample for sample, give or take the mixer's rounding.
tune = wc.mono(tune_file, rate)
start = next((n for n, v in enumerate(x) if abs(v) > 0.002), None)
if start is None:
    print("FAIL: the output is silent")
    sys.exit(1)
span = rate // 2
best, at = wc.best_match(x, tune[:span], range(max(0, start - rate // 100), start + rate // 1000))
print("the tune starts at %.3f s (correlation %.3f)" % (at / rate, best))
if best < 0.9:
    print("FAIL: the tune is not what plays when the game starts")
    ok = False

# The catch: the one tone at 3000 Hz, which nothing else the game plays has.
level = wc.tone_level(x, rate, 3000.0, rate // 100)
peak = max(level)
found = wc.onsets(level, 0.25 * peak, 0.05 * peak)
print("3000 Hz: peak %.3f, onsets at %s s" % (peak, ", ".join("%.3f" % (n / rate) for n in found)))
if peak < 0.02 or len(found) != 1:
    print("FAIL: expected exactly one catch tone")
    sys.exit(1)
# Window end, so the onset is if anything late.
delay = zero + found[0] / rate - pressed
print("the catch sounds %.1f ms after Space was pressed" % (delay * 1000))
# Before the press only by the mixer's block (256 frames) and the watcher's slack.
if not -0.025 <= delay <= 0.100:
    print("FAIL: the catch should sound within 100 ms after the press")
    ok = False
sys.exit(0 if ok else 1)
PY
echo "game_sound: ok"

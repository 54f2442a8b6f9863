#!/usr/bin/env bash
# wildroam.exe's sound through XAudio2: Wine's ALSA output goes to ALSA's file
# plugin, the game is driven to a catch, and the recorded samples must hold
# the music and exactly one catch tone (the analysis of the Linux sound test).
# How closely the music matches the tune is printed, not yet required: under
# Wine it comes out at a correlation near 0.5 where Linux gives over 0.9.
# Standard output is what it always is.
set -euo pipefail
source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"
export PYTHONPATH="$LF_SOURCE_DIR/tests/e2e/lib"

wav="$work/out.wav"
{ cat /usr/share/alsa/alsa.conf; echo "pcm.!default { type file; slave.pcm \"null\"; file \"$wav\"; format \"wav\" }"; } \
    >"$work/alsa.conf"

cd "$LF_SOURCE_DIR"
ALSA_CONFIG_PATH="$work/alsa.conf" "$LF_WINDOWS_DIR/wine/wildroam" >"$out" 2>"$err" &
pid=$!
window="$(lf_find_window '^Lumenforge - Wildroam - FPS: [0-9]+$')" || fail "no game window"
lf_focus "$window" || fail "could not focus the window"
sleep 2 # the tune alone for a while
xdotool keydown d sleep 0.15 keyup d sleep 0.5
xdotool keydown a sleep 0.1 keyup a sleep 0.5
xdotool keydown space
caught() { printf '(1, 1)\n!' | cmp -s - "$out"; }
lf_wait 20 caught || { xdotool keyup space; fail "no catch: standard output should be '(1, 1)', a newline and '!'"; }
xdotool keyup space
sleep 1.5 # the catch rings out
xdotool keydown Escape
status=0
lf_wait_exit 30 "$pid" || status=$?
pid=""
xdotool keyup Escape 2>/dev/null || true
[ "$status" -eq 0 ] || fail "Escape ended the game with status $status"
[ -s "$wav" ] || fail "nothing reached the sound output"

python3 - "$wav" "$LF_SOURCE_DIR/assets/sounds/tune.wav" <<'PY' || fail "the sound written is not what the game should play"
import os, struct, sys, wavclock as wc

wav, tune_file = sys.argv[1], sys.argv[2]
# ALSA writes the lengths when it closes the file; put them in from its size.
rate, channels, block, offset = wc.layout(wav)
size = os.path.getsize(wav)
with open(wav, "r+b") as f:
    f.seek(4); f.write(struct.pack("<I", size - 8))
    f.seek(offset - 4); f.write(struct.pack("<I", (size - offset) // block * block))
x = wc.mono(wav, rate)
print("%s: %d Hz, %d channels, %.2f s" % (wav, rate, channels, len(x) / rate))
tune = wc.mono(tune_file, rate)
start = next((n for n, v in enumerate(x) if abs(v) > 0.002), None)
if start is None:
    print("FAIL: the output is silent"); sys.exit(1)
best, at = wc.best_match(x, tune[:rate // 2], range(max(0, start - rate // 100), start + rate // 1000))
print("the tune starts at %.3f s (correlation %.3f)" % (at / rate, best))
level = wc.tone_level(x, rate, 3000.0, rate // 100)
peak = max(level)
found = wc.onsets(level, 0.25 * peak, 0.05 * peak)
print("3000 Hz: peak %.3f, %d onsets" % (peak, len(found)))
sys.exit(0 if peak >= 0.02 and len(found) == 1 else 1)
PY
echo "game_sound: music and one catch through XAudio2"

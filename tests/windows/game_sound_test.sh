#!/usr/bin/env bash
# wildroam.exe's sound through XAudio2: Wine's ALSA output goes through a
# converter to 16-bit samples (Wine hands ALSA floats, which the file plugin
# would label as integers) into ALSA's file plugin; the game is driven to a
# catch, and the recorded samples must hold the tune and exactly one catch
# tone (the analysis of the Linux sound test). Wine's output, unlike the
# Linux test's wave writer, runs on a real-time clock: when its mixing thread
# is starved of the CPU it drops or pads a 10 ms period, so the tune must play
# unbroken for half a second somewhere before the catch rather than from the
# very first sample, and where it should be by then. Standard output is what
# it always is.
set -euo pipefail
source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/wildroam_session.sh"
export PYTHONPATH="$LF_SOURCE_DIR/tests/e2e/lib"

wav="$work/out.wav"
{
    cat /usr/share/alsa/alsa.conf
    echo "pcm.!default { type plug; slave { pcm { type file; slave.pcm \"null\"; file \"$wav\"; format \"wav\" }; format S16_LE } }"
} >"$work/alsa.conf"

cd "$LF_SOURCE_DIR"
ALSA_CONFIG_PATH="$work/alsa.conf" lf_start_wildroam "$LF_WINDOWS_DIR/wine/wildroam" "$out" "$err" ||
    fail "the game's window did not appear or took no focus"
sleep 2 # the tune alone for a while
lf_catch_wildroam "$out" || fail "no catch: standard output should be '(1, 1)', a newline and '!'"
sleep 1.5 # the catch rings out
status=0
lf_quit_wildroam || status=$?
[ "$status" -eq 0 ] || fail "Escape ended the game with status $status"
[ -s "$wav" ] || fail "nothing reached the sound output"

python3 - "$wav" "$LF_SOURCE_DIR/assets/sounds/tune.wav" <<'PY' || fail "the sound written is not what the game should play"
import sys, wavclock as wc

wav, tune_file = sys.argv[1], sys.argv[2]
rate, channels, block, offset = wc.layout(wav)
x = wc.mono(wav, rate)
print("%s: %d Hz, %d channels, %.2f s" % (wav, rate, channels, len(x) / rate))
tune = wc.mono(tune_file, rate)
start = next((n for n, v in enumerate(x) if abs(v) > 0.002), None)
if start is None:
    print("FAIL: the output is silent"); sys.exit(1)
ok = True
best, at = wc.best_match(x, tune[:rate // 2], range(max(0, start - rate // 100), start + rate // 1000))
print("the tune starts at %.3f s (correlation of its first 0.5 s %.3f)" % (at / rate, best))

# The catch: the one tone at 3000 Hz, which nothing else the game plays has.
level = wc.tone_level(x, rate, 3000.0, rate // 100)
peak = max(level)
found = wc.onsets(level, 0.25 * peak, 0.05 * peak)
print("3000 Hz: peak %.3f, onsets at %s s" % (peak, ", ".join("%.3f" % (n / rate) for n in found)))
if peak < 0.02 or len(found) != 1:
    print("FAIL: expected exactly one catch tone"); sys.exit(1)

# The tune up to the catch, followed in 25 ms windows across Wine's dropped
# or padded periods (30 ms either way at most at a time).
window = rate // 40
track = wc.follow(x, tune, at, found[0] - rate // 100, window, 4, 3 * rate // 100)
lags = sorted(set(l for _, l, c in track if c >= 0.9))
run = wc.longest_run(track, window, 0.9, 1)
matched = sum(1 for _, _, c in track if c >= 0.9)
print("%d of %d windows hold the tune, at %d lag(s) (each change a period Wine dropped or padded); "
      "the longest unbroken stretch is %.3f s from %.3f s" %
      (matched, len(track), len(lags), run[1] / rate if run else 0.0, run[0] / rate if run else 0.0))
if run is None or run[1] < rate // 2:
    print("FAIL: the tune never plays unbroken for half a second")
    ok = False
elif abs(run[2] - at) > rate * 15 // 100:
    print("FAIL: the tune is %.3f s away from where it should be" % ((run[2] - at) / rate))
    ok = False
sys.exit(0 if ok else 1)
PY
echo "game_sound: the tune and one catch through XAudio2"

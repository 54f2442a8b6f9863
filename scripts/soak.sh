#!/usr/bin/env bash
# Plays the game for a while under a private Xvfb and watches it hold up.
#
#   scripts/soak.sh MINUTES
#
# Random W, A, S, D, Space and O presses (never Escape until the end); the
# game's resident memory is sampled every few seconds. Fails on a crash, on a
# hang (the window title, which the game rewrites with its frame rate every
# second, is no longer written), on resident memory growing after the warm-up
# by more than a small fixed margin, or on a non-zero exit after the final
# Escape. Prints the memory series.
#
# The game is taken from $LF_BINARY_DIR/game/wildroam (build/test by default,
# the plain build of scripts/test.sh). Settings, from the environment:
#   LF_SOAK_SAMPLE   seconds between memory samples (5)
#   LF_SOAK_WARMUP   seconds of warm-up before memory is held to its level (30)
#   LF_SOAK_MARGIN   growth allowed after the warm-up, in KiB (4096)
#   LF_SOAK_HANG     seconds without a title update that count as a hang (20)
#   LF_SOAK_SEED     seed of the key sequence (the process id by default)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ $# -ne 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$1" -lt 1 ]; then
    echo "usage: $0 MINUTES" >&2
    exit 2
fi
minutes="$1"
sample="${LF_SOAK_SAMPLE:-5}"
warmup="${LF_SOAK_WARMUP:-30}"
margin="${LF_SOAK_MARGIN:-4096}"
hang="${LF_SOAK_HANG:-20}"
seed="${LF_SOAK_SEED:-$$}"
game="${LF_BINARY_DIR:-$root/build/test}/game/wildroam"
[ -x "$game" ] || { echo "soak: no game at $game (build it first)" >&2; exit 2; }

source "$root/tests/tools/xvfb-session.sh"
source "$root/tests/e2e/lib/wildroam_session.sh"

log="$(mktemp -d)"
pid=""
spy=""
finish() {
    if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
    if [ -n "$spy" ]; then kill "$spy" 2>/dev/null || true; fi
    lf_xvfb_stop
    rm -rf "$log"
}
trap finish EXIT

series=()
print_series() {
    echo "resident memory (seconds KiB):"
    printf '  %s\n' "${series[@]}"
}
fail() {
    echo "soak: FAIL: $*" >&2
    print_series >&2
    if [ -s "$log/err" ]; then
        echo "--- standard error ---" >&2
        tail -n 20 "$log/err" >&2
    fi
    exit 1
}

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null; }
alive() { ! _lf_ended "$pid"; }

cd "$root"
lf_start_wildroam "$game" "$log/out" "$log/err" || fail "the game's window did not appear or took no focus"
# One line per rewrite of the title, even when the text stays the same.
xprop -spy -id "$window" WM_NAME >"$log/titles" 2>/dev/null &
spy=$!

RANDOM="$seed"
echo "soak: $minutes minute(s), key seed $seed"
keys=(w a s d space o)
start=$SECONDS
end=$((start + minutes * 60))
next_sample=$start
titles=0 titles_since=$SECONDS
baseline="" peak=0
while [ "$SECONDS" -lt "$end" ]; do
    alive || { status=0; wait "$pid" || status=$?; pid=""; fail "the game ended by itself with status $status"; }

    if [ "$SECONDS" -ge "$next_sample" ]; then
        t=$((SECONDS - start))
        kb="$(rss)"
        [ -n "$kb" ] || fail "could not read the game's memory"
        series+=("$t $kb")
        if [ "$t" -ge "$warmup" ]; then
            if [ -z "$baseline" ]; then
                baseline="$kb"
            elif [ "$kb" -gt $((baseline + margin)) ]; then
                fail "resident memory grew from $baseline KiB after the warm-up to $kb KiB"
            fi
        fi
        [ "$kb" -le "$peak" ] || peak="$kb"
        next_sample=$((next_sample + sample))

        now="$(wc -l <"$log/titles")"
        if [ "$now" -ne "$titles" ]; then
            titles="$now"
            titles_since=$SECONDS
        elif [ $((SECONDS - titles_since)) -ge "$hang" ]; then
            fail "the title was not updated for $hang seconds (last: $(tail -n 1 "$log/titles")): the game hangs"
        fi
    fi

    # Mostly short taps, sometimes a key held over several steps.
    key="${keys[RANDOM % ${#keys[@]}]}"
    hold="0.$((RANDOM % 4))$((RANDOM % 10))"
    [ $((RANDOM % 8)) -ne 0 ] || hold="$((1 + RANDOM % 2)).$((RANDOM % 10))"
    xdotool keydown "$key" sleep "$hold" keyup "$key" 2>/dev/null || fail "could not send keys"
done

alive || fail "the game died at the end"
status=0
lf_quit_wildroam || status=$?
[ "$status" -ne 124 ] || fail "the game did not quit on Escape"
[ "$status" -eq 0 ] || fail "the game ended with status $status after Escape"

print_series
echo "soak: ok: $minutes minute(s), resident memory after the warm-up ${baseline:-(none)} KiB, peak $peak KiB, $(tr -cd '!' <"$log/out" | wc -c) catches"

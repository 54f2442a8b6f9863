#!/usr/bin/env bash
# Wildroam's standing frame, the Windows build under Wine beside the Linux
# build, in one run: wildroam_frame_time from each, round by round (which goes
# first alternates), headless (the game's update and drawing) and in a window
# on a private Xvfb with Mesa's software OpenGL (the whole engine frame). Prints
# the median of the rounds for each, and Windows over Linux as a ratio.
#
#   bash bench/windows_frame_time.sh WINDOWS_BUILD LINUX_BUILD [ROUNDS]
#
# Build both first (Release for a fair figure):
#   cmake --build build/windows --target wildroam_frame_time
#   cmake --build build/rel --target wildroam_frame_time
# The Wine prefix of tests/windows/run.sh is used when there is one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
windows="$(cd "$1" && pwd)"
linux="$(cd "$2" && pwd)"
rounds="${3:-5}"
exe="$windows/bench/frame_time/wildroam_frame_time.exe"
native="$linux/bench/frame_time/wildroam_frame_time"
for program in "$exe" "$native"; do
    [ -x "$program" ] || { echo "no $program: build wildroam_frame_time first" >&2; exit 1; }
done

source "$root/tests/tools/xvfb-session.sh"
export WINEPREFIX="$windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; lf_xvfb_stop' EXIT
if [ ! -d "$WINEPREFIX" ]; then wine wineboot -i >/dev/null 2>&1; fi
wineserver -p
# Both run with the machine's own sound devices (on a test machine none:
# both silent). Not ALSA's null sink: OpenAL mixes into it as fast as it
# takes samples, a core's worth, and the Linux frame would pay for it.

cd "$root"
results="$(mktemp)"
run() { # BUILD MODE: one timing, appended to the results
    local ns
    local program=("$native")
    if [ "$1" = windows ]; then program=(wine "$exe"); fi
    ns="$("${program[@]}" "$2" 2>/dev/null | awk '{print $2}')"
    [ -n "$ns" ] || { echo "$1 $2: no figure" >&2; exit 1; }
    echo "$1 $2 $ns" >>"$results"
}
for round in $(seq "$rounds"); do
    for mode in headless window; do
        if [ $((round % 2)) -eq 1 ]; then run linux "$mode"; run windows "$mode"; else run windows "$mode"; run linux "$mode"; fi
    done
done

python3 - "$results" "$rounds" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
print(f"Wildroam standing, median of {sys.argv[2]} rounds (ns per frame)")
for mode in ("headless", "window"):
    ns = {b: sorted(float(r[2]) for r in rows if r[0] == b and r[1] == mode) for b in ("linux", "windows")}
    got = {b: statistics.median(v) for b, v in ns.items()}
    spread = "  ".join(f"{b} {v[0]:.0f} to {v[-1]:.0f}" for b, v in ns.items())
    print(f"{mode:8}  Linux {got['linux']:10.0f}  Windows under Wine {got['windows']:10.0f}  ratio {got['windows'] / got['linux']:.2f}  ({spread})")
PY
rm -f "$results"

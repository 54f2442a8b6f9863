#!/usr/bin/env bash
# The same scenes composed by the fixed-function and the shader renderer,
# read back through the screenshot call: every pixel must be equal. The last
# scene is drawn after the window was resized to an odd size (letterboxed).
# Also: where no 3.3 context can be had, the shader renderer's choice falls
# back to the fixed-function one with one line on stderr and the same pictures.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"
scenes="$LF_BINARY_DIR/tests/programs/renderer_scenes"
shots="$LF_BINARY_DIR/e2e-shots/renderer_equality"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"

# compose RENDERER DIR [env...]: all scenes into DIR, stderr into DIR/err
compose() {
    local renderer="$1" dir="$2"
    shift 2
    mkdir -p "$dir"
    # OpenAL's silent output, so a machine with no sound card adds no lines to stderr.
    env LUMENFORGE_RENDERER="$renderer" ALSOFT_DRIVERS=null "$@" "$scenes" "$dir" >"$dir/out" 2>"$dir/err" &
    pid=$!
    lf_wait 60 grep -q resize "$dir/out" || fail "$renderer: never asked for the resize: $(cat "$dir/err")"
    local window
    window="$(lf_find_window '^Lumenforge - Renderer scenes')" || fail "$renderer: no window"
    xdotool windowsize "$window" 517 389
    local status=0
    lf_wait_exit 60 "$pid" || status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "$renderer: exit status $status: $(cat "$dir/err")"
}

compose gl10 "$work/gl10"
compose gl33 "$work/gl33"
[ ! -s "$work/gl33/err" ] || fail "gl33 said: $(cat "$work/gl33/err")"
# Mesa's software GL draws quads as the indexed fan; their records, forced here, must agree too.
compose gl33 "$work/records" LUMENFORGE_GL33_QUADS=records
[ ! -s "$work/records/err" ] || fail "gl33 with quad records said: $(cat "$work/records/err")"
compose gl33 "$work/fallback" MESA_GL_VERSION_OVERRIDE=3.0
[ "$(cat "$work/fallback/err")" = "Lumenforge: the gl33 renderer could not start; drawing with gl10 instead" ] ||
    fail "fallback: stderr was: $(cat "$work/fallback/err")"

PYTHONPATH="$LF_SOURCE_DIR/tests/e2e/lib" python3 - "$work" <<'PY' || { mkdir -p "$shots"; cp -r "$work"/gl10 "$work"/gl33 "$work"/records "$shots"/; fail "pictures differ; both sets in $shots"; }
import sys
from pngread import load_rows

work = sys.argv[1]
scenes = ["layers", "custom", "decals", "modes", "depth", "higher_layers", "text", "filtered", "letterbox"]
bad = 0
for other in ("gl33", "records", "fallback"):
    for s in scenes:
        a = load_rows("%s/gl10/%s.png" % (work, s))
        b = load_rows("%s/%s/%s.png" % (work, other, s))
        if a[:3] != b[:3]:
            print("%s %s: size %s, gl10 %s" % (other, s, b[:3], a[:3]), file=sys.stderr)
            bad += 1
            continue
        w, bpp = a[0], a[2]
        diffs, largest = [], 0
        for y, (ra, rb) in enumerate(zip(a[3], b[3])):
            if ra == rb:
                continue
            for x in range(w):
                pa, pb = ra[x * bpp:(x + 1) * bpp], rb[x * bpp:(x + 1) * bpp]
                if pa != pb:
                    d = max(abs(i - j) for i, j in zip(pa, pb))
                    largest = max(largest, d)
                    diffs.append((x, y, bytes(pa).hex(), bytes(pb).hex()))
        if diffs:
            print("%s %s: %d pixels differ (largest channel difference %d), first %s" %
                  (other, s, len(diffs), largest, diffs[:5]), file=sys.stderr)
            bad += 1
sys.exit(1 if bad else 0)
PY
echo "renderer_equality: every scene equal pixel for pixel under both renderers, both forms of quad batch and after the fallback"

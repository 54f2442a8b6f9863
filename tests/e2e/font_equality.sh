#!/usr/bin/env bash
# Text in loaded fonts (Unifont as OpenType and as gzipped PCF, and an image
# font) drawn in software and the same text drawn as decals, read back
# through the screenshot call in a real window: every pixel must be equal,
# and the text must be there.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"
program="$LF_BINARY_DIR/tests/programs/font_scenes"
shots="$LF_BINARY_DIR/e2e-shots/font_equality"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"

for font in /usr/share/fonts/opentype/unifont/unifont.otf /usr/share/fonts/X11/misc/unifont.pcf.gz; do
    dir="$work/$(basename "$font")"
    mkdir -p "$dir"
    status=0
    ALSOFT_DRIVERS=null timeout 60 "$program" "$font" "$dir" >"$dir/out" 2>"$dir/err" || status=$?
    [ "$status" -eq 0 ] || fail "$font: exit status $status: $(cat "$dir/err")"
    PYTHONPATH="$LF_SOURCE_DIR/tests/e2e/lib" python3 - "$dir" <<'PY' || { mkdir -p "$shots"; cp -r "$dir" "$shots"/; fail "$font: pictures differ; both in $shots"; }
import sys
from pngread import load_rows

d = sys.argv[1]
a = load_rows(d + "/software.png")
b = load_rows(d + "/decals.png")
if a[:3] != b[:3]:
    sys.exit("sizes differ: %s %s" % (a[:3], b[:3]))
w, bpp = a[0], a[2]
differ = sum(1 for ra, rb in zip(a[3], b[3]) for x in range(w) if ra[x * bpp:(x + 1) * bpp] != rb[x * bpp:(x + 1) * bpp])
lit = {c: sum(1 for r in a[3] for x in range(w) if tuple(r[x * bpp:x * bpp + 3]) == c)
       for c in ((255, 255, 255), (255, 255, 0), (0, 255, 0))}
if differ:
    sys.exit("%d pixels differ" % differ)
if min(lit.values()) < 200:
    sys.exit("too little text drawn: %s" % lit)
PY
done
echo "font_equality: software and decal text equal pixel for pixel"

#!/usr/bin/env bash
# Our picture of every map in tests/data/tilemaps/ against the editor's own
# renderer (tmxrasterizer, on Qt's offscreen platform: no X server), pixel
# for pixel; the same map converted to JSON by the editor's command line
# (tiled --export-map) against the same picture; animations at several
# times. Named differences: a layer below full opacity and translucent tiles
# are within 1 level per channel (the editor blends in premultiplied 8-bit
# integers, the engine's ALPHA mode in float); an animation frame ends at
# its duration here and just after it in the editor.
set -euo pipefail
: "${LF_SOURCE_DIR:?}" "${LF_BINARY_DIR:?}"
oracle="$LF_BINARY_DIR/tests/tilemap/tilemap_oracle"
for tool in tmxrasterizer tiled; do
  command -v "$tool" >/dev/null || { echo "oracle.sh: $tool is missing (Debian package tiled; scripts/install-deps.sh installs it)" >&2; exit 1; }
done
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
unset DISPLAY WAYLAND_DISPLAY
work="$LF_BINARY_DIR/tilemap-oracle"
rm -rf "$work"
mkdir -p "$work"
cp "$LF_SOURCE_DIR"/tests/data/tilemaps/* "$work/"
cd "$work"

fail=0
check() { # map reference [oracle options...]
  if ! "$oracle" "$@"; then fail=1; fi
}
raster() { # map picture [tmxrasterizer options...]
  local map=$1 out=$2
  shift 2
  tmxrasterizer --no-smoothing "$@" "$map" "$out" 2>/dev/null
  [ -s "$out" ] || { echo "oracle.sh: tmxrasterizer drew nothing for $map" >&2; exit 1; }
}
tmj() { # the editor's JSON form of a map
  tiled --export-map json "$1" "${1%.tmx}.tmj" 2>/dev/null
  [ -s "${1%.tmx}.tmj" ] || { echo "oracle.sh: tiled did not export $1" >&2; exit 1; }
}

for map in layers_csv layers_base64 layers_zlib layers_gzip flips margin_spacing tilesets hidden offsets; do
  raster "$map.tmx" "$map.png"
  tmj "$map.tmx"
  check "$map.tmx" "$map.png"
  check "$map.tmj" "$map.png"
done

# The editor's layer-data encodings give one picture.
for enc in base64 zlib gzip; do
  cmp -s layers_csv.png "layers_$enc.png" || { echo "oracle.sh: the editor drew layers_$enc differently from layers_csv" >&2; fail=1; }
done

# A JSON map naming a JSON tileset.
tiled --export-tileset json tiles_a.tsx tiles_a.tsj 2>/dev/null
sed 's/tiles_a\.tsx/tiles_a.tsj/' layers_csv.tmj > json_tileset.tmj
grep -q tiles_a.tsj json_tileset.tmj || { echo "oracle.sh: no tileset reference to rewrite" >&2; exit 1; }
check json_tileset.tmj layers_csv.png

raster opacity.tmx opacity.png
tmj opacity.tmx
check opacity.tmx opacity.png --tolerance 1
check opacity.tmj opacity.png --tolerance 1

# The object layer is the game's to draw; the tile layers are compared.
raster objects.tmx objects.png --hide-layer things
tmj objects.tmx
check objects.tmx objects.png
check objects.tmj objects.png

# Frames of 100, 150 and 200 ms, on either side of each change. At the
# exact millisecond of a change the editor still shows the old frame and the
# engine's Animation the new one, so those instants are left out.
tmj anim.tmx
for ms in 0 99 101 249 251 449 451 1010 1234; do
  raster anim.tmx "anim_$ms.png" --advance-animations "$ms"
  check anim.tmx "anim_$ms.png" "$ms"
  check anim.tmj "anim_$ms.png" "$ms"
done
cmp -s anim_0.png anim_101.png && { echo "oracle.sh: the animation did not move" >&2; fail=1; }
exit $fail

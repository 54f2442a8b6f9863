#!/usr/bin/env bash
# Remakes the README's pictures of the examples (docs/examples/NAME.png):
# each example runs under a private Xvfb and saves its tenth frame itself
# through the engine's SaveScreenshot (LF_EXAMPLE_SHOT), then ends.
#
#   bash scripts/example-pictures.sh [BUILD_DIR]    default: build
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
names=(sprites_animation layers_mouse pixel_modes decals console_entry resource_pack screenshot tour sound fonts map_camera gamepads)

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target "${names[@]}" -j "$(nproc)" >/dev/null

source "$root/tests/tools/xvfb-session.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"; lf_xvfb_stop' EXIT
mkdir -p "$root/docs/examples"
# The sound example plays the game's sounds from ./assets/sounds, here into
# OpenAL Soft's null output, so its picture is the same with or without a
# sound card.
ln -s "$root/assets" "$scratch/assets"
export ALSOFT_DRIVERS=null
for name in "${names[@]}"; do
    # Examples write their own files where they run; keep those out of the tree.
    out="$(cd "$scratch" && LF_EXAMPLE_SHOT="$root/docs/examples/$name.png" LF_EXAMPLE_QUIT=1 \
        timeout 60 "$build/examples/$name")"
    grep -qx "screenshot saved" <<<"$out" || { echo "$name: no picture: $out" >&2; exit 1; }
    echo "docs/examples/$name.png"
done

#!/usr/bin/env bash
# The sounds in assets/sounds/ are exactly what the sound generator writes:
# run it into a scratch folder and compare every file, byte for byte, with the
# ones the game ships.
set -euo pipefail

sfxgen="$LF_BINARY_DIR/tools/sfxgen"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"

"$sfxgen" "$work" >"$out" 2>"$err" || fail "sfxgen failed"
for name in step bump catch release tune; do
    f="assets/sounds/$name.wav"
    [ -s "$work/$f" ] || fail "sfxgen wrote no $f"
    cmp -s "$LF_SOURCE_DIR/$f" "$work/$f" || fail "$f differs from what sfxgen writes; run sfxgen from the repository root"
done
echo "game_sounds: ok"

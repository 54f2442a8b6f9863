#!/bin/bash
# The member-pointer decoder built for AArch64, and the compiler's own words
# for a pointer to a virtual function there: usage CLANG SOURCE_DIR.
set -euo pipefail
clang=$1 src=$2
asm=$("$clang" --target=aarch64-linux-gnu -std=c++20 -O0 -S -o - -I "$src/engine/src" \
    "$src/tests/cross/member_pointer_aarch64.cpp")
words=$(printf '%s\n' "$asm" | awk '/^second:/ { on = 1; next } on && /\.xword/ { print $2 } on && /^[^\t ]/ { exit }')
if [ "$(echo $words)" != "24 1" ]; then
    echo "member_pointer_aarch64: expected the words 24 1, the compiler emitted: $(echo $words)" >&2
    exit 1
fi
echo "member_pointer_aarch64: ok"

#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# The game is played in a window: without a display there is nothing to build for.
if [ -z "${DISPLAY:-}" ]; then
  echo "wildroam needs an X display, and DISPLAY is not set." >&2
  echo "Run this from a terminal in your desktop session (or over ssh -X)." >&2
  exit 1
fi

bash scripts/install-deps.sh run
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DLUMENFORGE_BUILD_TESTS=OFF -DLUMENFORGE_BUILD_BENCH=OFF \
  -DLUMENFORGE_BUILD_EXAMPLES=OFF -DLUMENFORGE_BUILD_TOOLS=OFF
cmake --build build/release -j "$(nproc)" --target wildroam

# The game reads its sheets from ./assets, so it runs from the repository root.
exec build/release/game/wildroam

#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DLUMENFORGE_BUILD_TESTS=OFF -DLUMENFORGE_BUILD_BENCH=OFF
cmake --build build/release -j "$(nproc)" --target wildroam

if [ -z "${DISPLAY:-}" ]; then
  echo "wildroam needs an X display: run it from a desktop session, or in a virtual one with" >&2
  echo "  xvfb-run -s '-screen 0 1280x1024x24' bash scripts/run.sh" >&2
  exit 1
fi

# The game reads its sheets from ./assets, so it runs from the repository root.
exec build/release/game/wildroam

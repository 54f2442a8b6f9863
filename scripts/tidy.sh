#!/usr/bin/env bash
# Runs clang-tidy with the checks in .clang-tidy over the engine's sources,
# through the compile_commands.json of a build folder (default build/test, the
# test command's plain build); fails on any finding.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/test}"

if ! command -v run-clang-tidy >/dev/null; then
  echo "clang-tidy is not installed (scripts/install-deps.sh test installs it)" >&2
  exit 1
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "no $build/compile_commands.json: configure that build with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2
  exit 1
fi
# Headers are checked through the sources that include them.
run-clang-tidy -p "$build" -j 2 -quiet "$root/engine/src/.*\.cpp$" >"$build/clang-tidy.log" 2>&1 || {
  grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u
  echo "clang-tidy found the above (full output: $build/clang-tidy.log)"
  exit 1
}
echo "tidy: ok"

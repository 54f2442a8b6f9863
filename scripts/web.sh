#!/usr/bin/env bash
# Installs what is missing, builds Wildroam for the browser (WebAssembly,
# WebGL 2) into build/web and serves it on 127.0.0.1 for a browser on this
# machine: open http://127.0.0.1:PORT/wildroam.html.
#
#   web.sh [--build-only] [--no-install] [--port PORT]
#
# The page is build/web/wildroam.html, with wildroam.js, .wasm and .data
# (the game's sheets) beside it. LF_WEB_BUILD_DIR builds elsewhere.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

serve=1
install=1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --no-install) install=0 ;;
    --port) port="$2"; shift ;;
    *) echo "usage: web.sh [--build-only] [--no-install] [--port PORT]" >&2; exit 2 ;;
  esac
  shift
done
build="${LF_WEB_BUILD_DIR:-$root/build/web}"

if [ "$install" = 1 ]; then bash scripts/install-deps.sh test; fi

# Debian's emscripten finds Debian's acorn here whatever node is first on PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# Sound on, also in a build folder configured when the browser build had none.
emcmake cmake -S . -B "$build" -DLUMENFORGE_WEB=ON -DLUMENFORGE_SOUND=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
# emcc may end with a Python error after writing its output: a failed build
# counts as built when the link wrote every output anew.
stamp="$(mktemp)"
trap 'rm -f "$stamp"' EXIT
if ! cmake --build "$build" -j "$(nproc)"; then
  for f in wildroam.js wildroam.wasm wildroam.data; do
    if [ ! -s "$build/$f" ] || [ ! "$build/$f" -nt "$stamp" ]; then
      echo "web.sh: the build failed ($build/$f was not written)" >&2
      exit 1
    fi
  done
  echo "web.sh: emcc reported an error after writing every output; going on" >&2
fi
echo "web.sh: built $build/wildroam.html"

if [ "$serve" = 1 ]; then
  echo "web.sh: serving on http://127.0.0.1:$port/wildroam.html (Ctrl-C stops)"
  cd "$build"
  exec python3 -m http.server "$port" --bind 127.0.0.1
fi

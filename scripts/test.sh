#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build with
# the unit, window (Xvfb) and game tests; the software drawing tests built
# with clang++; two minutes of random play (scripts/soak.sh); the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer; the browser build in
# headless Chromium; and the engine lifecycle tests under ThreadSanitizer;
# then the fuzz targets, briefly (scripts/fuzz.sh, a fixed search; longer ones
# by hand).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh

jobs="$(nproc)"

echo "== links between the pages =="
python3 scripts/check-links.py

echo "== plain build =="
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake --build build/test -j "$jobs"
# Reference docs: any Doxygen warning (an undocumented public declaration too) fails.
cmake --build build/test --target docs
ctest --test-dir build/test --output-on-failure -LE 'xvfb|^web$' -j "$jobs"
ctest --test-dir build/test --output-on-failure -L xvfb
# The browser build (once, into build/test/web) and its tests in headless Chromium.
ctest --test-dir build/test --output-on-failure -L '^web$'

echo "== Windows: cross-built with MinGW-w64, run under Wine =="
# One cross build folder (the examples are left to users: nothing tests them
# here); its tests use the plain build's window-test tools.
cmake -S . -B build/windows --toolchain cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release -DLUMENFORGE_BUILD_EXAMPLES=OFF
cmake --build build/windows -j "$jobs"
bash tests/windows/run.sh build/windows build/test

echo "== clang++: the software drawing tests =="
# The fast paths must give the per-pixel pictures under both compilers (float
# contraction, vector code generation); only the engine and these tests.
if command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ cmake -S . -B build/clang -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMENFORGE_BUILD_GAME=OFF -DLUMENFORGE_BUILD_EXAMPLES=OFF -DLUMENFORGE_BUILD_BENCH=OFF \
    -DLUMENFORGE_BUILD_TOOLS=OFF -DLUMENFORGE_BUILD_DOCS=OFF -DLUMENFORGE_XVFB_TESTS=OFF -DLUMENFORGE_WEB_TESTS=OFF
  cmake --build build/clang -j "$jobs" --target test_software
  build/clang/tests/test_software
else
  echo "clang++ is not installed: skipped"
fi

echo "== soak: two minutes of play =="
LF_BINARY_DIR="$root/build/test" bash scripts/soak.sh 2

echo "== AddressSanitizer + UndefinedBehaviorSanitizer =="
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DLUMENFORGE_SANITIZE=address,undefined \
  -DLUMENFORGE_BUILD_BENCH=OFF -DLUMENFORGE_WEB_TESTS=OFF
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build/asan --output-on-failure -LE xvfb -j "$jobs"
ctest --test-dir build/asan --output-on-failure -L xvfb

echo "== ThreadSanitizer: engine lifecycle =="
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DLUMENFORGE_SANITIZE=thread \
  -DLUMENFORGE_BUILD_BENCH=OFF -DLUMENFORGE_BUILD_GAME=OFF -DLUMENFORGE_BUILD_TOOLS=OFF \
  -DLUMENFORGE_BUILD_EXAMPLES=OFF -DLUMENFORGE_XVFB_TESTS=OFF
cmake --build build/tsan -j "$jobs" --target test_core
# ThreadSanitizer needs the narrower address-space layout that setarch -R gives.
TSAN_OPTIONS="halt_on_error=1" setarch "$(uname -m)" -R build/tsan/tests/test_core --gtest_filter='Lifecycle*'

echo "== fuzz targets: a fixed search from their seeds =="
bash scripts/fuzz.sh --runs 300000

echo "== clang-tidy: the engine's sources, with the checks in .clang-tidy =="
bash scripts/tidy.sh build/test

echo "== format: the C++ sources as .clang-format describes them =="
bash scripts/format.sh --check

echo "All tests passed."

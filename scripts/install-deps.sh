#!/usr/bin/env bash
# Installs what is missing on Debian 12, and only that. Runs apt-get as root,
# or through sudo.
#
#   install-deps.sh run    what building and playing need
#   install-deps.sh test   that, and the tools the tests, benchmarks and
#                          packaging use (the default)
set -euo pipefail

set_name="${1:-test}"

run_packages=(
  g++ cmake make pkg-config
  libpng-dev libx11-dev libgl-dev libopengl-dev libglx-dev libgl1-mesa-dri libglx-mesa0
  libopenal-dev libsndfile1-dev
  libsdl2-dev libfreetype-dev libpugixml-dev nlohmann-json3-dev
)
test_packages=(
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-utils xauth python3 procps dpkg-dev doxygen
  libsdl2-dev sox
  emscripten libstb-dev chromium chromium-driver python3-selenium
  g++-mingw-w64-x86-64-posix googletest wine wine64 zip unzip
  tiled unifont fonts-unifont xfonts-unifont fonts-dejavu-core libsdl2-ttf-dev
  clang-format clang-tidy
)

case "$set_name" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: install-deps.sh [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"

#!/usr/bin/env bash
# Builds tests/consumer against the engine, taken one way:
#   subdirectory  add_subdirectory of the source tree
#   fetchcontent  FetchContent from a tarball of the source tree (no network)
#   package       cmake --install of LF_BINARY_DIR, then find_package
#   deb           cpack -G DEB in LF_BINARY_DIR, the .deb unpacked into a
#                 scratch root, and a program built with pkg-config alone
set -euo pipefail
mode="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

check_consumer() {
    out="$("$1")"
    echo "$out"
    [ "$out" = "255 0 0 255" ]
}

case "$mode" in
  subdirectory)
    cmake -S "$here" -B "$work/build" -DLUMENFORGE_SOURCE="$LF_SOURCE_DIR" >/dev/null
    ;;
  fetchcontent)
    tar -C "$LF_SOURCE_DIR" --exclude=./build --exclude=./.git -czf "$work/lumenforge.tar.gz" .
    cmake -S "$here" -B "$work/build" -DLUMENFORGE_FETCH_URL="file://$work/lumenforge.tar.gz" >/dev/null
    ;;
  package)
    cmake --install "$LF_BINARY_DIR" --prefix "$work/prefix" >/dev/null
    cmake -S "$here" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
    ;;
  deb)
    (cd "$work" && cpack -G DEB --config "$LF_BINARY_DIR/CPackConfig.cmake" -B "$work/pkg" >/dev/null)
    deb="$(ls "$work"/pkg/*.deb)"
    depends="$(dpkg-deb -f "$deb" Depends)"
    for p in libpng16-16 libx11-6 libgl1; do
        case "$depends" in *"$p"*) ;; *) echo "the package does not depend on $p: $depends" >&2; exit 1 ;; esac
    done
    dpkg -x "$deb" "$work/root"
    contents="$(cd "$work/root" && find . -type f -o -type l)"
    for f in include/quor/lumenforge.h liblumenforge.a LumenforgeConfig.cmake pkgconfig/lumenforge.pc \
             bin/wildroam share/wildroam/wildroam share/wildroam/assets/background.png doc/lumenforge/LICENSE; do
        grep -q "$f\$" <<<"$contents" || { echo "the package holds no $f" >&2; exit 1; }
    done
    pc="$(dirname "$(find "$work/root" -name lumenforge.pc)")"
    flags="$(PKG_CONFIG_PATH="$pc" pkg-config --cflags --libs lumenforge)"
    # The language level comes from the .pc file too, as the README's command relies on.
    case " $flags " in *" -std=c++20 "*) ;; *) echo "lumenforge.pc does not ask for C++20: $flags" >&2; exit 1 ;; esac
    # shellcheck disable=SC2086
    g++ -Wall -Wextra -Wpedantic -Werror "$here/main.cpp" -o "$work/consumer" $flags
    # shellcheck disable=SC2086
    g++ -Wall -Wextra -Wpedantic -Werror "$here/game.cpp" -o "$work/first_game" $flags
    check_consumer "$work/consumer"
    exit 0
    ;;
  *) echo "usage: run.sh subdirectory|fetchcontent|package|deb" >&2; exit 2 ;;
esac
cmake --build "$work/build" -j "$(nproc)" >/dev/null
check_consumer "$work/build/consumer"

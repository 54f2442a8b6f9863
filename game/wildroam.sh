#!/bin/sh
# Starts the installed game from its own folder, where it finds ./assets.
here="$(dirname "$(readlink -f "$0")")"
cd "$here/../share/wildroam" && exec ./wildroam "$@"

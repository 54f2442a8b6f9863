# Starts, plays and ends Wildroam in a window, for the game's window tests,
# its recordings and the soak run. Source it after xvfb-session.sh.
#
#   lf_start_wildroam PROGRAM OUT ERR [ARGS..]
#
# Starts PROGRAM (the game, or the recording game) from the current folder in
# the background, its standard output into OUT and error into ERR; sets pid
# to its process and window to its window, once that is found and focused.
# Returns 1, saying why on standard error, when it is not.
#
#   lf_quit_wildroam
#
# Escape, then the game's exit status (124 when it did not end within 30
# seconds, and was killed); clears pid.
#
#   lf_catch_wildroam OUT
#
# One step right, a turn back to the creature under the start tile, and
# Space held until OUT holds "(1, 1)", a newline and "!"; returns 1 when it
# does not within 20 seconds.
#
#   lf_await_catch OUT
#
# The second half of lf_catch_wildroam, for a test that presses Space its own
# way: waits up to 20 seconds for OUT to hold "(1, 1)", a newline and "!",
# then lets go of Space; returns 1 when the catch did not come.
#
#   lf_sample_wildroam WINDOW FILE
#
# The colours of a grid of points all over the game's 1024 x 960 window, one
# "X,Y RRGGBB" line each, into FILE, through $xshot; fails when the window
# cannot be read.
#
#   lf_play_wildroam WINDOW [long]
#
# Steps right, turns left to face the creature under the start tile, catches
# it (Space), sends the new one elsewhere (O), walks into the top and left
# edges and down into a wall, tries Space at a few places and quits with
# Escape. "long" adds wandering so the session lasts more than 20 seconds.

lf_start_wildroam() {
    local program="$1" stdout="$2" stderr="$3"
    shift 3
    "$program" "$@" >"$stdout" 2>"$stderr" &
    pid=$!
    window="$(lf_find_window '^Lumenforge - Wildroam - FPS: [0-9]+$')" || {
        echo "no window titled with the game's name and frame rate" >&2
        return 1
    }
    lf_focus "$window" || {
        echo "could not focus the game's window" >&2
        return 1
    }
}

lf_quit_wildroam() {
    xdotool keydown Escape
    local status=0
    lf_wait_exit 30 "$pid" || status=$?
    pid=""
    xdotool keyup Escape 2>/dev/null || true
    return "$status"
}

lf_sample_wildroam() {
    local points=() x y
    for y in $(seq 20 40 940); do
        for x in $(seq 20 40 1000); do points+=("$x,$y"); done
    done
    "$xshot" -w "$1" "${points[@]}" >"$2" 2>/dev/null
}

lf_key() { # KEY SECONDS: hold KEY, then let go and idle a little
    xdotool keydown "$1" sleep "$2" keyup "$1" sleep 0.25
}

_lf_caught() { printf '(1, 1)\n!' | cmp -s - "$1"; }

lf_await_catch() {
    local status=0
    lf_wait 20 _lf_caught "$1" || status=1
    xdotool keyup space
    return "$status"
}

lf_catch_wildroam() {
    xdotool keydown d sleep 0.15 keyup d sleep 0.5
    xdotool keydown a sleep 0.1 keyup a sleep 0.5
    xdotool keydown space
    lf_await_catch "$1"
}

lf_play_wildroam() {
    local window="$1" long="${2:-}"
    sleep 0.5
    lf_key d 0.15          # one step right, to (2, 1)
    lf_key a 0.1           # the creature's tile blocks: only a turn
    lf_key space 0.1       # "(1, 1)" and a catch
    lf_key o 0.1           # the next creature goes elsewhere
    lf_key w 0.6           # up to the top edge and against it
    lf_key a 0.8           # left to the edge and against it
    lf_key space 0.1       # facing off the map
    lf_key s 2.6           # down the first column into the wall at (0, 10)
    lf_key space 0.1
    if [ -n "$long" ]; then
        local i
        for i in 1 2 3; do
            lf_key d 1.2
            lf_key w 0.7
            lf_key space 0.1
            lf_key o 0.1
            lf_key s 0.9
            lf_key a 1.1
            lf_key space 0.1
        done
        sleep 1
    fi
    xdotool keydown Escape sleep 0.1 keyup Escape
}

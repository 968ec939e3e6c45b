# Shared by the tests that drive the installed window: a display of the test's own (Xvfb on a
# free display number, with openbox managing it), the window's place and real input through
# xdotool. Everything started here ends with the test.
set -eu

caption='OLMA 2005 at Velmora Registration Form'
work=$(mktemp -d)
pids=
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# waits up to $1 tenths of a second for the command after it to succeed
wait_for() {
    tries=$1
    shift
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

start_session() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    pids="$pids $!"
    wait_for 100 grep -q . "$work/display" || fail "Xvfb did not start"
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    # a home and a runtime folder of the test's own: the file dialogs keep their history there
    export QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    openbox >/dev/null 2>&1 &
    pids="$pids $!"
    wait_for 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        fail "openbox did not start"
}

# starts the installed window and waits until the window manager has framed it; sets $window
start_window() {
    OLMAS2005_Reg &
    program=$!
    pids="$pids $program"
    window=$(wait_for_window "$caption") || fail "no window captioned \"$caption\""
}

framed() {
    xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '='
}

# the id of the visible window with exactly this title, once the window manager framed it
wait_for_window() {
    tries=100
    while [ "$tries" -gt 0 ]; do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ] && framed "$id"; then
            echo "$id"
            return 0
        fi
        tries=$((tries - 1))
        sleep 0.1
    done
    return 1
}

# the client area of a window: "x y width height" on the screen
client_area() {
    xwininfo -id "$1" | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /Width/ { w = $2 } /Height/ { h = $2 }
        END { printf "%d %d %d %d\n", x, y, w, h }'
}

# clicks at x y inside the client area of the window $window
click_in_window() {
    set -- "$1" "$2" $(client_area "$window")
    xdotool mousemove $(($3 + $1)) $(($4 + $2)) click 1
}

# the command bar's buttons, their centres in the client area
open_button='27 690'
save_button='76 690'
print_button='122 690'

# types into the window with this title once it has the keyboard focus
type_into() {
    id=$(wait_for_window "$1") || fail "no window \"$1\""
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
    shift
    xdotool "$@"
}

# waits up to 10 s for the program to end; fails unless it ended with status 0
wait_for_exit() {
    (sleep 10 && kill "$1") 2>/dev/null &
    watchdog=$!
    status=0
    wait "$1" || status=$?
    kill "$watchdog" 2>/dev/null || true
    [ "$status" -eq 0 ]
}

# clicks the close box: the last button of the window's caption
click_close_box() {
    set -- $(client_area "$1") $(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    # client x y w h, then extents left right top bottom
    xdotool mousemove $(($1 + $3 + $6 - 10)) $(($2 - $7 + 10)) click 1
}

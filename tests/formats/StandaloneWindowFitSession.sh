#!/bin/sh
# Runs inside an X session (xvfb-run): starts twm, then for each case starts the
# Standalone with HOME=<work dir>/<name> (its settings file holds the saved
# window position), chooses 200 % from the size menu with real clicks, and
# checks where the window is (the client window, as xwininfo reports it):
#   corner: on the screen at the start, and at 200 % on the screen against its
#           right and bottom edges (moved up and left no further than needed);
#   fits:   at the saved position at the start and still there at 200 %.
# It waits for each state for a few seconds, as the window manager and the
# program answer in their own time, and prints one line per case:
#   <name> start=<x>,<y>,<w>,<h> after=<x>,<y>,<w>,<h> frame=<x>,<y> [FAIL: ...]
# (frame: the outer top-left corner of twm's frame at 200 %). Exits with 1 when
# a case failed. With BRASHIVORE_UI_SNAPSHOT_DIR set, the screen at 200 % is
# saved there (ImageMagick's import).
#   StandaloneWindowFitSession.sh <standalone> <work dir> <name>:<saved x>:<saved y>...
set -u
standalone=$1
work=$2
shift 2

# The X server first (xvfb-run can start this script a little early), then
# twm, which is ready once it has made its own (unmapped) windows.
tries=0
while ! xwininfo -root >/dev/null 2>&1 && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
twm >"$work/twm.log" 2>&1 &
twm_pid=$!
trap 'kill $twm_pid 2>/dev/null' EXIT
tries=0
while ! xwininfo -root -children 2>/dev/null | grep -q '^ *0x' && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done

# Value of the xwininfo line starting with $2 for window $1 (-root: the screen).
info() {
    if [ "$1" = -root ]; then xwininfo -root; else xwininfo -id "$1"; fi | sed -n "s/^ *$2: *//p" | head -n 1
}
geometry() { echo "$(info "$1" 'Absolute upper-left X') $(info "$1" 'Absolute upper-left Y') $(info "$1" Width) $(info "$1" Height)"; }
screen_w=$(info -root Width)
screen_h=$(info -root Height)

# The window manager's frame around $1: the root window's child that holds it.
frame_of() {
    w=$1
    while :; do
        tree=$(xwininfo -tree -id "$w")
        root=$(echo "$tree" | sed -n 's/^ *Root window id: \(0x[0-9a-f]*\).*/\1/p')
        parent=$(echo "$tree" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
        if [ -z "$parent" ] || [ "$parent" = "$root" ]; then
            echo "$w"
            return
        fi
        w=$parent
    done
}

# Whether geometry "$1 $2 $3 $4" (x y w h) is all on the screen.
on_screen() { [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le "$screen_w" ] && [ $(($2 + $4)) -le "$screen_h" ]; }

# Whether the window's geometry is what case $1 wants in phase $2 (start or
# after): $3.. are x y w h.
wanted() {
    name=$1 phase=$2
    shift 2
    case "$name:$phase" in
        corner:start) on_screen "$@" ;;
        corner:after) on_screen "$@" && [ "$3" -gt "$start_w" ] && [ $(($1 + $3)) -eq "$screen_w" ] && [ $(($2 + $4)) -eq "$screen_h" ] ;;
        fits:start)   [ "$1" -eq "$saved_x" ] && [ "$2" -eq "$saved_y" ] ;;
        fits:after)   [ "$1" -eq "$saved_x" ] && [ "$2" -eq "$saved_y" ] && [ "$3" -gt "$start_w" ] ;;
        *) false ;;
    esac
}

# Waits (up to 8 s) until window $1 has what case $2 wants in phase $3 for
# 0.6 s; prints its last geometry (x,y,w,h) and fails when it never had.
# Meanwhile the pointer stirs over the window's title bar, as a user's does:
# JUCE 7's X event loop can leave an event it has already read unhandled
# until the next one comes in (here: the window manager's answer to a move).
await() {
    held=0 tries=0
    while [ $held -lt 3 ] && [ $tries -lt 40 ]; do
        sleep 0.2
        xdotool mousemove --window "$1" $(( $(info "$1" Width) / 2 + tries % 2 )) 8
        now=$(geometry "$1")
        # shellcheck disable=SC2086
        if wanted "$2" "$3" $now; then held=$((held + 1)); else held=0; fi
        tries=$((tries + 1))
    done
    echo "$now" | tr ' ' ','
    [ $held -ge 3 ]
}

failed=0
for entry in "$@"; do
    name=${entry%%:*}
    saved=${entry#*:}
    saved_x=${saved%%:*}
    saved_y=${saved#*:}
    problems=""

    HOME="$work/$name" XDG_CONFIG_HOME="$work/$name/.config" TMPDIR="$work/$name" "$standalone" >"$work/$name.log" 2>&1 &
    app=$!
    wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^BRASHIVORE$' | head -n 1)
    if [ -z "$wid" ]; then
        echo "$name FAIL: no window"
        failed=1
        kill $app 2>/dev/null
        continue
    fi
    # Until twm has taken the window into a frame of its own.
    tries=0
    while [ "$(frame_of "$wid")" = "$wid" ] && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
    if [ "$(frame_of "$wid")" = "$wid" ]; then
        echo "$name FAIL: twm did not take the window (twm.log: $(tail -n 1 "$work/twm.log"))"
        failed=1
        kill $app
        wait $app 2>/dev/null
        continue
    fi

    start_w=0
    start=$(await "$wid" "$name" start) || problems="$problems not placed as wanted at the start;"
    start_w=$(echo "$start" | cut -d, -f3)
    start_h=$(echo "$start" | cut -d, -f4)

    # At 100 % the 752 x 480 editor fills the window but for JUCE's one-pixel
    # border. The size button's centre is 22, 20 units left of and above the
    # editor's bottom-right corner; the open menu's bottom row (200 %) 80, 28.
    xdotool mousemove --window "$wid" $((start_w - 23)) $((start_h - 21)) click 1
    sleep 0.5
    xdotool mousemove --window "$wid" $((start_w - 81)) $((start_h - 29)) click 1
    after=$(await "$wid" "$name" after) || problems="$problems not placed as wanted at 200 %;"

    frame=$(frame_of "$wid")
    border=$(info "$frame" 'Border width')
    fx=$(( $(info "$frame" 'Absolute upper-left X') - border ))
    fy=$(( $(info "$frame" 'Absolute upper-left Y') - border ))
    # twm reports no frame size; its title bar above the window must stay in reach.
    if [ $fx -lt 0 ] || [ $fy -lt 0 ]; then problems="$problems twm's title bar is off the screen;"; fi

    if [ -n "$problems" ]; then
        echo "$name start=$start after=$after frame=$fx,$fy FAIL:$problems"
        failed=1
    else
        echo "$name start=$start after=$after frame=$fx,$fy"
    fi
    # For a person to look at, as the UI tests do.
    if [ -n "${BRASHIVORE_UI_SNAPSHOT_DIR:-}" ]; then
        mkdir -p "$BRASHIVORE_UI_SNAPSHOT_DIR"
        import -window root "$BRASHIVORE_UI_SNAPSHOT_DIR/standalone-window-$name-200.png"
    fi
    kill $app
    wait $app 2>/dev/null
done
exit $failed

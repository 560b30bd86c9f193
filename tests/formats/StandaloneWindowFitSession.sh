#!/bin/sh
# Runs inside an X session (xvfb-run): starts the window manager <wm> (openbox
# or twm), then for each case starts the Standalone with HOME=<work dir>/<wm>/<name>
# (its settings file holds the saved window position, and for some cases a
# stored interface size), checks where the window is (the client window, as
# xwininfo reports it), closes it as a user does (Ctrl+C: JUCE quits and saves
# the window's place) and checks the place it saved:
#   corner: on the screen at the start (under twm, see `slack`: but for a
#           title bar and a border), and at 200 % (chosen from the size menu
#           with real clicks) on the screen against its right and bottom edges
#           (moved up and left no further than needed); saves that place;
#   fits:   at the saved position at the start (under twm: near it) and still
#           there at 200 %; saves the place it had;
#   moved:  as fits at the start; 0.3 s after the window grew to 200 %,
#           moved through the window manager (wmctrl, as a keyboard move or
#           Alt+drag: the program sees no mouse button) 40 right and 30 down,
#           and still there a second later (the window manager's frame, inside
#           its border, is where the move asked for); saves the moved place;
#   late:   as fits, but started before the window manager (the first case):
#           shown and painted without a frame, then framed; exactly at the
#           saved position at the start (also under twm), and saves it;
#   small150, small200 (a stored size too large for the screen): open at 100 %
#           exactly at the saved position, and save it;
#   above:  saved off the screen's top-left corner: opens on the screen (under
#           twm with its title bar on it too); saves the place it has.
# In every case the frame's top-left corner (twm's title bar) stays on the
# screen. It waits for each state for a few seconds, as the window manager and
# the program answer in their own time, and prints one line per case:
#   <wm> <name> start=<x>,<y>,<w>,<h> after=<x>,<y>,<w>,<h> frame=<x>,<y> saved=<x>,<y> [FAIL: ...]
# (frame: the outer top-left corner of the window manager's frame at the end).
# Exits with 1 when a case failed. With BRASHIVORE_UI_SNAPSHOT_DIR set, the
# screen at the end of each case is saved there (ImageMagick's import).
#   StandaloneWindowFitSession.sh <wm> <standalone> <work dir> <name>:<saved x>:<saved y>[:<percent>]...
set -u
wm=$1
standalone=$2
work=$3/$wm
shift 3
mkdir -p "$work"

# The X server first (xvfb-run can start this script a little early).
tries=0
while ! xwininfo -root >/dev/null 2>&1 && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done

# The window manager, once: it is ready once it has made its own (unmapped)
# windows (with the program's window on the screen already, the wait for its
# frame below stands in for that).
wm_pid=
start_wm() {
    [ -z "$wm_pid" ] || return 0
    "$wm" >"$work/wm.log" 2>&1 &
    wm_pid=$!
    tries=0
    while ! xwininfo -root -children 2>/dev/null | grep -q '^ *0x' && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
}
trap '[ -z "$wm_pid" ] || kill $wm_pid 2>/dev/null' EXIT

# Value of the xwininfo line starting with $2 for window $1 (-root: the screen).
info() {
    if [ "$1" = -root ]; then xwininfo -root; else xwininfo -id "$1"; fi | sed -n "s/^ *$2: *//p" | head -n 1
}
# "x y w h" of window $1 (one xwininfo call: the polls below make many).
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
                             /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}
screen_w=$(info -root Width)
screen_h=$(info -root Height)

# The screen's pixels, from the X server's frame buffer file (Xvfb -fbdir <work
# dir>/<wm>): an XWD image, its header's numbers most significant byte first.
fb=$work/Xvfb_screen0
fb_number() { od -A n -t u1 -j "$1" -N 4 "$fb" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }
fb_pixels=$(( $(fb_number 0) + $(fb_number 76) * 12 ))   # header size + colour map entries of 12 bytes
fb_stride=$(fb_number 48)                                # bytes per line
fb_step=$(( $(fb_number 44) / 8 ))                       # bytes per pixel
# The bytes of window $1's pixel at $2,$3 (for comparing, not for reading colours).
pixel() {
    set -- $(geometry "$1") "$2" "$3"
    od -A n -t x1 -j $((fb_pixels + ($2 + $6) * fb_stride + ($1 + $5) * fb_step)) -N 3 "$fb" | tr -d ' \n'
}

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

# The top-left corner of the frame around $1, inside its border ($2 = inner) or
# outside it ($2 = outer), as "x y". xwininfo gives the outer corner.
frame_corner() {
    frame=$(frame_of "$1")
    border=$(info "$frame" 'Border width')
    [ "$2" = inner ] || border=0
    echo "$(( $(info "$frame" 'Absolute upper-left X') + border )) $(( $(info "$frame" 'Absolute upper-left Y') + border ))"
}

# Whether geometry "$1 $2 $3 $4" (x y w h) is all on the screen, but for $5
# pixels at the right and bottom.
on_screen() { [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le $((screen_w + ${5:-0})) ] && [ $(($2 + $4)) -le $((screen_h + ${5:-0})) ]; }

# openbox puts the window where it is asked to go. twm frames it when it first
# shows it, without saying so, before the program can know the frame: the
# window may show up to a title bar and a border ($slack) lower and further
# right than asked, or than needed to be on the screen, until the program has
# seen the frame. Once framed, it goes where it is asked to.
case "$wm" in
    twm) slack=40 ;;
    *) slack=0 ;;
esac
# Whether $1 is within $slack of $2.
near() { [ "$1" -ge $(($2 - slack)) ] && [ "$1" -le $(($2 + slack)) ]; }

# The window at 100 %: the 752 x 480 editor and JUCE's one-pixel border.
width100=754

# Whether the window's geometry is what case $1 wants in phase $2 (start or
# after): $3.. are x y w h.
wanted() {
    name=$1 phase=$2
    shift 2
    case "$name:$phase" in
        corner:start | above:start) on_screen "$@" $slack ;;
        corner:after) on_screen "$@" && [ "$3" -gt "$start_w" ] && [ $(($1 + $3)) -eq "$screen_w" ] && [ $(($2 + $4)) -eq "$screen_h" ] ;;
        fits:start | moved:start) on_screen "$@" && near "$1" "$saved_x" && near "$2" "$saved_y" ;;
        fits:after | late:after) [ "$1" -eq "$start_x" ] && [ "$2" -eq "$start_y" ] && [ "$3" -gt "$start_w" ] ;;
        moved:after)  [ "$3" -gt "$start_w" ] && [ "$(frame_corner "$wid" inner)" = "$move_x $move_y" ] ;;
        late:start)   [ "$1" -eq "$saved_x" ] && [ "$2" -eq "$saved_y" ] ;;
        small*:start) on_screen "$@" && near "$1" "$saved_x" && near "$2" "$saved_y" && [ "$3" -eq $width100 ] ;;
        *) false ;;
    esac
}

# Waits (up to 8 s) until window $1 has what case $2 wants in phase $3 for $4
# looks in a row, at least 0.1 s apart; prints its last geometry (x,y,w,h) and
# fails when it never had. The pointer stays still meanwhile: what the window
# manager answers must be handled without further input.
await() {
    held=0 tries=0 now=$(geometry "$1")
    while [ $held -lt "$4" ] && [ $tries -lt 80 ]; do
        sleep 0.1
        now=$(geometry "$1")
        # shellcheck disable=SC2086
        if wanted "$2" "$3" $now; then held=$((held + 1)); else held=0; fi
        tries=$((tries + 1))
    done
    echo "$now" | tr ' ' ','
    [ $held -ge "$4" ]
}

# Waits (up to 3 s) until window $1's pixel at $2,$3 is no longer $4.
await_change() {
    tries=0
    while [ "$(pixel "$1" "$2" "$3")" = "$4" ] && [ $tries -lt 30 ]; do sleep 0.05; tries=$((tries + 1)); done
}

# The place the Standalone saved in case $1's settings file, as x,y.
saved_place() {
    settings="$work/$1/.config/$(basename "$standalone").settings"
    echo "$(sed -n 's/.*"windowX" val="\([-0-9]*\)".*/\1/p' "$settings"),$(sed -n 's/.*"windowY" val="\([-0-9]*\)".*/\1/p' "$settings")"
}

failed=0
for entry in "$@"; do
    name=${entry%%:*}
    rest=${entry#*:}
    saved_x=${rest%%:*}
    rest=${rest#*:}
    saved_y=${rest%%:*}
    move_x=$((saved_x + 40))
    move_y=$((saved_y + 30))
    problems=""
    [ "$name" = late ] || start_wm

    HOME="$work/$name" XDG_CONFIG_HOME="$work/$name/.config" TMPDIR="$work/$name" "$standalone" >"$work/$name.log" 2>&1 &
    app=$!
    wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^BRASHIVORE$' | head -n 1)
    if [ -z "$wid" ]; then
        echo "$wm $name FAIL: no window"
        failed=1
        kill $app 2>/dev/null
        continue
    fi
    if [ "$name" = late ]; then
        # Painted without a frame (its title bar no longer black), then framed.
        await_change "$wid" 300 12 000000
        start_wm
    fi
    # Until the window manager has taken the window into a frame of its own.
    tries=0
    while [ "$(frame_of "$wid")" = "$wid" ] && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
    if [ "$(frame_of "$wid")" = "$wid" ]; then
        echo "$wm $name FAIL: $wm did not take the window (its log: $(tail -n 1 "$work/wm.log"))"
        failed=1
        kill $app
        wait $app 2>/dev/null
        continue
    fi

    start_w=0
    start=$(await "$wid" "$name" start 3) || problems="$problems not placed as wanted at the start;"
    start_x=$(echo "$start" | cut -d, -f1)
    start_y=$(echo "$start" | cut -d, -f2)
    start_w=$(echo "$start" | cut -d, -f3)
    start_h=$(echo "$start" | cut -d, -f4)
    after=-
    # Where the window is to be saved: where it is at the end (or where it was
    # saved, when it must not have moved).
    case "$name" in
        fits | late | small*) keep_place="$saved_x,$saved_y" ;;
        *) keep_place= ;;
    esac

    if [ "$name" = corner ] || [ "$name" = fits ] || [ "$name" = late ] || [ "$name" = moved ]; then
        # At 100 % the 752 x 480 editor fills the window but for JUCE's one-pixel
        # border. The size button's centre is 22, 20 units left of and above the
        # editor's bottom-right corner; the open menu's bottom row (200 %) 80, 28:
        # clicked once the menu shows there.
        row_x=$((start_w - 81)) row_y=$((start_h - 29))
        before=$(pixel "$wid" $row_x $row_y)
        xdotool mousemove --window "$wid" $((start_w - 23)) $((start_h - 21)) click 1
        await_change "$wid" $row_x $row_y "$before"
        xdotool mousemove --window "$wid" $row_x $row_y click 1
        if [ "$name" = moved ]; then
            tries=0
            while [ "$(info "$wid" Width)" -le "$start_w" ] && [ $tries -lt 100 ]; do sleep 0.05; tries=$((tries + 1)); done
            sleep 0.3
            wmctrl -i -r "$wid" -e "0,$move_x,$move_y,-1,-1"
            # Held for eight looks (a second or more): long enough for any answer
            # to the move to show.
            after=$(await "$wid" "$name" after 8) || problems="$problems not kept where it was moved;"
        else
            after=$(await "$wid" "$name" after 3) || problems="$problems not placed as wanted at 200 %;"
        fi
    fi

    # Where a window manager draws a frame, its title bar must stay in reach.
    frame=$(frame_corner "$wid" outer)
    fx=${frame% *}
    fy=${frame#* }
    if [ "$fx" -lt 0 ] || [ "$fy" -lt 0 ]; then problems="$problems the frame's top is off the screen;"; fi

    # For a person to look at, as the UI tests do.
    if [ -n "${BRASHIVORE_UI_SNAPSHOT_DIR:-}" ]; then
        mkdir -p "$BRASHIVORE_UI_SNAPSHOT_DIR"
        import -window root "$BRASHIVORE_UI_SNAPSHOT_DIR/standalone-window-$wm-$name.png"
    fi

    # Closed as with Ctrl+C in a terminal: JUCE quits and saves the window's place.
    [ -n "$keep_place" ] || keep_place=$(geometry "$wid" | cut -d' ' -f1,2 | tr ' ' ',')
    kill -INT $app
    tries=0
    while kill -0 $app 2>/dev/null && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
    kill $app 2>/dev/null
    wait $app 2>/dev/null
    saved=$(saved_place "$name")
    [ "$saved" = "$keep_place" ] || problems="$problems saved $saved, not $keep_place;"

    if [ -n "$problems" ]; then
        echo "$wm $name start=$start after=$after frame=$fx,$fy saved=$saved FAIL:$problems"
        failed=1
    else
        echo "$wm $name start=$start after=$after frame=$fx,$fy saved=$saved"
    fi
done
exit $failed

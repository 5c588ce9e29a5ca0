# Shared helpers of the desktop e2e scripts: a private Xvfb, the program's window, screenshots
# read pixel by pixel, pointer gestures in screen points, and a tally of passed and failed checks.
# A script sets E2E_NAME, sources this file and calls e2e_setup "$@" first; cleanup runs on exit.
# shellcheck shell=bash

SCREEN_W=800
SCREEN_H=1000
# The window's title: the document's name, then the program's.
WINDOW_TITLE="Vorlane Pixel Artwork"
# Window pixels per point while the window has its default size.
SCALE=2

PASSED=0
FAILED=0
XVFB_PID=""
PROGRAM_PID=""
WINDOW=""
WIN_X=0
WIN_Y=0
SHOT_COUNT=0
CURRENT_RGB=""

say() { printf '%s\n' "$*"; }

pass() {
    PASSED=$((PASSED + 1))
    say "  ok: $1"
}

fail() {
    FAILED=$((FAILED + 1))
    say "  FAILED: $1"
}

# check DESCRIPTION COMMAND...: runs the command; it prints its own reason when it fails.
check() {
    local description=$1
    shift
    if "$@"; then
        pass "$description"
    else
        fail "$description"
    fi
}

finish() {
    printf '%s: %d passed, %d failed\n' "$E2E_NAME" "$PASSED" "$FAILED"
    [ "$FAILED" -eq 0 ]
}

# Stops whatever is still running that this script started, then removes the work folder.
e2e_cleanup() {
    if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
        kill "$PROGRAM_PID" 2>/dev/null
        wait "$PROGRAM_PID" 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    if [ -n "${WORK:-}" ]; then
        chmod -R u+w "$WORK" 2>/dev/null  # a test may have made a folder read-only
        rm -rf "$WORK"
    fi
}

# The real ImageMagick, even where PATH puts a stand-in first.
pick_convert() {
    if [ -x /usr/bin/convert ]; then
        CONVERT=/usr/bin/convert
    else
        CONVERT=$(command -v convert)
    fi
}

# e2e_setup VORLANE: checks the tools, makes the work and screenshot folders, starts Xvfb.
e2e_setup() {
    VORLANE=${1:-}
    if [ -z "$VORLANE" ] || [ ! -x "$VORLANE" ]; then
        say "usage: bash $0 /path/to/vorlane" >&2
        exit 2
    fi
    VORLANE=$(cd "$(dirname "$VORLANE")" && pwd)/$(basename "$VORLANE")
    local tool missing=()
    for tool in Xvfb xdotool import convert xdpyinfo cc; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        say "$E2E_NAME: missing tools: ${missing[*]}" \
            "(Debian packages xvfb xdotool imagemagick x11-utils gcc)"
        exit 1
    fi
    pick_convert
    WORK=$(mktemp -d "/tmp/$E2E_NAME.XXXXXX")
    # The program keeps its artworks in the data folder (and kept one in the state folder before):
    # scratch ones, never the user's.
    export XDG_STATE_HOME="$WORK/state" XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config"
    # Copies (Ctrl+E) go to the pictures folder that the user's folders file names.
    PICTURES="$WORK/pictures"
    mkdir -p "$XDG_CONFIG_HOME" "$PICTURES"
    echo "XDG_PICTURES_DIR=\"$PICTURES\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
    SHOTS=${E2E_SHOTS:-/tmp/vorlane-e2e}
    mkdir -p "$SHOTS"
    rm -f "$SHOTS/$E2E_NAME"-*.png
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
    start_xvfb
}

# Starts Xvfb on the first display number from 95 on that is free and answers.
start_xvfb() {
    local number
    for number in $(seq 95 160); do
        if [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; then
            continue
        fi
        # A white root, so that the window's own black bars stand out from the screen around it.
        Xvfb ":$number" -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -wr -nolisten tcp \
            >"$WORK/xvfb.log" 2>&1 &
        XVFB_PID=$!
        for _ in $(seq 1 100); do
            if ! kill -0 "$XVFB_PID" 2>/dev/null; then
                break  # the number was taken after all: try the next one
            fi
            if xdpyinfo -display ":$number" >/dev/null 2>&1; then
                export DISPLAY=":$number"
                say "$E2E_NAME: Xvfb on $DISPLAY"
                return 0
            fi
            sleep 0.1
        done
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    done
    say "$E2E_NAME: could not start Xvfb on any display from :95 to :160"
    exit 1
}

# start_program [ARGUMENT...]: starts vorlane (as the user RUN_AS names, when set: a command
# prefix such as setpriv) and waits (10 s at most) until its window is mapped and shows its first
# frame. Sets PROGRAM_PID, WINDOW, WIN_X, WIN_Y, WIN_W, WIN_H.
start_program() {
    ${RUN_AS[@]+"${RUN_AS[@]}"} "$VORLANE" "$@" >"$WORK/program.out" 2>"$WORK/program.err" &
    PROGRAM_PID=$!
    # This program's window, also while another one of it is open.
    WINDOW=$(timeout 10 xdotool search --sync --all --onlyvisible --pid "$PROGRAM_PID" \
        --name "$WINDOW_TITLE\$" | head -n 1)
    if [ -z "$WINDOW" ]; then
        say "    no window titled '$WINDOW_TITLE' appeared within 10 s"
        say "    program stderr: $(cat "$WORK/program.err")"
        return 1
    fi
    read_geometry || return 1
    # The first frame: the top left corner of the screen is the grey background.
    wait_for_pixel 0 0 "128 128 128" 10 first-frame
}

# Reads the window's position on the screen and its size (WIN_W and WIN_H serve the scripts).
read_geometry() {
    local key value x="" y="" width="" height=""
    while IFS='=' read -r key value; do
        case $key in
            X) x=$value ;;
            Y) y=$value ;;
            WIDTH) width=$value ;;
            HEIGHT) height=$value ;;
        esac
    done < <(xdotool getwindowgeometry --shell "$WINDOW")
    if [ -z "$x" ] || [ -z "$y" ] || [ -z "$width" ] || [ -z "$height" ]; then
        say "    xdotool could not read the window's geometry"
        return 1
    fi
    WIN_X=$x
    WIN_Y=$y
    # shellcheck disable=SC2034
    WIN_W=$width
    # shellcheck disable=SC2034
    WIN_H=$height
}

# grab: a screenshot of the whole screen as raw RGB bytes; pixel() reads it from now on.
grab() {
    CURRENT_RGB="$WORK/current.rgb"
    import -window root -depth 8 "rgb:$CURRENT_RGB"
}

# keep NAME: keeps the last screenshot as $SHOTS/$E2E_NAME-NN-NAME.png for people to look at.
keep() {
    SHOT_COUNT=$((SHOT_COUNT + 1))
    LAST_SHOT=$(printf '%s/%s-%02d-%s.png' "$SHOTS" "$E2E_NAME" "$SHOT_COUNT" "$1")
    "$CONVERT" -size "${SCREEN_W}x$SCREEN_H" -depth 8 "rgb:$CURRENT_RGB" "$LAST_SHOT"
}

# shot NAME: a screenshot, kept.
shot() {
    grab && keep "$1"
}

# pixel X Y: "R G B" of window pixel (X, Y) in the last screenshot (X, Y may lie outside the
# window; then it is the screen around it).
pixel() {
    local x=$((WIN_X + $1)) y=$((WIN_Y + $2))
    if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ "$x" -ge "$SCREEN_W" ] ||
        [ "$y" -ge "$SCREEN_H" ]; then
        echo "off-screen"
        return
    fi
    od -An -tu1 -j $(((y * SCREEN_W + x) * 3)) -N3 "$CURRENT_RGB" | xargs
}

# expect_pixel X Y "R G B" [WHAT]: window pixel (X, Y) of the last screenshot has that colour.
expect_pixel() {
    local got
    got=$(pixel "$1" "$2")
    if [ "$got" != "$3" ]; then
        say "    window pixel ($1, $2)${4:+ ($4)}: expected ($3), got ($got) — see $LAST_SHOT"
        return 1
    fi
}

# expect_pixels "R G B" WHAT X Y [X Y ...]: all the listed window pixels have that colour.
expect_pixels() {
    local colour=$1 what=$2 ok=0
    shift 2
    while [ $# -ge 2 ]; do
        expect_pixel "$1" "$2" "$colour" "$what" || ok=1
        shift 2
    done
    return $ok
}

# wait_for_pixel X Y "R G B" SECONDS NAME: takes screenshots until window pixel (X, Y) has that
# colour and keeps the last one as NAME; fails after SECONDS.
wait_for_pixel() {
    local deadline=$((SECONDS + $4))
    while :; do
        grab || return 1
        if [ "$(pixel "$1" "$2")" = "$3" ] || [ $SECONDS -ge "$deadline" ]; then
            break
        fi
        sleep 0.05
    done
    keep "$5"
    expect_pixel "$1" "$2" "$3" "after waiting up to $4 s"
}

# nonblack_fraction X Y W H: fraction (0…1) of the window pixels in that rectangle of the last
# screenshot that are not black.
nonblack_fraction() {
    "$CONVERT" "$LAST_SHOT" -crop "${3}x${4}+$((WIN_X + $1))+$((WIN_Y + $2))" +repage \
        -colorspace gray -threshold 1% -format '%[fx:mean]' info:
}

# Pointer gestures in screen points (the window at its default size).
point_x() { echo $((WIN_X + $1 * SCALE)); }
point_y() { echo $((WIN_Y + $1 * SCALE)); }

move_to() { xdotool mousemove "$(point_x "$1")" "$(point_y "$2")"; }

# drag BUTTON X1 Y1 X2 Y2 [STEPS]: press BUTTON at point (X1, Y1), move in STEPS even steps to
# (X2, Y2), release there.
drag() {
    local button=$1 x1=$2 y1=$3 x2=$4 y2=$5 steps=${6:-10} i
    move_to "$x1" "$y1"
    xdotool mousedown "$button"
    for i in $(seq 1 "$steps"); do
        move_to $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps))
    done
    xdotool mouseup "$button"
}

# tap X Y: a left click at point (X, Y).
tap() {
    move_to "$1" "$2"
    xdotool click 1
}

# Toolbar item N (1 brush … 5 back, 7 eyedropper, 8 palette): centre in points.
item_x() {
    case $1 in
        7) echo 254 ;;
        8) echo 294 ;;
        *) echo $((6 + 40 * ($1 - 1) + 20)) ;;
    esac
}
ITEM_Y=465

tap_item() { tap "$(item_x "$1")" "$ITEM_Y"; }

# Processor time (user + system, in clock ticks) the process has used so far.
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat") || return 1
    # Fields after the command name: state is the 1st, utime the 12th, stime the 13th.
    echo "${stat##*) }" | awk '{ print $12 + $13 }'
}

# Times the process's main thread has gone to sleep waiting (voluntary context switches).
wakeups() {
    awk '/^voluntary_ctxt_switches:/ { print $2 }' "/proc/$1/status"
}

# expect_idle: over 2 s without input the program neither computes (a tick or two of processor
# time at most) nor wakes up again and again (a frame timer left running would wake it ~120
# times): it blocks waiting for the next event.
expect_idle() {
    local ticks wakes
    ticks=$(cpu_ticks "$PROGRAM_PID") || return 1
    wakes=$(wakeups "$PROGRAM_PID") || return 1
    sleep 2
    ticks=$(($(cpu_ticks "$PROGRAM_PID") - ticks)) || return 1
    wakes=$(($(wakeups "$PROGRAM_PID") - wakes)) || return 1
    if [ "$ticks" -gt 2 ] || [ "$wakes" -gt 5 ]; then
        say "    in 2 idle seconds the program used $ticks clock ticks of processor time and" \
            "woke up $wakes times; expected at most 2 and 5"
        return 1
    fi
}

# Asks the window to close the way a window manager's close button does (WM_DELETE_WINDOW);
# xdotool of Debian 12 can only destroy a window, which is not how a user closes one.
close_window() {
    if [ ! -x "$WORK/wm_close" ]; then
        cat >"$WORK/wm_close.c" <<'EOF'
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "wm_close: cannot open the display\n");
        return 1;
    }
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window)strtoul(argv[1], NULL, 0);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return 0;
}
EOF
        if ! cc -o "$WORK/wm_close" "$WORK/wm_close.c" -lX11 2>"$WORK/wm_close.log"; then
            say "    cannot build the close helper: $(cat "$WORK/wm_close.log")"
            return 1
        fi
    fi
    "$WORK/wm_close" "$WINDOW"
}

# expect_exit SECONDS STATUS: the program ends within SECONDS with exit status STATUS.
expect_exit() {
    local deadline=$((SECONDS + $1)) status
    while kill -0 "$PROGRAM_PID" 2>/dev/null && [ $SECONDS -lt "$deadline" ]; do
        sleep 0.05
    done
    if kill -0 "$PROGRAM_PID" 2>/dev/null; then
        say "    the program still runs $1 s after its window was closed"
        return 1
    fi
    wait "$PROGRAM_PID"
    status=$?
    PROGRAM_PID=""
    if [ "$status" -ne "$2" ]; then
        say "    the program exited with status $status, expected $2;" \
            "stderr: $(cat "$WORK/program.err")"
        return 1
    fi
}

#!/usr/bin/env bash
# The desktop window under Xvfb soaked with random input: pointer moves, left and right drags,
# clicks, the wheel, keys and window resizes. Afterwards the program is alive and answers, shows
# its screen, holds about as much memory as after the first tenth of the events and uses no
# processor time.
#   SOAK_EVENTS=N SOAK_SEED=S bash tests/e2e/soak_e2e.sh /path/to/vorlane
# (N random events, 1000 by default; S seeds them, so a failure replays.)
set -u
E2E_NAME=soak_e2e
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

EVENTS=${SOAK_EVENTS:-1000}
RANDOM=${SOAK_SEED:-14}
BLACK="0 0 0"
# The palette's colour at point (45, 275), window pixel (90, 550), where the colour picker shows it.
PALETTE="241 178 2"
# Events sent by one xdotool process. Clicks are a press and a release: xdotool's `click` waits
# 100 ms after each, and `key` 12 ms unless told otherwise.
CHUNK=200
# The program's keys and others; not Ctrl+Q or Ctrl+W, which end it, nor Ctrl+E, whose copy would
# go to the pictures folder.
KEYS=(Escape Return space BackSpace Delete Tab z y n b e f i l o p t d g u 1 2 3 4 5 7 8 0 plus
      minus equal Left Right Up Down Home End F1 ctrl+z ctrl+y ctrl+s ctrl+o ctrl+n shift+a)

# Whatever the program may write (documents, settings) stays in the work folder.
export XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="$WORK/state" \
    XDG_CACHE_HOME="$WORK/cache"

# glibc keeps what a thread's own arena freed, and buffers below its moving mmap threshold (it
# rises to the largest window's buffers once they are freed): one arena and a fixed threshold
# make the resident size show what the program holds, not what the allocator keeps for later.
export MALLOC_ARENA_MAX=1 MALLOC_MMAP_THRESHOLD_=131072

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$PROGRAM_PID/status"; }

if ! start_program; then
    fail "the window opens and shows its first frame"
    finish
    exit 1
fi

# The window's size as last asked for, to aim the pointer; the pointer also strays a little
# outside it.
W=640
H=960
COMMANDS=()

# A random pointer position in X and Y. No command substitution here or below: a subshell would
# fork for every number and draw it from a random sequence of its own, so that a seed would not
# replay.
random_point() {
    X=$((WIN_X - 20 + RANDOM % (W + 40)))
    Y=$((WIN_Y - 20 + RANDOM % (H + 40)))
}

# One random event, as xdotool commands appended to COMMANDS.
add_event() {
    local kind=$((RANDOM % 100)) button steps i
    random_point
    if [ $kind -lt 30 ]; then
        COMMANDS+=(mousemove "$X" "$Y")
    elif [ $kind -lt 52 ]; then
        # A drag: the left button paints, the right one pans.
        button=$((kind < 44 ? 1 : 3))
        steps=$((1 + RANDOM % 6))
        COMMANDS+=(mousemove "$X" "$Y" mousedown "$button")
        for ((i = 0; i < steps; i++)); do
            random_point
            COMMANDS+=(mousemove "$X" "$Y")
        done
        COMMANDS+=(mouseup "$button")
    elif [ $kind -lt 72 ]; then
        # Clicks, half of them along the toolbar and the option buttons' row.
        if [ $((RANDOM % 2)) -eq 0 ]; then
            Y=$((WIN_Y + H * (80 + RANDOM % 20) / 100))
        fi
        COMMANDS+=(mousemove "$X" "$Y")
        COMMANDS+=(mousedown 1 mouseup 1)
    elif [ $kind -lt 84 ]; then
        button=$((4 + RANDOM % 2))
        COMMANDS+=(mousedown "$button" mouseup "$button")
    elif [ $kind -lt 97 ]; then
        COMMANDS+=(key --delay 0 "${KEYS[RANDOM % ${#KEYS[@]}]}")
    else
        W=$((160 + RANDOM % 640))  # the warm-up's first size is the largest
        H=$((160 + RANDOM % 840))
        COMMANDS+=(windowsize "$WINDOW" "$W" "$H")
    fi
}

# soak COUNT: COUNT random events, in chunks.
soak() {
    local count=$1 sent=0 n started=$SECONDS
    while [ "$sent" -lt "$count" ]; do
        COMMANDS=()
        for ((n = 0; n < CHUNK; n++)); do
            [ "$sent" -lt "$count" ] || break
            add_event
            sent=$((sent + 1))
        done
        xdotool "${COMMANDS[@]}" mouseup 1 mouseup 3 2>>"$WORK/xdotool.err"
        if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
            say "    the program died after $sent events; stderr: $(cat "$WORK/program.err")"
            return 1
        fi
        # The events the program has not read yet wait in Xlib's and SDL's queues, whose entries
        # are kept for reuse once read: without this wait the memory after the soak would measure
        # how far a busy machine let the program fall behind (11 MiB with both cores loaded),
        # not what the events left behind.
        catch_up 0.2 || return 1
    done
    say "    $sent events sent in $((SECONDS - started)) s"
}

# xdotool sends faster than the program paints: waits (60 s at most) until the program has worked
# through what it was sent and uses no processor time for QUIET seconds (half a second unless told).
catch_up() {
    local quiet=${1:-0.5} before after deadline=$((SECONDS + 60))
    after=$(cpu_ticks "$PROGRAM_PID") || return 1
    while [ $SECONDS -lt "$deadline" ]; do
        before=$after
        sleep "$quiet"
        after=$(cpu_ticks "$PROGRAM_PID") || return 1
        [ "$after" -gt "$before" ] || return 0
    done
    say "    the program was still busy 60 s after the events"
    return 1
}

# Back to the start size; an open alert is answered "Abbrechen" at its button's centre, which
# otherwise touches the artwork or picks a colour and closes the colour picker.
settle() {
    catch_up || return 1
    xdotool windowsize "$WINDOW" 640 960
    local deadline=$((SECONDS + 5))
    while read_geometry && [ "${WIN_W}x$WIN_H" != 640x960 ] && [ $SECONDS -lt "$deadline" ]; do
        sleep 0.05
    done
    if [ "${WIN_W}x$WIN_H" != 640x960 ]; then
        say "    window is ${WIN_W}x$WIN_H after resizing back, expected 640x960"
        return 1
    fi
    tap 92 295
    sleep 0.6
}

# The largest window, a first tenth of the events, then back to the start: what the program
# allocates once and keeps (buffers with room for the largest window, the alert's text, the saving
# thread) is in the figure before, and what the rest of the events leave behind is in the
# difference.
warm_up() {
    xdotool windowsize "$WINDOW" $((160 + 639)) $((160 + 839))
    sleep 0.5
    soak $((EVENTS / 10)) && settle
}
check "the program lives through a first $((EVENTS / 10)) random events" warm_up
RSS_BEFORE=$(rss_kib)
say "$E2E_NAME: $EVENTS events, seed ${SOAK_SEED:-14}; VmRSS before: $RSS_BEFORE KiB"
check "the program lives through $EVENTS random events" soak "$EVENTS"
check "the window takes its start size back" settle

shows_the_screen() {
    shot after-soak
    # The black toolbar along the bottom, its flexible space empty, and icons in the item slots.
    expect_pixels "$BLACK" "toolbar" 420 900 480 930 420 959 0 930 639 930 || return 1
    local fraction
    fraction=$(nonblack_fraction 12 900 80 60)
    if ! awk -v f="$fraction" 'BEGIN { exit !(f > 0.02 && f < 0.9) }'; then
        say "    the brush item's slot is $fraction non-black; expected its icon — see $LAST_SHOT"
        return 1
    fi
}
check "a screenshot after the soak shows the screen" shows_the_screen

# The palette item opens the colour picker, which shows the palette, and closes it again.
answers() {
    tap_item 8
    wait_for_pixel 90 550 "$PALETTE" 5 picker-open || return 1
    tap_item 8
    sleep 0.6
}
check "the program answers: the palette item opens and closes the colour picker" answers

check "the processor use returns to 0 once the events stop" expect_idle

# The resident size after the events may differ from before by what the window's history leaves:
# measured over repeated runs of 20,000 events, the anonymous memory ends up to 4 MiB apart with no
# leak (LeakSanitizer finds none in the program), as buffers of earlier window sizes are kept or
# given back. A leak of 320 bytes or more an event still shows.
MEMORY_SLACK_KIB=$((6 * 1024))
memory_kept() {
    local after
    after=$(rss_kib)
    say "    VmRSS before: $RSS_BEFORE KiB, after: $after KiB"
    if [ "$after" -gt $((RSS_BEFORE + MEMORY_SLACK_KIB)) ]; then
        say "    the program holds $((after - RSS_BEFORE)) KiB more than before the events"
        return 1
    fi
}
check "the memory after the soak is within $((MEMORY_SLACK_KIB / 1024)) MiB of before" memory_kept

closes() {
    close_window || return 1
    expect_exit 5 0
}
check "closing the window ends the program with status 0" closes

finish

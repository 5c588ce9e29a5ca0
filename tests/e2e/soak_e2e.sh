#!/usr/bin/env bash
# The desktop window under Xvfb soaked with random input: pointer moves, left and right drags,
# clicks, the wheel, keys and window resizes. Afterwards the program is alive and answers, shows
# its screen, holds no more memory than before and uses no processor time.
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
KEYS=(Escape Return space BackSpace Delete Tab z y n b e f l p u 1 2 3 4 5 7 8 0 plus minus
      equal Left Right Up Down Home End F1 ctrl+z ctrl+y ctrl+s ctrl+o ctrl+n shift+a)

# Whatever the program may write (documents, settings) stays in the work folder.
export XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="$WORK/state" \
    XDG_CACHE_HOME="$WORK/cache"

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$PROGRAM_PID/status"; }

if ! start_program; then
    fail "the window opens and shows its first frame"
    finish
    exit 1
fi
RSS_BEFORE=$(rss_kib)
say "$E2E_NAME: $EVENTS events, seed ${SOAK_SEED:-14}; VmRSS before: $RSS_BEFORE KiB"

# The window's size as last asked for, to aim the pointer; the pointer also strays a little
# outside it.
W=640
H=960
COMMANDS=()
SENT=0

random_x() { echo $((WIN_X - 20 + RANDOM % (W + 40))); }
random_y() { echo $((WIN_Y - 20 + RANDOM % (H + 40))); }

# One random event, as xdotool commands appended to COMMANDS.
add_event() {
    local kind=$((RANDOM % 100)) button steps i
    if [ $kind -lt 30 ]; then
        COMMANDS+=(mousemove "$(random_x)" "$(random_y)")
    elif [ $kind -lt 52 ]; then
        # A drag: the left button paints, the right one pans.
        button=$((kind < 44 ? 1 : 3))
        steps=$((1 + RANDOM % 6))
        COMMANDS+=(mousemove "$(random_x)" "$(random_y)" mousedown "$button")
        for i in $(seq 1 "$steps"); do
            COMMANDS+=(mousemove "$(random_x)" "$(random_y)")
        done
        COMMANDS+=(mouseup "$button")
    elif [ $kind -lt 72 ]; then
        # Clicks, half of them along the toolbar and the option buttons' row.
        if [ $((RANDOM % 2)) -eq 0 ]; then
            COMMANDS+=(mousemove "$(random_x)" "$((WIN_Y + H * (80 + RANDOM % 20) / 100))")
        else
            COMMANDS+=(mousemove "$(random_x)" "$(random_y)")
        fi
        COMMANDS+=(mousedown 1 mouseup 1)
    elif [ $kind -lt 84 ]; then
        button=$((4 + RANDOM % 2))
        COMMANDS+=(mousedown "$button" mouseup "$button")
    elif [ $kind -lt 97 ]; then
        COMMANDS+=(key --delay 0 "${KEYS[RANDOM % ${#KEYS[@]}]}")
    else
        W=$((160 + RANDOM % 640))
        H=$((160 + RANDOM % 840))
        COMMANDS+=(windowsize "$WINDOW" "$W" "$H")
    fi
}

soak() {
    local n
    while [ "$SENT" -lt "$EVENTS" ]; do
        COMMANDS=()
        for n in $(seq 1 "$CHUNK"); do
            [ "$SENT" -lt "$EVENTS" ] || break
            add_event
            SENT=$((SENT + 1))
        done
        xdotool "${COMMANDS[@]}" mouseup 1 mouseup 3 2>>"$WORK/xdotool.err"
        if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
            say "    the program died after $SENT events; stderr: $(cat "$WORK/program.err")"
            return 1
        fi
    done
}
check "the program lives through $EVENTS random events" soak

# Back to the start size; an open alert is answered "Abbrechen" at its button's centre, which
# otherwise touches the artwork or picks a colour and closes the colour picker.
settle() {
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

memory_kept() {
    local after
    after=$(rss_kib)
    say "    VmRSS before: $RSS_BEFORE KiB, after: $after KiB"
    if [ "$after" -gt $((RSS_BEFORE + 1024)) ]; then
        say "    the program holds $((after - RSS_BEFORE)) KiB more than before the events"
        return 1
    fi
}
check "the memory after the soak is within 1 MiB of before" memory_kept

closes() {
    close_window || return 1
    expect_exit 5 0
}
check "closing the window ends the program with status 0" closes

finish

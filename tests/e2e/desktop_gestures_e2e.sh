#!/usr/bin/env bash
# The desktop window under Xvfb driven like a user: a left-button stroke paints, the wheel zooms
# about the pointer, a right-button drag pans, and the new-artwork question is answered
# "Abbrechen", then "Ja".
#   bash tests/e2e/desktop_gestures_e2e.sh /path/to/vorlane     (screenshots in $E2E_SHOTS)
set -u
E2E_NAME=desktop_gestures_e2e
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

GREY="128 128 128"
CANVAS="85 85 85"
RED="238 0 22"

# Window pixel at the centre of cell (COL, ROW) in the start view (zoom 7 from point (20, 15)).
cell_x() { echo $((2 * (20 + 7 * $1) + 7)); }
cell_y() { echo $((2 * (15 + 7 * $1) + 7)); }

# wait_for_change X Y "R G B" SECONDS NAME: takes screenshots until window pixel (X, Y) is no
# longer that colour and keeps the last one as NAME; fails after SECONDS.
wait_for_change() {
    local deadline=$((SECONDS + $4))
    while :; do
        grab || return 1
        [ "$(pixel "$1" "$2")" != "$3" ] && break
        if [ $SECONDS -ge "$deadline" ]; then
            keep "$5"
            say "    window pixel ($1, $2) stayed ($3) for $4 s — see $LAST_SHOT"
            return 1
        fi
        sleep 0.05
    done
    keep "$5"
}

# wait_for_light X Y SECONDS NAME: takes screenshots until window pixel (X, Y) is light (every
# channel at least 200) and keeps the last one as NAME; fails after SECONDS.
wait_for_light() {
    local deadline=$((SECONDS + $3))
    while :; do
        grab || return 1
        is_light "$1" "$2" && break
        if [ $SECONDS -ge "$deadline" ]; then
            keep "$4"
            say "    window pixel ($1, $2) is ($(pixel "$1" "$2")), not light, after $3 s —" \
                "see $LAST_SHOT"
            return 1
        fi
        sleep 0.05
    done
    keep "$4"
}

is_light() {
    local r g b
    read -r r g b <<<"$(pixel "$1" "$2")"
    [ "${r:-0}" -ge 200 ] && [ "${g:-0}" -ge 200 ] && [ "${b:-0}" -ge 200 ]
}

if ! start_program; then
    fail "the window opens and shows its first frame"
    finish
    exit 1
fi
pass "the window opens and shows its first frame"

# A stroke along row 12 from point (60, 100) to (260, 100): cells 5 to 34 of that row.
stroke_paints() {
    drag 1 60 100 260 100 10
    wait_for_pixel "$(cell_x 34)" "$(cell_y 12)" "$RED" 5 stroke || return 1
    local col ok=0
    for col in 5 6 12 20 27 33 34; do
        expect_pixel "$(cell_x "$col")" "$(cell_y 12)" "$RED" "cell ($col, 12) on the stroke" ||
            ok=1
    done
    expect_pixels "$CANVAS" "cell off the stroke" "$(cell_x 4)" "$(cell_y 12)" \
        "$(cell_x 35)" "$(cell_y 12)" "$(cell_x 20)" "$(cell_y 11)" "$(cell_x 20)" "$(cell_y 13)" ||
        ok=1
    return $ok
}
check "a left-button drag paints the cells under it red (238, 0, 22)" stroke_paints

# A right-button drag from the grey margin, point (10, 225), by (+30, +20) points moves the
# artwork exactly as far: its top left corner from (20, 15) to (50, 35), pixels (100, 70).
right_drag_pans() {
    drag 3 10 225 40 245 10
    # Pixel 99 turns grey only once the edge has arrived; on the way it stays canvas.
    wait_for_pixel 99 490 "$GREY" 5 pan || return 1
    expect_pixels "$GREY" "left of the moved left edge" 99 490 99 300 || return 1
    expect_pixels "$CANVAS" "inside the moved edges" 100 300 320 70 || return 1
    expect_pixels "$GREY" "above the moved top edge" 320 69 500 69 || return 1
    # Its right edge, point 330, now lies beyond the window's right edge.
    expect_pixel 639 490 "$CANVAS" "the window's right column" || return 1
    # The stroke moved with the artwork and left nothing behind.
    expect_pixel $(($(cell_x 20) + 60)) $(($(cell_y 12) + 40)) "$RED" "moved stroke" || return 1
    expect_pixel "$(cell_x 20)" "$(cell_y 12)" "$CANVAS" "where the stroke was"
}
check "a right-button drag on the grey background moves the artwork with the pointer" \
    right_drag_pans

# The wheel zooms about the pointer, at point (193, 122) on the stroke: one notch up makes the
# zoom 7 x 1.25 = 8.75 and keeps that point where it is, so the left edge moves from point 50 to
# 193 - 143 x 1.25 = 14.25 and the top edge from 35 to 122 - 87 x 1.25 = 13.25. One notch down
# brings the zoom and the edges back exactly.
wheel_zooms() {
    move_to 193 122
    xdotool click 4
    wait_for_pixel 80 490 "$CANVAS" 5 wheel-in || return 1
    expect_pixels "$GREY" "beyond the zoomed-in edges (points 13.5 and 12.5)" 27 490 300 25 ||
        return 1
    expect_pixels "$CANVAS" "within the zoomed-in edges (points 15 and 14)" 30 490 300 28 ||
        return 1
    # Row 12 now runs from point 122 - 0.43 x 8.75 = 118.3 to 127.0: red at the pointer and
    # just inside both ends of the row, canvas just outside.
    expect_pixels "$RED" "the stroke under the pointer" 386 244 386 238 386 252 || return 1
    expect_pixels "$CANVAS" "beside the zoomed stroke" 386 234 386 256 || return 1
    xdotool click 5
    wait_for_pixel 99 490 "$GREY" 5 wheel-out || return 1
    expect_pixels "$CANVAS" "inside the edges again" 100 490 320 70 || return 1
    expect_pixel 320 69 "$GREY" "above the top edge again" || return 1
    expect_pixel $(($(cell_x 20) + 60)) $(($(cell_y 12) + 40)) "$RED" "the stroke, back"
}
check "the wheel zooms in and out by 1.25 about the point under the pointer" wheel_zooms

# Rubber item, then the "new artwork" option button at point (200, 400) once it shows.
open_new_artwork_alert() {
    grab || return 1
    local under
    under=$(pixel 400 800)
    tap_item 2
    wait_for_change 400 800 "$under" 5 "$1-options-appear" || return 1
    sleep 0.3  # the options' 0.25 s transition
    shot "$1-options"
    tap 200 400
    # The alert's panel (25, 163, 270, 154) dims the screen behind it; its inside is light.
    wait_for_light 320 400 5 "$1-alert" || return 1
    light_panel
}

# Light pixels across the panel, in its margins and between its lines of text: points
# (30, 168), (290, 168), (160, 168), (30, 268), (290, 268); the grey margin outside it dimmed.
light_panel() {
    local xy x y r g b ok=0
    read -r r g b <<<"$(pixel 20 200)"
    if [ "$r" -ge 128 ] || [ "$r" -ne "$g" ] || [ "$g" -ne "$b" ]; then
        say "    the grey margin at window pixel (20, 200) is ($r $g $b) behind the alert;" \
            "expected a darker grey"
        ok=1
    fi
    for xy in "60 336" "580 336" "320 336" "60 536" "580 536"; do
        read -r x y <<<"$xy"
        if ! is_light "$x" "$y"; then
            say "    window pixel ($x, $y) inside the alert panel is ($(pixel "$x" "$y")):" \
                "not light"
            ok=1
        fi
    done
    return $ok
}

cancel_keeps_artwork() {
    open_new_artwork_alert cancel || return 1
    tap 92 295  # "Abbrechen", the left half of the button row
    wait_for_pixel 320 400 "$CANVAS" 5 cancelled || return 1
    # The stroke is still where the wheel left it.
    expect_pixel 387 247 "$RED" "the stroke after Abbrechen"
}
check "the rubber's new-artwork button asks; Abbrechen keeps the artwork" cancel_keeps_artwork

yes_clears_artwork() {
    open_new_artwork_alert yes || return 1
    tap 227 295  # "Ja", the right half
    # The start view again: the artwork's left edge at point 20, the stroke gone.
    wait_for_pixel 40 450 "$CANVAS" 5 cleared || return 1
    expect_pixel 39 450 "$GREY" "left of the start view's artwork" || return 1
    local col ok=0
    for col in 5 20 34; do
        expect_pixel "$(cell_x "$col")" "$(cell_y 12)" "$CANVAS" "cell ($col, 12) cleared" || ok=1
    done
    expect_pixel 387 247 "$CANVAS" "where the stroke was before" || ok=1
    return $ok
}
check "answering Ja clears the artwork and restores the start view" yes_clears_artwork

# The transitions of the option buttons have ended long since: no frame timer is left running.
check "after the gestures and transitions the program is idle again" expect_idle

closes() {
    close_window || return 1
    expect_exit 5 0
}
check "closing the window ends the program with status 0" closes

finish

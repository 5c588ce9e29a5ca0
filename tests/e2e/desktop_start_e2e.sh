#!/usr/bin/env bash
# The desktop window under Xvfb: its start picture, idle behaviour, letterboxing when resized,
# the refusal to run without a display, and closing.
#   bash tests/e2e/desktop_start_e2e.sh /path/to/vorlane     (screenshots in $E2E_SHOTS)
set -u
E2E_NAME=desktop_start_e2e
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

GREY="128 128 128"
CANVAS="85 85 85"
BLACK="0 0 0"
RED="238 0 22"
WHITE="255 255 255"

if ! start_program; then
    fail "the window opens and shows its first frame"
    finish
    exit 1
fi
pass "the window opens and shows its first frame"

window_is_640x960() {
    if [ "$WIN_W" != 640 ] || [ "$WIN_H" != 960 ]; then
        say "    window is ${WIN_W}x$WIN_H, expected 640x960"
        return 1
    fi
}
check "the window is 640 x 960 pixels: scale 2, the largest that fits the 1000 pixel high screen" \
    window_is_640x960

shot start
# The picture fills the window exactly: grey up to every edge above the toolbar, black toolbar
# along the bottom row, and nothing of it outside the window.
picture_fills_window() {
    expect_pixels "$GREY" "screen corner" 0 0 639 0 0 899 639 899 &&
        expect_pixels "$BLACK" "toolbar corner" 0 900 639 959 &&
        expect_pixels "$WHITE" "screen outside the window" -1 0 640 0 0 -1 639 960
}
check "the picture fills the window to its edges and no further" picture_fills_window

grey_background() {
    expect_pixels "$GREY" "grey background" 20 20 620 20 320 10 10 450 630 450 320 880 \
        39 450 600 450 320 29 320 870
}
check "grey background around the artwork" grey_background

# The artwork occupies points (20, 15) to (300, 435): window pixels 40…599 and 30…869.
dark_canvas() {
    expect_pixels "$CANVAS" "artwork" 40 30 599 30 40 869 599 869 320 450 100 700 500 200
}
check "dark grey artwork at points (20, 15)-(300, 435), edges exact" dark_canvas

black_toolbar() {
    # The flexible space between item 5 and the eyedropper has no icon.
    expect_pixels "$BLACK" "toolbar" 420 900 480 930 420 959 470 959 0 930 639 930
}
check "black toolbar along the bottom 30 points" black_toolbar

# Each toolbar item's icon puts some non-black pixels into its 40 x 30-point slot.
icons_drawn() {
    local item ok=0 fraction left
    for item in 1 2 3 4 5 7 8; do
        left=$(($(item_x "$item") - 20))
        fraction=$(nonblack_fraction $((left * SCALE)) 900 80 60)
        if ! awk -v f="$fraction" 'BEGIN { exit !(f > 0.02 && f < 0.9) }'; then
            say "    toolbar item $item: $fraction of its slot is not black; expected an icon"
            ok=1
        fi
    done
    return $ok
}
check "the toolbar icons are drawn (items 1-5, 7, 8)" icons_drawn

check "the idle program waits without using the processor" expect_idle

# 400 x 400 pixels: the 2:3 picture becomes 266.7 x 400, centred, with black bars left and right.
letterboxed() {
    xdotool windowsize "$WINDOW" 400 400
    local deadline=$((SECONDS + 5))
    while read_geometry && [ "${WIN_W}x$WIN_H" != 400x400 ] && [ $SECONDS -lt "$deadline" ]; do
        sleep 0.05
    done
    if [ "${WIN_W}x$WIN_H" != 400x400 ]; then
        say "    window is ${WIN_W}x$WIN_H after the resize, expected 400x400"
        return 1
    fi
    # Before the resize this pixel was grey; the new picture puts a black bar there.
    wait_for_pixel 10 200 "$BLACK" 5 resized-400x400 || return 1
    expect_pixels "$WHITE" "screen outside the window" -1 200 400 200 || return 1
    expect_pixels "$BLACK" "side bar" 0 5 65 5 0 200 65 200 334 5 399 5 399 200 || return 1
    expect_pixels "$GREY" "top of the screen" 68 5 200 5 332 5 || return 1
    expect_pixel 200 200 "$CANVAS" "middle of the artwork" || return 1
    expect_pixel 200 390 "$BLACK" "toolbar" || return 1
    # Aspect kept: the grey row near the top spans 266 or 267 pixels of the 400.
    local x first=-1 last=-1
    for x in $(seq 60 75); do
        [ "$(pixel "$x" 5)" = "$GREY" ] && { first=$x; break; }
    done
    for x in $(seq 340 -1 325); do
        [ "$(pixel "$x" 5)" = "$GREY" ] && { last=$x; break; }
    done
    local width=$((last - first + 1))
    if [ "$first" -lt 0 ] || [ "$last" -lt 0 ] || [ "$width" -lt 266 ] || [ "$width" -gt 267 ]; then
        say "    the picture spans pixels $first…$last of the 400-wide window; expected 266 or" \
            "267 pixels centred (about 67…333)"
        return 1
    fi
}
check "a 400 x 400 window letterboxes the picture, aspect kept" letterboxed

# In the letterboxed window the pointer still lands on the cell under it: the centre of cell
# (20, 32), point (163.5, 242.5), is window pixel (66.7 + 163.5 * 5/6, 242.5 * 5/6) = (203, 202).
click_maps_to_cell() {
    xdotool mousemove $((WIN_X + 203)) $((WIN_Y + 202)) click 1
    wait_for_pixel 203 202 "$RED" 5 letterboxed-click || return 1
    # One cell (5.8 pixels) to the left and one above stay unpainted.
    expect_pixels "$CANVAS" "neighbour cell" 196 202 203 195
}
check "a click in the letterboxed window paints the cell under the pointer" click_maps_to_cell

no_display() {
    local status lines
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$VORLANE" \
        >"$WORK/nodisplay.out" 2>"$WORK/nodisplay.err"
    status=$?
    lines=$(wc -l <"$WORK/nodisplay.err")
    if [ "$status" -eq 124 ]; then
        say "    without a display the program was still running after 10 s"
        return 1
    fi
    if [ "$status" -eq 0 ] || [ "$lines" -ne 1 ] || ! grep -qi display "$WORK/nodisplay.err" ||
        [ -s "$WORK/nodisplay.out" ]; then
        say "    without a display: exit status $status, $lines stderr lines:"
        sed 's/^/      /' "$WORK/nodisplay.err" >&2
        return 1
    fi
}
check "without a display the program says so in one line and exits non-zero" no_display

closes() {
    close_window || return 1
    expect_exit 5 0
}
check "closing the window ends the program with status 0" closes

finish

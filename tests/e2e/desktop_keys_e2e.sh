#!/usr/bin/env bash
# The desktop window's keys and mouse under Xvfb: Ctrl+Z undoes a stroke, Escape and Return
# answer the new-artwork question, + zooms, a right-button drag that starts on the artwork moves
# it as far as the pointer, Ctrl+S saves, Ctrl+E exports, Ctrl+Q and Ctrl+W end the program.
#   bash tests/e2e/desktop_keys_e2e.sh /path/to/vorlane     (screenshots in $E2E_SHOTS)
set -u
E2E_NAME=desktop_keys_e2e
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

GREY="128 128 128"
CANVAS="85 85 85"
RED="238 0 22"
DOCUMENT="$WORK/keys.png"

# Window pixel at the centre of cell (COL, ROW) in the start view (zoom 7 from point (20, 15)).
cell_x() { echo $((2 * (20 + 7 * $1) + 7)); }
cell_y() { echo $((2 * (15 + 7 * $1) + 7)); }

# press KEY...: xdotool key names, typed into the program's window.
press() {
    xdotool windowfocus "$WINDOW"
    xdotool key "$@"
}

# A stroke along row 12 from point (60, 100) to (260, 100): cells 5 to 34 of that row.
paint_stroke() {
    drag 1 60 100 260 100 10
    wait_for_pixel "$(cell_x 34)" "$(cell_y 12)" "$RED" 5 "$1"
}

# The alert's panel dims the screen behind it: the grey margin turns darker.
wait_for_alert() {
    local deadline=$((SECONDS + 5))
    while :; do
        grab || return 1
        [ "$(pixel 20 200)" != "$GREY" ] && break
        if [ $SECONDS -ge "$deadline" ]; then
            keep "$1"
            say "    no alert dimmed the screen within 5 s — see $LAST_SHOT"
            return 1
        fi
        sleep 0.05
    done
    keep "$1"
}

# The rubber's row by its key, then its new-artwork button at point (200, 400).
ask_question() {
    press e
    sleep 0.4  # the row's 0.25 s transition
    tap 200 400
    wait_for_alert "$1-alert"
}

if ! start_program "$DOCUMENT"; then
    fail "the window opens and shows its first frame"
    finish
    exit 1
fi
pass "the window opens and shows its first frame"

ctrl_z_undoes() {
    paint_stroke stroke || return 1
    press ctrl+z
    wait_for_pixel "$(cell_x 34)" "$(cell_y 12)" "$CANVAS" 5 undone || return 1
    expect_pixels "$CANVAS" "cell of the undone stroke" "$(cell_x 5)" "$(cell_y 12)" \
        "$(cell_x 20)" "$(cell_y 12)"
}
check "Ctrl+Z after a stroke takes it back" ctrl_z_undoes

escape_cancels() {
    paint_stroke stroke-again || return 1
    ask_question escape || return 1
    press Escape
    wait_for_pixel 20 200 "$GREY" 5 cancelled || return 1
    expect_pixel "$(cell_x 20)" "$(cell_y 12)" "$RED" "the stroke after Escape"
}
check "Escape answers the question Abbrechen: the artwork stays" escape_cancels

return_clears() {
    ask_question return || return 1
    press Return
    wait_for_pixel "$(cell_x 20)" "$(cell_y 12)" "$CANVAS" 5 cleared || return 1
    expect_pixel 20 200 "$GREY" "the margin, no longer dimmed"
}
check "Return answers the question Ja: the artwork is cleared" return_clears

# + zooms by 1.25 about the artwork's centre (160, 225): its left edge from point 20 to
# 160 - 140 x 1.25 = -15, beyond the window; 1 brings the true size back in 0.5 s: left edge
# at point 140.
zoom_keys() {
    press plus
    wait_for_pixel 2 490 "$CANVAS" 5 zoomed-in || return 1
    press 1
    wait_for_pixel 278 490 "$GREY" 5 one-to-one || return 1
    expect_pixel 281 490 "$CANVAS" "inside the artwork at its true size"
}
check "+ zooms in one step, 1 shows the artwork at its true size" zoom_keys

# Back to the start view by the question's Ja, then a right-button drag that starts on the
# artwork, at point (100, 200), by (+30, +20): its top left corner from (20, 15) to (50, 35).
right_drag_on_artwork() {
    ask_question reset || return 1
    press Return
    wait_for_pixel 100 490 "$CANVAS" 5 start-view || return 1
    expect_pixel 39 490 "$GREY" "left of the start view's artwork" || return 1
    paint_stroke marker || return 1
    drag 3 100 200 130 220 10
    wait_for_pixel 99 490 "$GREY" 5 pan || return 1
    expect_pixels "$GREY" "left of the moved left edge" 99 490 99 300 || return 1
    expect_pixels "$CANVAS" "inside the moved edges" 100 300 320 70 || return 1
    expect_pixels "$GREY" "above the moved top edge" 320 69 500 69 || return 1
    expect_pixel $(($(cell_x 20) + 60)) $(($(cell_y 12) + 40)) "$RED" "the moved stroke"
}
check "a right-button drag starting on the artwork moves it as far as the pointer" \
    right_drag_on_artwork

# After "Ja" the open artwork is a new one of the library: Ctrl+S saves it there, Ctrl+E writes
# its x8 copy into the pictures folder.
save_and_export() {
    press ctrl+s
    local deadline=$((SECONDS + 5)) saved exported size
    while ! grep -q "saved the artwork in " "$WORK/program.err" && [ $SECONDS -lt "$deadline" ]; do
        sleep 0.05
    done
    saved=$(sed -n 's/^vorlane: saved the artwork in //p' "$WORK/program.err" | tail -n 1)
    case "$saved" in
        "$XDG_DATA_HOME"/vorlane/artworks/*.png) ;;
        *) say "    no word of a save into the library: $(cat "$WORK/program.err")"; return 1 ;;
    esac
    [ -s "$saved" ] || { say "    $saved is not there"; return 1; }
    press ctrl+e
    while ! grep -q "exported the artwork to " "$WORK/program.err" &&
        [ $SECONDS -lt "$deadline" ]; do
        sleep 0.05
    done
    exported=$(sed -n 's/^vorlane: exported the artwork to //p' "$WORK/program.err" | tail -n 1)
    case "$exported" in
        "$PICTURES"/vorlane-*-x8.png) ;;
        *) say "    no word of an export to the pictures folder: $(cat "$WORK/program.err")"
           return 1 ;;
    esac
    size=$(od -An -tu1 -j16 -N8 "$exported" 2>/dev/null |
        awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')
    [ "$size" = "320 480" ] || { say "    the export is '$size', not 320 x 480"; return 1; }
}
check "Ctrl+S saves the open artwork at once, Ctrl+E writes its x8 copy" save_and_export

ctrl_q_quits() {
    press ctrl+q
    expect_exit 5 0
}
check "Ctrl+Q ends the program with status 0" ctrl_q_quits

ctrl_w_closes() {
    start_program "$DOCUMENT" || return 1
    # The moved stroke was saved: the same document shows it again, in the start view.
    expect_pixel "$(cell_x 20)" "$(cell_y 12)" "$RED" "the stroke after the restart" || return 1
    press ctrl+w
    expect_exit 5 0
}
check "Ctrl+W closes the window, and the document kept the stroke" ctrl_w_closes

finish

#!/usr/bin/env bash
# The desktop program's library under Xvfb, each way an artwork was once lost: the document of
# earlier versions moves into the library, "Ja" leaves the previous artwork whole, a picture that
# is no document of ours (an x8 export) is never written, a second window on the same artwork
# paints a copy, a named document behind a symbolic link is saved into the link's target, and a
# read-only or replaced named file is never written: the artwork goes into the library instead.
#   bash tests/e2e/desktop_library_e2e.sh /path/to/vorlane     (screenshots in $E2E_SHOTS)
set -u
E2E_NAME=desktop_library_e2e
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

RED="238 0 22"
CANVAS="85 85 85"
LIBRARY="$XDG_DATA_HOME/vorlane/artworks"
STATE_DOCUMENT="$XDG_STATE_HOME/vorlane/artwork.png"

# Window pixel at the centre of cell (COL, ROW) in the start view (zoom 7 from point (20, 15)).
cell_x() { echo $((2 * (20 + 7 * $1) + 7)); }
cell_y() { echo $((2 * (15 + 7 * $1) + 7)); }
tap_cell() { tap $((20 + 7 * $1 + 3)) $((15 + 7 * $2 + 3)); }

# paint COL ROW: a tap on the cell, seen red on the screen.
paint() {
    tap_cell "$1" "$2"
    wait_for_pixel "$(cell_x "$1")" "$(cell_y "$2")" "$RED" 5 "painted-$1-$2"
}

# make_document FILE SCALE COL ROW: a document of this program with one red cell, written by the
# replay driver (scale 8: its enlarged export).
make_document() {
    printf 'tap %s %s\nsave %s %s\n' $((20 + 7 * $3 + 3)) $((15 + 7 * $4 + 3)) "$1" "$2" \
        >"$WORK/make.replay"
    "$VORLANE" --replay "$WORK/make.replay" || { say "    the replay could not write $1"; return 1; }
}

artworks() { find "$LIBRARY" -maxdepth 1 -name '*.png' | wc -l; }

# cell_of DOCUMENT COL ROW: "R G B" of the cell in a 40 x 60 document.
cell_of() {
    "$CONVERT" "$1" -crop "1x1+$2+$3" \
        -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:
}

# The library's artwork (there must be exactly one besides those named) whose cell is red.
library_with_red() {
    local document found=""
    for document in "$LIBRARY"/*.png; do
        [ "$(cell_of "$document" "$1" "$2")" = "$RED" ] && found=$document
    done
    echo "$found"
}

close_and_wait() {
    close_window && expect_exit 5 "${1:-0}"
}

# --- The document of earlier versions ---------------------------------------------------------

moves_in() {
    mkdir -p "$(dirname "$STATE_DOCUMENT")"
    make_document "$STATE_DOCUMENT" 1 3 3 || return 1
    start_program || return 1
    expect_pixel "$(cell_x 3)" "$(cell_y 3)" "$RED" "cell (3, 3) of the earlier document" ||
        return 1
    [ ! -e "$STATE_DOCUMENT" ] || { say "    $STATE_DOCUMENT is still there"; return 1; }
    [ "$(artworks)" -eq 1 ] || { say "    $(artworks) artworks in the library, expected 1"; return 1; }
    close_and_wait
}
check "the artwork kept before there was a library opens from the library" moves_in

# --- "Ja" ----------------------------------------------------------------------------------------

ja_keeps_the_previous_artwork() {
    local first before
    first=$(library_with_red 3 3)
    before=$(md5sum <"$first")
    start_program || return 1
    # The rubber's row, then its new-artwork button at point (200, 400), then "Ja" by Return.
    tap_item 2
    sleep 0.4
    tap 200 400
    sleep 0.5
    xdotool windowfocus "$WINDOW" key Return
    wait_for_pixel "$(cell_x 3)" "$(cell_y 3)" "$CANVAS" 5 new-artwork || return 1
    tap_item 1
    sleep 0.4
    paint 7 7 || return 1
    close_and_wait || return 1
    [ "$(artworks)" -eq 2 ] || { say "    $(artworks) artworks, expected 2"; return 1; }
    [ "$(md5sum <"$first")" = "$before" ] || { say "    the previous artwork changed"; return 1; }
    [ -n "$(library_with_red 7 7)" ] || { say "    the new artwork was not saved"; return 1; }
}
check "\"Ja\" and a stroke leave the previous artwork whole in the library" \
    ja_keeps_the_previous_artwork

# --- Pictures that are no document of ours ----------------------------------------------------

export_is_never_written() {
    local picture="$WORK/mine-x8.png" before count
    make_document "$picture" 8 2 10 || return 1
    before=$(md5sum <"$picture")
    count=$(artworks)
    start_program "$picture" || return 1
    expect_pixel "$(cell_x 2)" "$(cell_y 10)" "$RED" "cell (2, 10) of the export" || return 1
    grep -q "as a new artwork" "$WORK/program.err" ||
        { say "    no word of a new artwork: $(cat "$WORK/program.err")"; return 1; }
    # The notice over the top of the screen: its dark box at point (20, 20).
    grab && keep imported-notice
    [ "$(pixel 40 40)" != "128 128 128" ] || { say "    no notice on the screen"; return 1; }
    paint 9 9 || return 1
    close_and_wait || return 1
    [ "$(md5sum <"$picture")" = "$before" ] || { say "    the x8 export was written"; return 1; }
    [ "$(artworks)" -eq $((count + 1)) ] || { say "    no new artwork in the library"; return 1; }
    [ -n "$(library_with_red 9 9)" ] || { say "    the painting is not in the library"; return 1; }
}
check "an x8 export opens as a new artwork and is never written" export_is_never_written

# --- Two windows ---------------------------------------------------------------------------------

second_window_paints_a_copy() {
    local count first_pid first_window
    count=$(artworks)
    start_program || return 1
    first_pid=$PROGRAM_PID
    first_window=$WINDOW
    cp "$WORK/program.err" "$WORK/first.err"
    start_program || return 1
    grep -q "open in another window" "$WORK/program.err" ||
        { say "    the second window says nothing: $(cat "$WORK/program.err")"; return 1; }
    paint 11 11 || return 1
    close_and_wait || return 1
    PROGRAM_PID=$first_pid
    WINDOW=$first_window
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null
    read_geometry || return 1
    paint 12 12 || return 1
    close_and_wait || return 1
    [ "$(artworks)" -eq $((count + 1)) ] || { say "    $(artworks) artworks, expected $((count + 1))"; return 1; }
    [ -n "$(library_with_red 11 11)" ] && [ -n "$(library_with_red 12 12)" ] &&
        [ "$(library_with_red 11 11)" != "$(library_with_red 12 12)" ] ||
        { say "    the two windows' strokes are not in two artworks"; return 1; }
}
check "a second window on the same artwork paints a copy, and both are kept" \
    second_window_paints_a_copy

# --- Named documents ----------------------------------------------------------------------------

through_a_link() {
    make_document "$WORK/target.png" 1 1 1 || return 1
    ln -s "$WORK/target.png" "$WORK/link.png"
    start_program "$WORK/link.png" || return 1
    paint 13 13 || return 1
    close_and_wait || return 1
    [ -L "$WORK/link.png" ] || { say "    the link is a link no more"; return 1; }
    [ "$(cell_of "$WORK/target.png" 13 13)" = "$RED" ] ||
        { say "    the link's target was not written"; return 1; }
}
check "a named document behind a symbolic link is saved into its target" through_a_link

read_only_named() {
    local named="$WORK/read-only.png" before count
    make_document "$named" 1 1 1 || return 1
    chmod 444 "$named"
    before=$(md5sum <"$named")
    count=$(artworks)
    start_program "$named" || return 1
    paint 14 14 || return 1
    sleep 1.5
    grep -q "kept in the library" "$WORK/program.err" ||
        { say "    no word of the library: $(cat "$WORK/program.err")"; return 1; }
    close_and_wait || return 1
    [ "$(md5sum <"$named")" = "$before" ] || { say "    the read-only file was written"; return 1; }
    [ "$(artworks)" -eq $((count + 1)) ] && [ -n "$(library_with_red 14 14)" ] ||
        { say "    the painting is not in the library"; return 1; }
}
check "a read-only named document is never written: the painting goes into the library" \
    read_only_named

replaced_named() {
    local named="$WORK/replaced.png" count
    make_document "$named" 1 1 1 || return 1
    count=$(artworks)
    start_program "$named" || return 1
    # Another program writes the file while it is open.
    make_document "$WORK/other.png" 1 30 30 || return 1
    cp "$WORK/other.png" "$named.new" && mv "$named.new" "$named"
    paint 15 15 || return 1
    sleep 1.5
    close_and_wait || return 1
    [ "$(cell_of "$named" 30 30)" = "$RED" ] && [ "$(cell_of "$named" 15 15)" != "$RED" ] ||
        { say "    the other program's file was overwritten"; return 1; }
    [ "$(artworks)" -eq $((count + 1)) ] && [ -n "$(library_with_red 15 15)" ] ||
        { say "    the painting is not in the library"; return 1; }
}
check "a named document that another program replaced is never overwritten" replaced_named

# --- The display goes away -----------------------------------------------------------------------

saved_when_the_display_is_lost() {
    start_program || return 1
    paint 16 16 || return 1
    # The X server ends at once, as when a remote session drops: no close box, no signal.
    kill -9 "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null
    local deadline=$((SECONDS + 5))
    while kill -0 "$PROGRAM_PID" 2>/dev/null && [ $SECONDS -lt "$deadline" ]; do
        sleep 0.05
    done
    kill -0 "$PROGRAM_PID" 2>/dev/null && { say "    the program runs on without its display"; return 1; }
    wait "$PROGRAM_PID" 2>/dev/null
    PROGRAM_PID=""
    rm -f "/tmp/.X${DISPLAY#:}-lock" "/tmp/.X11-unix/X${DISPLAY#:}"
    start_xvfb >/dev/null
    [ -n "$(library_with_red 16 16)" ] || { say "    the tap just before is lost"; return 1; }
}
check "a tap just before the display connection breaks is saved" saved_when_the_display_is_lost

finish

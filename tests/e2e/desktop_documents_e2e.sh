#!/usr/bin/env bash
# The desktop program's documents under Xvfb: the artwork survives a restart in the library, a
# named file is opened and created, --export writes an enlarged copy without a window, kill -9
# while painting and saving never leaves a document that fails to open, and a read-only library
# folder keeps the program painting, says so once and asks before the window closes.
#   bash tests/e2e/desktop_documents_e2e.sh /path/to/vorlane     (screenshots in $E2E_SHOTS)
set -u
E2E_NAME=desktop_documents_e2e
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

CANVAS="85 85 85"
RED="238 0 22"
LIBRARY="$XDG_DATA_HOME/vorlane/artworks"

# The document of the artwork last worked on.
open_document() {
    local id
    id=$(cat "$LIBRARY/.last" 2>/dev/null)
    echo "$LIBRARY/$id.png"
}

# Window pixel at the centre of cell (COL, ROW) in the start view (zoom 7 from point (20, 15)).
cell_x() { echo $((2 * (20 + 7 * $1) + 7)); }
cell_y() { echo $((2 * (15 + 7 * $1) + 7)); }
# Point at the centre of a cell.
cell_point_x() { echo $((20 + 7 * $1 + 3)); }
cell_point_y() { echo $((15 + 7 * $1 + 3)); }

tap_cell() { tap "$(cell_point_x "$1")" "$(cell_point_y "$2")"; }

# "W H" from a PNG file's header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4,
                                             $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

# wait_for_file PATH SECONDS: until PATH exists and is not empty.
wait_for_file() {
    local deadline=$((SECONDS + $2))
    while [ ! -s "$1" ] && [ $SECONDS -lt "$deadline" ]; do
        sleep 0.05
    done
    if [ ! -s "$1" ]; then
        say "    $1 was not written within $2 s"
        return 1
    fi
}

# opens_cleanly [FILE]: the document (the library's last without FILE) opens with its exact
# colours: --export of it succeeds and says nothing.
opens_cleanly() {
    local status
    "$VORLANE" "$@" --export "$WORK/check.png" >"$WORK/check.out" 2>"$WORK/check.err"
    status=$?
    if [ "$status" -ne 0 ] || [ -s "$WORK/check.err" ]; then
        say "    the document does not open cleanly (status $status): $(cat "$WORK/check.err")"
        return 1
    fi
}

kill_program() {
    kill -9 "$PROGRAM_PID" 2>/dev/null
    wait "$PROGRAM_PID" 2>/dev/null
    PROGRAM_PID=""
}

title_is() {
    local title
    title=$(xdotool getwindowname "$WINDOW")
    if [ "$title" != "$1" ]; then
        say "    the window is titled '$title', expected '$1'"
        return 1
    fi
}

# --- The artwork of the last session --------------------------------------------------------

if ! start_program; then
    fail "the window opens and shows its first frame"
    finish
    exit 1
fi
check "the window's title is the program's" title_is "Vorlane Pixel Artwork"

no_document_before_a_change() {
    if ls "$LIBRARY"/*.png >/dev/null 2>&1; then
        say "    $(ls "$LIBRARY"/*.png) was written before anything changed"
        return 1
    fi
}
check "nothing is written before the artwork changes" no_document_before_a_change

saved_while_painting() {
    tap_cell 5 5
    wait_for_pixel "$(cell_x 5)" "$(cell_y 5)" "$RED" 5 painted-5-5 || return 1
    wait_for_file "$(open_document)" 2 || return 1
    # Killed, not closed: the document was saved as it was painted, not at the end.
    kill_program
    opens_cleanly
}
check "a tap is saved in the library within a second, while the program runs" \
    saved_while_painting

restored_after_kill() {
    start_program || return 1
    expect_pixel "$(cell_x 5)" "$(cell_y 5)" "$RED" "cell (5, 5) from the last session" &&
        expect_pixel "$(cell_x 6)" "$(cell_y 5)" "$CANVAS" "cell (6, 5), never painted"
}
check "after kill -9 and a restart the artwork is there again" restored_after_kill

saved_at_close() {
    tap_cell 6 5
    wait_for_pixel "$(cell_x 6)" "$(cell_y 5)" "$RED" 5 painted-6-5 || return 1
    close_window || return 1
    expect_exit 5 0 || return 1
    start_program || return 1
    expect_pixels "$RED" "cells (5, 5) and (6, 5)" "$(cell_x 5)" "$(cell_y 5)" \
        "$(cell_x 6)" "$(cell_y 5)"
}
check "a tap just before the window closes is there after a restart" saved_at_close
close_window && expect_exit 5 0

# A terminate, a hang-up (the terminal closed) and a quit from the keyboard end the program as
# its close box does: the tap just before is saved.
saved_at_signals() {
    local sig column=7
    for sig in TERM HUP QUIT; do
        # A job started in the background ignores SIGQUIT, and the program keeps what it inherits.
        RUN_AS=(env --default-signal=QUIT)
        start_program || return 1
        RUN_AS=()
        tap_cell "$column" 5
        wait_for_pixel "$(cell_x "$column")" "$(cell_y 5)" "$RED" 5 "painted-$column-5" || return 1
        kill -"$sig" "$PROGRAM_PID"
        if ! expect_exit 5 0; then
            say "    (after SIG$sig)"
            return 1
        fi
        column=$((column + 1))
    done
    start_program || return 1
    expect_pixels "$RED" "cells (7, 5), (8, 5) and (9, 5)" "$(cell_x 7)" "$(cell_y 5)" \
        "$(cell_x 8)" "$(cell_y 5)" "$(cell_x 9)" "$(cell_y 5)"
}
check "a tap just before SIGTERM, SIGHUP or SIGQUIT is there after a restart" saved_at_signals
close_window && expect_exit 5 0

# --- A document named on the command line ---------------------------------------------------

named_document() {
    local named="$WORK/my picture.png"
    start_program "$named" || return 1
    title_is "my picture.png - Vorlane Pixel Artwork" || return 1
    expect_pixel "$(cell_x 5)" "$(cell_y 5)" "$CANVAS" "a new artwork" || return 1
    [ ! -e "$named" ] || { say "    $named was made before a change"; return 1; }
    tap_cell 9 9
    wait_for_file "$named" 2 || return 1
    close_window && expect_exit 5 0 || return 1
    opens_cleanly "$named" || return 1
    start_program "$named" || return 1
    expect_pixel "$(cell_x 9)" "$(cell_y 9)" "$RED" "cell (9, 9) of the named document" &&
        expect_pixel "$(cell_x 5)" "$(cell_y 5)" "$CANVAS" "cell (5, 5), only in the other"
}
check "a named document is made at the first change and opened again" named_document
close_window && expect_exit 5 0

unreadable_named_document() {
    local status
    printf 'not a picture' >"$WORK/words.png"
    "$VORLANE" "$WORK/words.png" >"$WORK/words.out" 2>"$WORK/words.err"
    status=$?
    if [ "$status" -ne 1 ] || [ "$(cat "$WORK/words.err")" != \
        "vorlane: cannot open $WORK/words.png: not a PNG file" ]; then
        say "    status $status, stderr: $(cat "$WORK/words.err")"
        return 1
    fi
    [ "$(cat "$WORK/words.png")" = "not a picture" ] || { say "    the file changed"; return 1; }
}
check "a named file that is no document is refused in one line and left as it is" \
    unreadable_named_document

# --- --export -------------------------------------------------------------------------------

exports() {
    local status size
    # No display: the export opens no window.
    env -u DISPLAY "$VORLANE" --export "$WORK/out.png" >"$WORK/export.out" 2>"$WORK/export.err"
    status=$?
    size=$(png_size "$WORK/out.png")
    if [ "$status" -ne 0 ] || [ -s "$WORK/export.err" ] || [ "$size" != "320 480" ]; then
        say "    status $status, size '$size', stderr: $(cat "$WORK/export.err")"
        return 1
    fi
    # Cell (5, 5) is red in the copy: pixel (5 * 8 + 4, 5 * 8 + 4).
    local colour
    colour=$("$CONVERT" "$WORK/out.png" -crop 1x1+44+44 \
        -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:)
    [ "$colour" = "$RED" ] || { say "    pixel (44, 44) is ($colour), expected ($RED)"; return 1; }
    env -u DISPLAY "$VORLANE" "$WORK/my picture.png" --export "$WORK/small.png" \
        --export-scale 2 2>"$WORK/export.err" || return 1
    size=$(png_size "$WORK/small.png")
    [ "$size" = "80 120" ] || { say "    --export-scale 2 gave '$size'"; return 1; }
}
check "--export writes a 320 x 480 copy (80 x 120 with --export-scale 2) with no window" exports

export_without_document() {
    local status
    env -u DISPLAY "$VORLANE" "$WORK/none.png" --export "$WORK/none-out.png" 2>"$WORK/none.err"
    status=$?
    if [ "$status" -ne 1 ] || [ -e "$WORK/none-out.png" ] ||
        [ "$(wc -l <"$WORK/none.err")" -ne 1 ]; then
        say "    status $status, stderr: $(cat "$WORK/none.err")"
        return 1
    fi
}
check "--export of a document that does not exist says so and writes nothing" \
    export_without_document

# --- kill -9 while painting and saving ------------------------------------------------------

# keep_painting ROW: strokes across the artwork from that row down, one row each, until killed.
keep_painting() {
    local row=$1
    while :; do
        drag 1 25 $((18 + row * 7)) 295 $((18 + row * 7)) 4 2>/dev/null
        row=$(((row + 1) % 60))
    done
}

survives_kill_loop() {
    local round painter ok=0 before after changed=0
    for round in $(seq 1 12); do
        start_program || return 1
        before=$(md5sum <"$(open_document)")
        # Each round strokes rows from a row of its own down, rubbing out in odd rounds and
        # painting in even ones, so that each changes the document however fast the strokes
        # came in the round before.
        if [ $((round % 2)) -eq 1 ]; then
            tap_item 2
            sleep 0.4  # the rubber's options have come and chosen it
        fi
        keep_painting $((round * 4)) &
        painter=$!
        # Kill at a different moment in each round, between 0.9 and 2.9 s of painting.
        sleep "$(awk -v r="$round" 'BEGIN { printf "%.2f", 0.9 + (r * 0.37) % 2 }')"
        kill_program
        kill "$painter" 2>/dev/null
        wait "$painter" 2>/dev/null
        xdotool mouseup 1 2>/dev/null  # a stroke may have been cut off with the button down
        after=$(md5sum <"$(open_document)")
        [ "$before" != "$after" ] && changed=$((changed + 1))
        local document
        for document in "$LIBRARY"/*.png; do
            if ! opens_cleanly "$document"; then
                say "    after round $round $document does not open"
                ok=1
            fi
        done
    done
    if [ "$changed" -lt 6 ]; then
        say "    the document changed in only $changed of 12 rounds: too few saves to judge"
        ok=1
    fi
    return $ok
}
check "kill -9 while painting and saving, 12 times, never leaves a broken artwork" \
    survives_kill_loop

no_leftovers() {
    start_program || return 1
    close_window && expect_exit 5 0 || return 1
    local left
    left=$(find "$LIBRARY" -name '.*.tmp' | wc -l)
    if [ "$left" -ne 0 ]; then
        say "    $left temporary files remain beside the document"
        return 1
    fi
}
check "temporary files of killed writers are gone after the next start" no_leftovers

# --- A read-only library folder -------------------------------------------------------------

read_only_folder() {
    local folder="$LIBRARY" document before lines
    document=$(open_document)
    before=$(md5sum <"$document")
    chmod 555 "$folder"
    # The superuser writes anyway: then the program runs as nobody.
    RUN_AS=()
    if touch "$folder/probe" 2>/dev/null; then
        rm -f "$folder/probe"
        chmod a+rx "$WORK" "$XDG_DATA_HOME" "$XDG_DATA_HOME/vorlane"
        chmod a+r "$folder"/* "$folder"/.last
        RUN_AS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    start_program || return 1
    # The rows may already be red from the rounds above: rub each out, then paint it again, so
    # that the cells change whatever they held.
    local row
    for row in 30 35 40 45; do
        # Each tool once its options have come: they choose their tool as they arrive.
        tap_item 2
        sleep 0.4
        drag 1 25 $((20 + row * 7)) 295 $((20 + row * 7)) 8
        tap_item 1
        sleep 0.4
        drag 1 25 $((20 + row * 7)) 295 $((20 + row * 7)) 8
        sleep 1.2
    done
    grab && keep read-only
    expect_pixels "$RED" "strokes painted while saving fails" 100 "$(cell_y 30)" \
        300 "$(cell_y 45)" || return 1
    lines=$(grep -c "cannot save the artwork" "$WORK/program.err")
    if [ "$lines" -ne 1 ] || [ "$(wc -l <"$WORK/program.err")" -ne 1 ]; then
        say "    expected one line saying the artwork cannot be saved; stderr:"
        sed 's/^/      /' "$WORK/program.err"
        return 1
    fi
    grep -q "$document" "$WORK/program.err" ||
        { say "    the message does not name the document"; return 1; }
    # The window asks before it closes with the change unsaved; Return answers "Beenden".
    close_window || return 1
    sleep 1
    kill -0 "$PROGRAM_PID" 2>/dev/null || { say "    it closed without asking"; return 1; }
    grab && keep unsaved-question
    xdotool windowfocus "$WINDOW" key Return
    # The artwork could not be saved: the program says so with its status.
    expect_exit 5 1 || return 1
    RUN_AS=()
    chmod 700 "$folder"
    [ "$(md5sum <"$document")" = "$before" ] ||
        { say "    the document changed"; return 1; }
}
check "a read-only library keeps the program painting, says so once and asks before closing" \
    read_only_folder

finish

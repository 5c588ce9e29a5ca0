#!/usr/bin/env bash
# A window that fits a 1920 x 1080 screen: --scale 8 would make it 2560 x 3840 with the toolbar
# far below the screen's edge; it opens at the largest scale that fits (2: 640 x 960) and says so
# on stderr and in a notice over the screen. A scale that fits is taken as it is, silently.
#   bash tests/e2e/desktop_window_fits_e2e.sh /path/to/vorlane     (screenshots in $E2E_SHOTS)
set -u
E2E_NAME=desktop_window_fits_e2e
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
SCREEN_W=1920
SCREEN_H=1080
e2e_setup "$@"

NOTICE_BOX="52 52 58"
GREY="128 128 128"
SAID="vorlane: --scale 8 makes a window of 2560 x 3840 pixels, larger than the screen's usable \
1920 x 1080; it opens at --scale 2, 640 x 960 pixels"

# window_is W H: the program's window has that size in pixels.
window_is() {
    if [ "$WIN_W" != "$1" ] || [ "$WIN_H" != "$2" ]; then
        say "    window is ${WIN_W}x$WIN_H, expected ${1}x$2"
        return 1
    fi
}

ends() {
    close_window || return 1
    expect_exit 5 0
}

too_large_is_lowered() {
    start_program --scale 8 || return 1
    window_is 640 960 || return 1
    # The notice's box at point (15, 28), left of its text; it stays for 4 seconds.
    wait_for_pixel 30 56 "$NOTICE_BOX" 3 notice || return 1
    # The toolbar is on the screen: its black bar at the window's bottom edge.
    expect_pixel 2 958 "0 0 0" "the toolbar" || return 1
    if [ "$(cat "$WORK/program.err")" != "$SAID" ]; then
        say "    stderr: $(cat "$WORK/program.err")"
        return 1
    fi
    ends
}
check "--scale 8 on a 1920 x 1080 screen opens 640 x 960 and says so" too_large_is_lowered

fitting_is_silent() {
    start_program --scale 2 || return 1
    window_is 640 960 || return 1
    sleep 0.5
    grab && keep no-notice
    expect_pixel 30 56 "$GREY" "no notice" || return 1
    if [ -s "$WORK/program.err" ]; then
        say "    stderr: $(cat "$WORK/program.err")"
        return 1
    fi
    ends
}
check "--scale 2 fits and says nothing" fitting_is_silent

finish

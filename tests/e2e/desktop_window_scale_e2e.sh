#!/usr/bin/env bash
# The desktop window's size under Xvfb: without --scale the largest whole scale whose window fits
# the display's height (3 on a screen 1500 pixels high), with --scale the one it names.
#   bash tests/e2e/desktop_window_scale_e2e.sh /path/to/vorlane     (screenshots in $E2E_SHOTS)
set -u
E2E_NAME=desktop_window_scale_e2e
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
SCREEN_W=1100
SCREEN_H=1500
e2e_setup "$@"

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

fits_the_display() {
    start_program || return 1
    window_is 960 1440 || return 1
    ends
}
check "without --scale the window is 960 x 1440 (scale 3) on a screen 1500 pixels high" \
    fits_the_display

scale_option_wins() {
    start_program --scale 1 || return 1
    window_is 320 480 || return 1
    ends
}
check "--scale 1 makes it 320 x 480 all the same" scale_option_wins

finish

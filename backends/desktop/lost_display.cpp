#include "backends/desktop/lost_display.h"

#include <X11/Xlib.h>

#include <SDL.h>

#include <cstring>

#include "platform/host.h"

namespace desktop {
namespace {

// Xlib calls its handler with no way to pass a context: the one host of the run loop is kept
// here for it.
ui::Host* hostToSave = nullptr;
XIOErrorHandler xlibHandler = nullptr;

int onLostDisplay(Display* display) {
    ui::Host* const host = hostToSave;
    hostToSave = nullptr;  // once, even if saving meets the broken connection again
    if (host != nullptr) {
        host->flush();
    }
    // Xlib's own handler says what happened and ends the program.
    return xlibHandler != nullptr ? xlibHandler(display) : 0;
}

}  // namespace

void saveWhenTheDisplayIsLost(ui::Host& host) {
    const char* const driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
        return;
    }
    hostToSave = &host;
    const XIOErrorHandler previous = XSetIOErrorHandler(onLostDisplay);
    if (previous != onLostDisplay) {
        xlibHandler = previous;
    }
}

}  // namespace desktop

#pragma once

namespace ui {
class Host;
}

namespace desktop {

// When the connection to the X display breaks (the X server ended, the session was closed), Xlib
// ends the program from inside the event loop: before that, the host's chore does what it would
// do at the end (the last change is saved), as when the window is closed. Does nothing when the
// window is not on X11.
void saveWhenTheDisplayIsLost(ui::Host& host);

}  // namespace desktop

#pragma once

#include <string>

namespace ui {
class Host;
}
namespace render {
class Painter;
}

namespace desktop {

// Opens a window of (320 x 480) x scale pixels with the given title (scale 0: the largest that
// fits the display's usable height) and runs the program until the window closes or a key asks
// it to end; then the host's chore does what it would do later (ui::Host::flush).
// Returns the process exit status; with no display it says so in one line and returns 1.
int run(ui::Host& host, const render::Painter& painter, int scale, const std::string& title);

}  // namespace desktop

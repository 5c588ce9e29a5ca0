#pragma once

namespace ui {
class Host;
}
namespace render {
class Painter;
}

namespace desktop {

// Opens a window of (320 x 480) x scale pixels and runs the program until the window closes.
// Returns the process exit status; with no display it says so in one line and returns 1.
int run(ui::Host& host, const render::Painter& painter, int scale);

}  // namespace desktop

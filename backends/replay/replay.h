#pragma once

#include <string>

#include "platform/clock.h"

namespace ui {
class Application;
}
namespace render {
class Painter;
}
class vorlaneViewController;

namespace replay {

// Runs a script of input lines against the program with no window, on a clock that moves only
// when the script says so. Returns 0 at the end of the script; on a bad line prints
// "SCRIPT:LINE: message" to stderr and returns 2.
int run(const std::string& scriptPath, int scale, ui::ManualClock& clock,
        ui::Application& application, vorlaneViewController& controller,
        const render::Painter& painter);

}  // namespace replay

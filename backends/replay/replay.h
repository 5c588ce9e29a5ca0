#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "platform/clock.h"

namespace ui {
class Host;
}
namespace render {
class Painter;
}

namespace replay {

// What the program writes for the script's `cells` and `state` lines. The program supplies them,
// so that this backend knows nothing of the painting program.
struct Dumps {
    std::function<void(std::ostream&)> cells;
    std::function<void(std::ostream&)> state;
};

// Runs a script of input lines against the program with no window, on a clock that moves only
// when the script says so. Returns 0 at the end of the script; on a bad line prints
// "SCRIPT:LINE: message" to stderr and returns 2.
int run(const std::string& scriptPath, int scale, ui::ManualClock& clock, ui::Host& host,
        const render::Painter& painter, const Dumps& dumps);

}  // namespace replay

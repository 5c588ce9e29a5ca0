#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace ui {
class Host;
}
namespace render {
class Painter;
}

namespace replay {

// What the program offers the script beyond input: its state as text for the `cells` and
// `state` lines, and its artwork as a document for `save` and `open`. The program supplies
// them, so that this backend knows nothing of the painting program.
struct Program {
    std::function<void(std::ostream&)> cells;
    std::function<void(std::ostream&)> state;
    // The artwork as PNG bytes, enlarged `scale` times when it is above 1.
    std::function<std::vector<std::uint8_t>(int scale)> document;
    // Opens PNG bytes as the artwork; `name` names the file in `message`, which says why it
    // could not be opened (then nothing changed) or anything else the user should know.
    std::function<bool(std::span<const std::uint8_t> bytes, const std::string& name,
                       std::string& message)>
        open;
};

// Runs a script of input lines against the program with no window, on a clock that moves only
// when the script says so. It reads and writes only the files the script names. Returns 0 at
// the end of the script, or at a key that asks the program to end; on a bad line prints
// "SCRIPT:LINE: message" to stderr and returns 2. A file that cannot be saved or opened is no bad
// line: its message goes to stderr the same way, the script goes on with the artwork as it was, and
// the run returns 1 at its end.
int run(const std::string& scriptPath, int scale, ui::ManualClock& clock, ui::Host& host,
        const render::Painter& painter, const Program& program);

}  // namespace replay

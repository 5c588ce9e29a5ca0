#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/color.h"

class TestProgram;

namespace fuzz {

// An invariant of the program that hostile input broke; what() says which and how.
struct Broken : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What must hold after every input, whatever came before, and once the program has come to rest.
// Each check throws Broken when something does not hold.
class Invariants {
public:
    // 2400 finite cells, no visit mark left by a region walk, the walk's nesting counter at 0, an
    // undo snapshot of 0 or 2400 colours, a finite non-zero zoom, a finite centre, known modes.
    void check(TestProgram& program);
    // Every finger has lifted and a second has passed without input (and the gallery's
    // thumbnails have come to rest): no touch is tracked, no transition runs, no completion
    // waits, no control or notice is pressed and the run loop wants neither frames nor a redraw
    // after the last one shown.
    void checkAtRest(TestProgram& program);
    // Called before input that may put a finger down: a snapshot taken by it must hold the
    // colours the artwork had just before, unless it opened another artwork and dropped the
    // snapshot; check() then compares.
    void willTouchDown(TestProgram& program);
    // An undo right after a snapshot gives back exactly the snapshot's colours (while the
    // painting screen shows and no alert covers it).
    void checkUndo(TestProgram& program);

private:
    std::vector<std::uint8_t> m_lastMask;
    // The artwork's change count when its cells were last checked, or copied before a touch.
    std::uint64_t m_checkedChanges = ~std::uint64_t{0};
    std::uint64_t m_artworkBeforeChanges = 0;
    bool m_touchDownPending = false;
    std::vector<ui::Color> m_artworkBefore;
    std::vector<ui::Color> m_snapshotBefore;
    std::string m_openBefore;  // the library's open artwork before the touch
};

}  // namespace fuzz

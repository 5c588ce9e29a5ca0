#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/geometry.h"

namespace painting {
class PaintingScreen;
}
namespace ui {
class Button;
}

// Bytes as a stream of input to the whole program: fingers, the mouse, time, toolbar items,
// option buttons, alert answers, documents saved and opened in memory, and the gallery over a
// library kept in memory, each through the host or the replay driver as a person would give them.
// A byte chooses an operation (its value modulo 32); the bytes after it are the operation's
// arguments; bytes missing at the end read as 0.
namespace fuzz {

enum class Op : std::uint8_t {
    down = 0,          // finger, x, y
    move = 1,          // finger, x, y
    moveAgain = 2,     // finger, x, y
    moveMore = 3,      // finger, x, y
    up = 4,            // finger
    cancel = 5,        // finger
    downTogether = 6,  // count (1...4), then finger, x, y for each
    moveTogether = 7,  // count, then finger, x, y for each
    upTogether = 8,    // count, then a finger for each
    tap = 9,           // x, y
    item = 10,         // toolbar position (1...8; 6, the flexible space, taps nothing)
    button = 11,       // option button
    alert = 12,   // alert button (an alert that is not shown, or a button it lacks, is skipped)
    wait = 13,    // seconds x 64
    frames = 14,  // frames of 1/60 s
    tick = 15,    // odd: draw the frame too
    mouseButton = 16,    // bit 0 right, bit 1 down; x, y
    mouseMove = 17,      // x, y
    wheel = 18,          // notches, x, y
    touchpadPinch = 19,  // scale
    mouseCancel = 20,
    pinch = 21,     // count (1...4), then a scale for each: the replay driver's pinch
    undo = 22,      // undo at once and compare with the snapshot
    rest = 23,      // lift everything, wait 1.1 s, check the program at rest
    key = 24,       // key (keyName)
    keyAgain = 25,  // key (keyName), as the keyboard repeats it while held
    // bit 0: change one byte (two bytes place, one byte xor); opens the last save as a new
    // artwork of the library, as the replay's open does
    open = 26,
    save = 27,      // saves the artwork in memory
    stroke = 28,    // finger, x1, y1, x2, y2, steps: down, even moves, up
    tapCell = 29,   // column, row: a tap at the cell's centre wherever the artwork now is
    moveLast = 30,  // x, y: moves the finger that went down last
    library = 31,   // what (LibraryOp, by the byte modulo kLibraryOpCount), then its argument
};
inline constexpr int kOpCount = 32;

// The gallery and the library. The gallery's buttons, its thumbnails and the notice are tapped
// only while they are on screen; otherwise the operation gives no input.
enum class LibraryOp : std::uint8_t {
    galleryKey = 0,     // Ctrl+O as the desktop connects it: the gallery, or back to painting
    paint = 1,          // the gallery's "Malen"
    thumbnail = 2,      // position: a tap on a visible thumbnail (the byte modulo their count)
    create = 3,         // "Neu"
    copy = 4,           // "Kopie"
    remove = 5,         // "Löschen"
    exportCopy = 6,     // "Export"
    tapNotice = 7,      // a tap on the notice: the deletion's "Rückgängig"
    noticeTimeout = 8,  // the deletion's notice times out: its seconds and a frame pass
    flush = 9,          // the host's flush, as when the window closes or the page is hidden
    failWrites = 10,    // the store's writes fail from now on, or succeed again
};
inline constexpr int kLibraryOpCount = 11;

// Argument bytes. A coordinate byte below 240 is a position along the screen, 2 is 0 and 238 the
// far edge; 240 and above are the edge cases: -0, 0.5, edge - 0.5, edge, -1, -1e9, 1e9, -1e30,
// 1e30, the largest float and its negative, NaN, infinity, -infinity, the smallest float,
// 2^31.
float coordinate(std::uint8_t byte, float extent);
ui::Point point(std::uint8_t x, std::uint8_t y);
// Fingers 0...11, then -1, the smallest and largest int, and the replay driver's tap finger.
int finger(std::uint8_t byte);
// A scale for a pinch: byte / 56 below 240, then 0, 1e-38, 1e-30, 0.5, 1e30, 1e37, 1e38, the
// largest float, -1, -0.5, NaN, infinity, -infinity, 1 + 1e-7, 0.999999, 3.
float scale(std::uint8_t byte);
// Wheel notches: (byte - 120) / 24 below 240, then NaN, infinities, huge and tiny values.
float notches(std::uint8_t byte);
// The option buttons, by the byte modulo 8, by their identifiers.
const char* buttonName(std::uint8_t byte);
// Every key of the program, and a few that are none.
const char* keyName(std::uint8_t byte);
// The option button of that name.
const ui::Button& optionButton(const painting::PaintingScreen& controller, std::uint8_t byte);

// Builds byte streams for the seed corpus and the tests.
class EventWriter {
public:
    EventWriter& op(Op op) { return byte(static_cast<std::uint8_t>(op)); }
    EventWriter& byte(std::uint8_t value) {
        m_bytes.push_back(value);
        return *this;
    }
    // The bytes of the position nearest to the point on the screen (320 x 480).
    EventWriter& at(ui::Point screen);
    EventWriter& fingerByte(int finger);

    EventWriter& down(int finger, ui::Point screen);
    EventWriter& move(int finger, ui::Point screen);
    EventWriter& up(int finger);
    EventWriter& stroke(int finger, ui::Point from, ui::Point to, int steps);
    EventWriter& tap(ui::Point screen);
    EventWriter& item(int position);
    EventWriter& button(int index);
    EventWriter& alert(int index);
    EventWriter& wait(double seconds);
    EventWriter& pinch(std::span<const std::uint8_t> scales);
    EventWriter& rest();
    EventWriter& library(LibraryOp what, std::uint8_t argument = 0);

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Plays the bytes against a fresh program with a library over an empty store kept in memory,
// checking the invariants after every input and at the end, once everything has lifted and a
// second has passed. Throws Broken when one does not hold. Returns how many inputs it played.
long playEvents(std::span<const std::uint8_t> bytes);

}  // namespace fuzz

/*
 * Plays a string of bytes as user input to a whole program running in memory, and checks the
 * program's invariants as it goes. The player takes one byte to choose an operation, then the
 * bytes of its arguments, and feeds the host or the test driver. Small functions turn single bytes
 * into coordinates, fingers, scales and names, with some bytes kept for extreme values. The event
 * writer produces the same encoding from readable calls, so its argument order must match what the
 * player reads. A stream ends with everything released, writes working again and the library
 * flushed.
 */
#include "tests/fuzz/event_stream.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "app/document_keeper.h"
#include "app/keys.h"
#include "app/library.h"
#include "backends/replay/driver.h"
#include "document/document.h"
#include "platform/key.h"
#include "platform/notice.h"
#include "render/renderer.h"
#include "screens/gallery/gallery_layout.h"
#include "screens/gallery/gallery_screen.h"
#include "screens/timelapse/timelapse_screen.h"
#include "tests/fuzz/invariants.h"
#include "tests/fuzz/library_invariants.h"
#include "tests/support/memory_store.h"
#include "tests/support/test_program.h"

namespace fuzz {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kTiny = std::numeric_limits<float>::denorm_min();
constexpr int kTapFinger = TestProgram::kTapFinger;
// Bytes below this map evenly onto ordinary values; the 16 from 240 to 255 each pick an entry of a
// table of edge values.
constexpr int kPlainBytes = 240;

// The bytes of the input, then zeros.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    bool done() const { return m_at >= m_bytes.size(); }
    // Zeros after the end let an operation whose arguments are cut off still finish, in the same
    // way on each run.
    std::uint8_t byte() { return done() ? 0 : m_bytes[m_at++]; }
    ui::Point point() {
        // Read into a variable first: C++ does not fix the order in which arguments are evaluated,
        // and x must come before y in the stream.
        const std::uint8_t x = byte();
        return fuzz::point(x, byte());
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// Plays operations one by one and checks after every input.
class Player {
public:
    explicit Player(std::span<const std::uint8_t> bytes)
        : m_in(bytes),
          m_program(&TestProgram::loadedPictures()),
          m_store(giveLibrary(m_program)),
          m_libraryInvariants(m_store) {
        Program& program = *m_program.launched;
        // The keys and the wheel as the desktop connects them; Ctrl+Q and Ctrl+W end the stream
        // as they end the program, Ctrl+S saves in memory, Ctrl+O shows or leaves the gallery.
        const auto quit = [this] { m_quit = true; };
        connectInput(host(), m_program.screen(),
                     {quit,
                      quit,
                      [this] { save(); },
                      {},
                      [&program] { showGallery(program, !program.galleryShown()); },
                      {}});
        // The texture's random numbers, the same every run, so that a failure replays.
        srandom(1);
        // The library's invariants follow it from its start.
        m_libraryInvariants.check(m_program);
    }

    long play() {
        while (!m_in.done() && !m_quit) {
            // The remainder makes any byte a valid operation, so no input has to be rejected.
            perform(static_cast<Op>(m_in.byte() % kOpCount));
        }
        // Comes before the store is repaired, so a stream that ends with failing writes also has
        // to come to rest under them.
        rest();
        // Whatever failed on the way, once the store takes writes again everything is kept.
        m_store.failure.clear();
        flush();
        return m_events;
    }

private:
    // The program's library, over a store the player keeps looking into.
    static MemoryStore& giveLibrary(TestProgram& program) {
        auto store = std::make_unique<MemoryStore>();
        // The reference is taken before the pointer is moved away; the move hands over ownership
        // but leaves the store at its address.
        MemoryStore& kept = *store;
        useLibrary(*program.launched, program.host(), std::move(store), {});
        return kept;
    }

    ui::Host& host() { return m_program.host(); }
    replay::Driver& driver() { return m_program.driver(); }
    Library& library() { return *m_program.launched->library; }
    bool galleryShown() const { return m_program.launched->galleryShown(); }
    bool timelapsePlays() const {
        const timelapse::TimelapseScreen* player = m_program.launched->player.get();
        return player != nullptr && player->state() == timelapse::TimelapseScreen::State::playing;
    }

    // After every input.
    void played() {
        // The count is what play() returns. An operation that finds nothing to act on does not get
        // here and is not counted.
        ++m_events;
        m_invariants.check(m_program);
        m_libraryInvariants.check(m_program);
    }

    void press(int finger) {
        // A finger pressed again while held keeps its old place in the order, which decides the
        // finger that moveLast moves.
        if (std::find(m_held.begin(), m_held.end(), finger) == m_held.end()) {
            m_held.push_back(finger);
        }
    }
    void release(int finger) { std::erase(m_held, finger); }

    void down(int finger, ui::Point screen) {
        // Must come before the touch reaches the host, while the program is still in the state the
        // touch will find.
        m_invariants.willTouchDown(m_program);
        host().fingerDown(finger, screen);
        press(finger);
        played();
    }

    void tap(ui::Point screen) {
        m_invariants.willTouchDown(m_program);
        driver().tap(screen);
        // The stream can also hold this finger down by itself, since finger() maps 15 to it; after
        // the tap it no longer counts as held.
        release(kTapFinger);
        played();
    }

    void perform(Op op) {
        switch (op) {
            case Op::down: {
                const int f = finger(m_in.byte());
                down(f, m_in.point());
                break;
            }
            // Three operation codes share this case, so random bytes move fingers more often than
            // they put them down.
            case Op::move:
            case Op::moveAgain:
            case Op::moveMore: {
                // The finger is read in a statement of its own to keep its byte ahead of the two
                // of the point.
                const int f = finger(m_in.byte());
                host().fingerMove(f, m_in.point());
                played();
                break;
            }
            case Op::moveLast:
                // With no finger held, finger 0 is moved without having gone down.
                host().fingerMove(m_held.empty() ? 0 : m_held.back(), m_in.point());
                played();
                break;
            case Op::up:
            case Op::cancel: {
                // The finger need not be held: lifting or cancelling one that is not down is part
                // of the test, and release() then does nothing.
                const int f = finger(m_in.byte());
                if (op == Op::up) {
                    host().fingerUp(f);
                } else {
                    host().fingerCancel(f);
                }
                release(f);
                played();
                break;
            }
            case Op::downTogether:
            case Op::moveTogether:
                together(op);
                break;
            case Op::upTogether: {
                // One to four fingers, where a byte of 6 gives 3. The same finger may appear
                // twice.
                std::vector<int> fingers(1 + m_in.byte() % 4);
                for (int& f : fingers) {
                    f = finger(m_in.byte());
                    release(f);
                }
                host().fingersUp(fingers);
                played();
                break;
            }
            case Op::tap:
                tap(m_in.point());
                break;
            case Op::item: {
                // The byte is consumed even when no tap follows, so the meaning of the bytes after
                // it does not depend on what the program shows.
                const int position = 1 + m_in.byte() % 8;
                // The gallery covers the toolbar.
                if (position != 6 && !galleryShown()) {
                    m_invariants.willTouchDown(m_program);
                    driver().tapItem(position);
                    played();
                }
                break;
            }
            case Op::button:
                // At the button's centre on screen, shown or not: a hidden button is not hit,
                // what lies there is.
                m_invariants.willTouchDown(m_program);
                m_program.tapButton(&fuzz::optionButton(m_program.screen(), m_in.byte()));
                played();
                break;
            case Op::alert:
                answerAlert(m_in.byte() % 3);
                break;
            case Op::wait:
                // From 0 to just under 4 seconds, in steps of 1/64: a byte of 32 waits half a
                // second.
                driver().wait(m_in.byte() / 64.0);
                played();
                break;
            case Op::frames: {
                // At most 15 frames of 1/60 second, with the invariants checked once after the
                // last.
                const int frames = m_in.byte() % 16;
                for (int i = 0; i < frames; ++i) {
                    m_program.clock.advance(1.0 / 60.0);
                    host().tick();
                }
                played();
                break;
            }
            case Op::tick:
                // An odd byte asks for drawing. The clock does not advance, so this can also be a
                // second tick at the same moment.
                frame(m_in.byte() % 2 == 1);
                break;
            case Op::mouseButton: {
                // Bit 0 chooses the right button and bit 1 means pressed: 3 presses the right
                // button, 0 releases the left.
                const std::uint8_t how = m_in.byte();
                const ui::Point at = m_in.point();
                const bool down = (how & 2) != 0;
                if (down) {
                    m_invariants.willTouchDown(m_program);
                }
                host().mouseButton(
                    (how & 1) != 0 ? ui::Host::MouseButton::right : ui::Host::MouseButton::left,
                    down, at);
                played();
                break;
            }
            case Op::mouseMove:
                host().mouseMove(m_in.point());
                played();
                break;
            case Op::wheel: {
                const float steps = notches(m_in.byte());
                host().mouseWheel(steps, m_in.point());
                played();
                break;
            }
            case Op::touchpadPinch:
                host().touchpadPinch(scale(m_in.byte()));
                played();
                break;
            case Op::mouseCancel:
                host().mouseCancel();
                played();
                break;
            case Op::pinch: {
                std::vector<float> scales(1 + m_in.byte() % 4);
                for (float& s : scales) {
                    s = scale(m_in.byte());
                }
                driver().pinch(scales);
                played();
                break;
            }
            case Op::undo:
                m_invariants.checkUndo(m_program);
                played();
                break;
            case Op::rest:
                rest();
                break;
            case Op::stroke:
                stroke();
                break;
            case Op::tapCell: {
                // The picture has 40 columns and 60 rows, 2400 cells, so both remainders stay
                // inside it.
                const int column = m_in.byte() % 40;
                const int row = m_in.byte() % 60;
                tap(m_program.cellOnScreen(column, row));
                break;
            }
            case Op::key:
            case Op::keyAgain:
                m_invariants.willTouchDown(m_program);  // a key may take a snapshot as a touch does
                host().key(*ui::Key::named(keyName(m_in.byte())), op == Op::keyAgain);
                played();
                break;
            case Op::open:
                open();
                break;
            case Op::save:
                // save() does not count as an input by itself, because open() and the Ctrl+S key
                // call it in the middle of theirs.
                save();
                played();
                break;
            case Op::library:
                libraryOp(static_cast<LibraryOp>(m_in.byte() % kLibraryOpCount));
                break;
        }
    }

    void libraryOp(LibraryOp what) {
        const gallery::GalleryScreen& gallery = *m_program.launched->gallery;
        switch (what) {
            case LibraryOp::galleryKey:
                host().key(*ui::Key::named("ctrl+o"));
                played();
                break;
            case LibraryOp::paint:
                tapGalleryButton("gallery_paint");
                break;
            case LibraryOp::thumbnail: {
                // Read before looking at the gallery, so that this operation takes one byte
                // whether or not a thumbnail can be tapped.
                const std::uint8_t which = m_in.byte();
                const std::vector<int> visible =
                    galleryShown() ? gallery.visiblePositions() : std::vector<int>{};
                if (!visible.empty()) {
                    // At the centre of what shows of it between the bars.
                    const ui::Rect frame = gallery.thumbnailFrame(visible[which % visible.size()]);
                    const ui::Rect area = gallery::layout::kScrollArea;
                    // The frame is cut to the scroll area: with an area from 50 to 400, a frame
                    // from 20 to 120 is tapped at 85 and not at its own centre, 70.
                    const float top = std::max(frame.y, area.y);
                    const float bottom = std::min(frame.y + frame.height, area.y + area.height);
                    tap({frame.x + frame.width / 2, (top + bottom) / 2});
                }
                break;
            }
            case LibraryOp::create:
                tapGalleryButton("gallery_new");
                break;
            case LibraryOp::copy:
                tapGalleryButton("gallery_copy");
                break;
            case LibraryOp::remove:
                tapGalleryButton("gallery_delete");
                break;
            case LibraryOp::exportCopy:
                tapGalleryButton("gallery_export");
                break;
            case LibraryOp::tapNotice:
                if (m_program.application.visibleNotice() != nullptr) {
                    tap(ui::Notice::kFrame.center());
                }
                break;
            case LibraryOp::noticeTimeout:
                // One frame longer than the notice lasts, so that the wait ends past the limit and
                // not right on it.
                driver().wait(gallery::GalleryScreen::kUndoSeconds + 1.0 / 60.0);
                played();
                break;
            case LibraryOp::flush:
                flush();
                break;
            case LibraryOp::failWrites:
                // Works as a switch: an empty text means that writes succeed, and the next use of
                // this operation turns failures off again.
                m_store.failure = m_store.failure.empty() ? "No space left on device" : "";
                break;
        }
    }

    // A tap on a button of the gallery's bars while the gallery is on screen.
    void tapGalleryButton(const char* name) {
        if (galleryShown()) {
            const ui::Button& button = *m_program.launched->gallery->button(name);
            // The centre is in the button's own coordinates and has to be converted, since taps
            // are given in those of the window.
            tap(button.convertToWindow(button.bounds().center()));
        }
    }

    // The host's flush, as when the window closes or the page is hidden: with writes
    // succeeding, everything is stored as it is shown.
    void flush() {
        m_libraryInvariants.willFlush();
        host().flush();
        played();
        // While writes fail the stored state may lag behind the shown one, so only the general
        // invariants are checked then.
        if (m_store.failure.empty()) {
            m_libraryInvariants.checkFlushed(m_program);
        }
    }

    void together(Op op) {
        // One to four points of three bytes each: finger, x and y. A finger may be repeated, and
        // press() records it once.
        std::vector<ui::Host::TouchPoint> points(1 + m_in.byte() % 4);
        for (ui::Host::TouchPoint& p : points) {
            p.finger = finger(m_in.byte());
            p.screen = m_in.point();
        }
        if (op == Op::downTogether) {
            m_invariants.willTouchDown(m_program);
            host().fingersDown(points);
            for (const ui::Host::TouchPoint& p : points) {
                press(p.finger);
            }
        } else {
            host().fingersMove(points);
        }
        played();
    }

    void stroke() {
        const int f = finger(m_in.byte());
        const ui::Point from = m_in.point();
        const ui::Point to = m_in.point();
        // From 1 to 16 moves, so the division below never has a zero divisor.
        const int steps = 1 + m_in.byte() % 16;
        down(f, from);
        for (int i = 1; i <= steps; ++i) {
            // Reaches exactly 1 on the last move: from x 0 to 100 in 4 steps the finger passes 25,
            // 50, 75 and 100. With an infinite start and a finite end the points between become
            // NaN, which the host has to bear as well.
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            host().fingerMove(f, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            played();
        }
        host().fingerUp(f);
        release(f);
        played();
    }

    // Saves the artwork in memory; it must read back as the very cells on the screen. (The
    // documents fuzzer reads enlarged copies.)
    void save() {
        const artwork::Artwork& c = m_program.artwork();
        m_saved = documentPng(c, 1);
        const document::Result again = document::decode(m_saved);
        // The note must be empty too, and the cells are compared with the artwork itself, not with
        // an earlier copy.
        if (!again.ok() || !again.note.empty() || again.cells != c.copyOfCells()) {
            throw Broken("the artwork saved does not read back as it is: " + again.error +
                         again.note);
        }
    }

    // Opens what was saved last, as it is or with one byte changed, as a new artwork of the
    // library: opened in one undoable step, or refused with nothing changed, neither the artwork
    // nor the undo snapshot.
    void open() {
        artwork::Artwork& c = m_program.artwork();
        const std::uint8_t how = m_in.byte();
        // A stream may open before it has saved anything; the current artwork is then saved first,
        // so there are bytes to pick from.
        if (m_saved.empty()) {
            save();
        }
        std::vector<std::uint8_t> bytes = m_saved;
        if ((how & 1) != 0) {
            // The remainder keeps the position inside the document, which is not empty at this
            // point.
            const std::size_t at = (std::size_t{m_in.byte()} << 8 | m_in.byte()) % bytes.size();
            // Setting the lowest bit keeps the mask from being zero, so the chosen byte does
            // change: 0 becomes 1, 6 becomes 7.
            bytes[at] ^= static_cast<std::uint8_t>(m_in.byte() | 1);
        }
        // Both copies are taken before the import: a refusal is compared with the two of them, a
        // success only needs the snapshot to equal the former cells.
        const std::vector<ui::Color> before = c.copyOfCells();
        const std::vector<ui::Color> snapshotBefore = c.snapshot();
        const bool opened = library().importPicture(bytes, "fuzz.png");
        if (!opened && (c.copyOfCells() != before || c.snapshot() != snapshotBefore)) {
            throw Broken("a refused document changed the artwork or its undo snapshot");
        }
        if (opened && c.snapshot() != before) {
            throw Broken("an opened document left an undo snapshot other than the artwork before");
        }
        played();
    }

    void answerAlert(int index) {
        const ui::AlertView* shown = m_program.application.visibleAlert();
        // An answer without an alert, or for a button the alert does not have, is dropped without
        // counting as an input.
        if (shown == nullptr || index >= shown->numberOfButtons()) {
            return;
        }
        driver().tapAlertButton(index);
        played();
    }

    // One wake-up of a backend: run what is due and, if asked, draw.
    void frame(bool draw) {
        const ui::Host::Frame wanted = host().tick();
        // frameShown is reported only after a real draw, so with an even byte the wanted frame
        // stays undrawn.
        if (wanted.draw && draw) {
            m_renderer.draw(m_program.application, 1, m_framebuffer);
            host().frameShown();
        }
        played();
    }

    // Everything lifts, a second passes (and the gallery's thumbnails come to rest), and the
    // program must be at rest.
    void rest() {
        for (const int f : std::vector<int>(m_held)) {
            host().fingerUp(f);
            played();
        }
        m_held.clear();
        // The mouse buttons are not in m_held; the host is asked which of them are down.
        for (const auto button : {ui::Host::MouseButton::left, ui::Host::MouseButton::right}) {
            if (host().isMouseDown(button)) {
                host().mouseButton(button, false, {0, 0});
                played();
            }
        }
        driver().wait(1.1);
        // A fling in the gallery glides on for up to a few seconds.
        for (int i = 0; i < 10 && m_program.launched->gallery->isScrolling(); ++i) {
            driver().wait(1);
        }
        // The timelapse plays for up to 17 seconds, then stops on the finished picture.
        for (int i = 0; i < 20 && timelapsePlays(); ++i) {
            driver().wait(1);
        }
        played();
        m_invariants.checkAtRest(m_program);
    }

    // The order of these members matters, since they are initialised in it: the store comes out of
    // m_program, and the library's invariants are built on the store.
    Reader m_in;
    TestProgram m_program;
    MemoryStore& m_store;  // owned by the program's library
    Invariants m_invariants;
    LibraryInvariants m_libraryInvariants;
    render::Renderer m_renderer;
    render::Framebuffer m_framebuffer;
    std::vector<std::uint8_t> m_saved;  // the document saved last
    bool m_quit = false;                // a key asked the program to end
    std::vector<int> m_held;  // the fingers this stream holds down, in the order they went down
    long m_events = 0;
};

// The byte nearest to the value along an edge of the given length.
std::uint8_t coordinateByte(float value, float extent) {
    // The reverse of coordinate(): 160 of 320 gives 118 + 2 = 120, and coordinate(120, 320) is 160
    // again.
    const long byte = std::lround(value * 236.0f / extent) + 2;
    // Stops at 239, so a point far outside the screen is moved near its border and does not turn
    // into an edge value.
    return static_cast<std::uint8_t>(std::clamp(byte, 0L, 239L));
}

}  // namespace

// Bytes 2 to 238 run from 0 to the full extent; 0 and 1 fall just before it and 239 just past it.
// On an extent of 320, byte 0 is about -2.7 and byte 238 is 320. The table depends on the extent,
// so it is built on each call.
float coordinate(std::uint8_t byte, float extent) {
    if (byte < kPlainBytes) {
        return static_cast<float>(byte - 2) * extent / 236.0f;
    }
    const std::array<float, 16> edges{-0.0f, 0.5f,   extent - 0.5f, extent,       -1.0f, -1e9f,
                                      1e9f,  -1e30f, 1e30f,         kMax,         -kMax, kNaN,
                                      kInf,  -kInf,  kTiny,         2147483648.0f};
    return edges[byte - kPlainBytes];
}

// The screen is 320 wide and 480 high; each axis picks its edge values independently of the other.
ui::Point point(std::uint8_t x, std::uint8_t y) {
    return {coordinate(x, 320), coordinate(y, 480)};
}

// The low four bits choose: 0 to 11 are the finger itself, 12 to 15 are -1, INT_MIN, INT_MAX and
// the driver's tap finger. A byte of 29 leaves 13 and gives INT_MIN.
int finger(std::uint8_t byte) {
    const int index = byte % 16;
    const std::array<int, 4> odd{-1, INT_MIN, INT_MAX, kTapFinger};
    return index < 12 ? index : odd[static_cast<std::size_t>(index - 12)];
}

// Plain bytes run from 0 to about 4.27, with 56 as exactly 1 and 28 as one half. The table adds
// zero, negative, tiny, huge and non-finite scales and two just beside 1.
float scale(std::uint8_t byte) {
    if (byte < kPlainBytes) {
        return static_cast<float>(byte) / 56.0f;
    }
    const std::array<float, 16> edges{0.0f,  1e-38f,     1e-30f,    0.5f,  1e30f, 1e37f,
                                      1e38f, kMax,       -1.0f,     -0.5f, kNaN,  kInf,
                                      -kInf, 1.0000001f, 0.999999f, 3.0f};
    return edges[byte - kPlainBytes];
}

// Byte 120 is no movement and 24 bytes make one notch: 144 is 1, 96 is -1 and 132 is half a notch.
float notches(std::uint8_t byte) {
    if (byte < kPlainBytes) {
        return static_cast<float>(byte - 120) / 24.0f;
    }
    const std::array<float, 16> edges{kNaN,   kInf,  -kInf, 1e30f, -1e30f, kMax,  -kMax,  kTiny,
                                      -kTiny, 1e-7f, 5.0f,  -5.0f, 5.5f,   -5.5f, 100.0f, -100.0f};
    return edges[byte - kPlainBytes];
}

const char* buttonName(std::uint8_t byte) {
    const std::array<const char*, 8> names{"icon_3d",    "icon_textur",   "icon_floodfill",
                                           "icon_draw",  "icon_line",     "icon_outline",
                                           "icon_erase", "icon_erase_all"};
    return names[byte % names.size()];
}

const char* keyName(std::uint8_t byte) {
    // The key operation dereferences what ui::Key::named returns for these, so an added name must
    // be one it knows. With 32 names, the 256 byte values fall on them evenly.
    static constexpr std::array<const char*, 32> names{
        "b",    "e",     "f",  "1",    "ctrl+z", "i",      "p",      "l",
        "o",    "t",     "d",  "g",    "escape", "return", "+",      "-",
        "left", "right", "up", "down", "ctrl+q", "ctrl+w", "ctrl+s", "ctrl+e",
        "a",    "z",     "0",  "9",    "ctrl+b", "ctrl+1", "ctrl++", "ctrl+left"};
    return names[byte % names.size()];
}

// The result refers to a button of the screen, not to the local vector, which holds only pointers.
// The screen must have at least one option button, or the remainder would divide by zero.
const ui::Button& optionButton(const painting::PaintingScreen& screen, std::uint8_t byte) {
    const std::vector<const ui::Button*> buttons = screen.optionButtons();
    return *buttons[byte % buttons.size()];
}

// --- EventWriter ---

EventWriter& EventWriter::at(ui::Point screen) {
    // Chaining fixes the order, x before y. Rounding to a byte moves a point on the screen by at
    // most about one unit.
    return byte(coordinateByte(screen.x, 320)).byte(coordinateByte(screen.y, 480));
}

EventWriter& EventWriter::fingerByte(int f) {
    // Takes the first byte that finger() maps to f, so -1 is written as 12. A finger it cannot
    // produce, such as 20, is written as byte 0, which is finger 0.
    for (int b = 0; b < 16; ++b) {
        if (finger(static_cast<std::uint8_t>(b)) == f) {
            return byte(static_cast<std::uint8_t>(b));
        }
    }
    return byte(0);
}

EventWriter& EventWriter::down(int f, ui::Point screen) {
    return op(Op::down).fingerByte(f).at(screen);
}

EventWriter& EventWriter::move(int f, ui::Point screen) {
    return op(Op::move).fingerByte(f).at(screen);
}

EventWriter& EventWriter::up(int f) {
    return op(Op::up).fingerByte(f);
}

// The number of moves is written less one because the player adds it back: 16 is stored as 15, and
// 40 is cut to 16 first.
EventWriter& EventWriter::stroke(int f, ui::Point from, ui::Point to, int steps) {
    return op(Op::stroke)
        .fingerByte(f)
        .at(from)
        .at(to)
        .byte(static_cast<std::uint8_t>(std::clamp(steps, 1, 16) - 1));
}

EventWriter& EventWriter::tap(ui::Point screen) {
    return op(Op::tap).at(screen);
}

// Positions count from 1 and the player adds the one again: position 3 is stored as 2.
EventWriter& EventWriter::item(int position) {
    return op(Op::item).byte(static_cast<std::uint8_t>(position - 1));
}

EventWriter& EventWriter::button(int index) {
    return op(Op::button).byte(static_cast<std::uint8_t>(index));
}

EventWriter& EventWriter::alert(int index) {
    return op(Op::alert).byte(static_cast<std::uint8_t>(index));
}

// Stored in 64ths of a second, rounded down and capped at 255, so 10 seconds become just under 4.
EventWriter& EventWriter::wait(double seconds) {
    return op(Op::wait).byte(static_cast<std::uint8_t>(std::clamp(seconds * 64, 0.0, 255.0)));
}

// Needs one to four scales, as raw bytes for scale(). The player takes the count modulo 4: with
// five it would read one scale and play the other four bytes as operations.
EventWriter& EventWriter::pinch(std::span<const std::uint8_t> scales) {
    op(Op::pinch).byte(static_cast<std::uint8_t>(scales.size() - 1));
    for (const std::uint8_t s : scales) {
        byte(s);
    }
    return *this;
}

EventWriter& EventWriter::rest() {
    return op(Op::rest);
}

EventWriter& EventWriter::library(LibraryOp what, std::uint8_t argument) {
    op(Op::library).byte(static_cast<std::uint8_t>(what));
    // Only the thumbnail operation reads an argument; a byte written after another one would be
    // played as the next operation.
    return what == LibraryOp::thumbnail ? byte(argument) : *this;
}

// Each call builds a new player and program, so no state carries over from an earlier stream. A
// Broken thrown on the way passes through to the caller.
long playEvents(std::span<const std::uint8_t> bytes) {
    return Player(bytes).play();
}

}  // namespace fuzz

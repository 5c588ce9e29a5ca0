/*
 * Judges the running program by reading its state and throws Broken at the first rule that fails.
 * willTouchDown records the artwork's cells, its undo snapshot and the open artwork's id; the next
 * check compares the program with that record and uses it up. Stored change counts spare scanning
 * or copying 2400 cells when nothing has moved. checkAtRest starts with check and then drives the
 * host for up to two ticks, and checkUndo triggers a toolbar item, so these two act on the program
 * as well as look at it.
 */
#include "tests/fuzz/invariants.h"

#include <cmath>
#include <span>
#include <sstream>

#include "platform/controls.h"
#include "screens/gallery/gallery_screen.h"
#include "screens/timelapse/timelapse_screen.h"
#include "tests/support/test_program.h"

namespace fuzz {

namespace {

using Controller = painting::PaintingScreen;

// checkCellColors loops up to this number without a range test, so check lets checkCellCount pass
// first.
constexpr std::size_t kCells = 2400;

// Streams the parts in order with nothing between them, so callers put the spaces into their
// literals. Being noreturn, it lets a caller go on without a return of its own, as checkAtRest
// does when it uses the toolbar right after the null test.
template <class... Parts>
[[noreturn]] void broken(const Parts&... parts) {
    std::ostringstream message;
    (message << ... << parts);
    throw Broken(message.str());
}

bool isFinite(const ui::Color& color) {
    for (const float component : color.components()) {
        if (!std::isfinite(component)) {
            return false;
        }
    }
    return true;
}

// The switch has no default: a value that matches no enumerator drops out of it to false. A new
// tool needs its case here, or check reports it as broken.
bool isKnownMode(painting::Tool tool) {
    switch (tool) {
        case painting::Tool::draw:
        case painting::Tool::rubber:
        case painting::Tool::outline:
        case painting::Tool::texture:
        case painting::Tool::bevel:
        case painting::Tool::floodFill:
        case painting::Tool::line:
        case painting::Tool::eyedropper:
        case painting::Tool::colorPicker:
            return true;
    }
    return false;
}

// The screen shows the artwork's own cells, all 2400 of them.
void checkCellCount(const Controller& c) {
    // The data pointers are compared as well as the sizes, because a canvas showing a copy would
    // also have 2400 cells and yet miss later changes to the artwork.
    const std::span<const ui::Color> shown = c.canvas().cells();
    if (c.artwork().cells().size() != kCells || shown.size() != kCells ||
        shown.data() != c.artwork().cells().data()) {
        broken(c.artwork().cells().size(), " cells, ", shown.size(),
               " shown, instead of the artwork's 2400");
    }
}

void checkCellColors(const Controller& c) {
    for (std::size_t i = 0; i < kCells; ++i) {
        if (!isFinite(c.artwork().cells()[i])) {
            broken("cell ", i, " has a component that is not finite");
        }
    }
}

void checkDrawingColor(const Controller& c) {
    if (!isFinite(c.drawingColor())) {
        broken("the drawing colour has a component that is not finite");
    }
}

void checkView(const Controller& c) {
    const ui::Transform zoom = c.canvas().transform();
    // A scale of 0 flattens the artwork and has no inverse, so it is refused along with NaN and
    // infinity. Negative and tiny scales pass.
    if (!std::isfinite(zoom.sx) || !std::isfinite(zoom.sy) || zoom.sx == 0 || zoom.sy == 0) {
        broken("the zoom is ", zoom.sx, " x ", zoom.sy);
    }
    const ui::Point centre = c.canvas().center();
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) {
        broken("the artwork's centre is (", centre.x, ", ", centre.y, ")");
    }
}

// The painting screen's toolbar, found among its own views: the window may show the gallery.
const ui::Toolbar* toolbarIn(const ui::View& view) {
    if (const auto* bar = dynamic_cast<const ui::Toolbar*>(&view)) {
        return bar;
    }
    // Topmost first: the toolbar lies above the artwork's cells.
    const auto& children = view.subviews();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (const ui::Toolbar* bar = toolbarIn(**child)) {
            return bar;
        }
    }
    return nullptr;
}

// The artwork the library has open, or empty without a library.
std::string openArtwork(TestProgram& program) {
    const Library* library = program.launched->library.get();
    return library != nullptr ? library->openId() : std::string();
}

// The gallery or the timelapse player is in the window in place of the painting screen.
bool paintingHidden(TestProgram& program) {
    return program.launched->shown != Program::Screen::painting;
}

// Gives the first pinch recogniser on the root view, or null; checkAtRest treats null as broken
// too.
ui::PinchGestureRecognizer* pinchOf(const Controller& c) {
    for (const auto& recognizer : c.root().gestureRecognizers()) {
        if (auto* pinch = dynamic_cast<ui::PinchGestureRecognizer*>(recognizer.get())) {
            return pinch;
        }
    }
    return nullptr;
}

}  // namespace

// Carries records from one call to the next (change count, mask, pending touch), so one Invariants
// object belongs to one run of one program.
void Invariants::check(TestProgram& program) {
    const Controller& c = program.screen();
    checkCellCount(c);
    // Every change of a cell's colour is counted (a NaN colour too, as it equals nothing), so
    // the cells need a look only when the count moved.
    if (c.artwork().revision() != m_checkedChanges) {
        checkCellColors(c);
        // Stored only after the scan has passed. The field starts at the largest 64-bit value, so
        // that a fresh artwork with a low count is scanned on the first call.
        m_checkedChanges = c.artwork().revision();
    }
    checkDrawingColor(c);
    checkView(c);
    if (c.markingWalk().walkDepth() != 0) {
        broken("the region walk's nesting counter is ", c.markingWalk().walkDepth(),
               " after the walk");
    }
    if (c.artwork().snapshot().size() != 0 && c.artwork().snapshot().size() != kCells) {
        broken("the undo snapshot holds ", c.artwork().snapshot().size(), " colours");
    }
    if (m_touchDownPending) {
        // Cleared before the comparison, so the record is used for one input only; a later check
        // without a new willTouchDown skips this part.
        m_touchDownPending = false;
        // A tap in the gallery or on the deletion's notice may open another artwork, which
        // drops the snapshot so that undo never reaches into the artwork before.
        const bool reopened =
            c.artwork().snapshot().empty() && openArtwork(program) != m_openBefore;
        // Three outcomes are allowed: the snapshot is the old one (the touch took none), it equals
        // the artwork as it was before the touch, or it is empty and another artwork is open. If
        // one cell was red before the touch and the new snapshot has it blue, none of them fits.
        if (c.artwork().snapshot() != m_snapshotBefore &&
            c.artwork().snapshot() != m_artworkBefore && !reopened) {
            broken("the undo snapshot taken at touch-down differs from the artwork before it");
        }
    }
    if (!isKnownMode(c.tool()) || !isKnownMode(c.previousTool())) {
        broken("the tool modes are ", static_cast<int>(c.tool()), " and ",
               static_cast<int>(c.previousTool()));
    }
    const std::vector<std::uint8_t>& mask = c.markingWalk().mask();
    if (mask.size() != 0 && mask.size() != kCells) {
        broken("the region mask has ", mask.size(), " cells");
    }
    // A changed mask means a marking walk ran: its marked cells must show the region colour, or
    // its shades, again, never the white the walk marks them with.
    if (mask != m_lastMask) {
        // Remembering the mask means its marks are judged once, right after it changed. Without
        // this, a cell painted white later by an ordinary stroke would be taken for a leftover
        // mark.
        m_lastMask = mask;
        const bool regionIsWhite =
            c.colorUnderFinger() && *c.colorUnderFinger() == ui::Color::whiteColor();
        // When the region's own colour is white, a leftover mark looks like a proper cell, so the
        // loop does not run at all. With no colour under the finger it does run.
        for (std::size_t i = 0; i < mask.size() && !regionIsWhite; ++i) {
            if (mask[i] != 0 && c.artwork().cells()[i] == ui::Color::whiteColor()) {
                broken("cell ", i, " still shows the region walk's mark");
            }
        }
    }
}

void Invariants::checkAtRest(TestProgram& program) {
    check(program);
    // check skips the cells while the change count stands still; this scan looks at them
    // regardless, so a bad value written without being counted is found here at the latest.
    checkCellColors(program.screen());
    ui::Application& application = program.application;
    if (application.touchCount() != 0) {
        broken(application.touchCount(), " touches are tracked after every finger lifted");
    }
    if (application.isAnimating()) {
        broken("a transition runs or a completion waits a second after the last input");
    }
    const ui::PinchGestureRecognizer* pinch = pinchOf(program.screen());
    if (pinch == nullptr || pinch->state() != ui::GestureRecognizer::State::possible) {
        broken("the pinch recogniser is not waiting for a new pinch at rest");
    }
    // Searched from the painting screen's root, not from the window, so it is found while the
    // gallery or the player is shown.
    const ui::Toolbar* toolbar = toolbarIn(program.screen().root());
    if (toolbar == nullptr) {
        broken("the painting screen has no toolbar");
    }
    // Here and for the alert's buttons, -1 means that none is pressed.
    if (toolbar->highlightedItem() != -1) {
        broken("toolbar item ", toolbar->highlightedItem(), " is pressed at rest");
    }
    const Controller& c = program.screen();
    for (const ui::Button* button :
         {c.optionButton("icon_3d"), c.optionButton("icon_textur"),
          c.optionButton("icon_floodfill"), c.optionButton("icon_draw"),
          c.optionButton("icon_line"), c.optionButton("icon_outline"), c.optionButton("icon_erase"),
          c.optionButton("icon_erase_all")}) {
        if (button->isHighlighted()) {
            broken("the button ", button->identifier(), " is pressed at rest");
        }
    }
    if (const gallery::GalleryScreen* gallery = program.launched->gallery.get()) {
        for (const char* name : {"gallery_timelapse", "gallery_paint", "gallery_new",
                                 "gallery_copy", "gallery_delete", "gallery_export"}) {
            const ui::Button* button = gallery->button(name);
            // A button the gallery does not have at the moment gives null and is passed over.
            if (button != nullptr && button->isHighlighted()) {
                broken("the gallery's button ", name, " is pressed at rest");
            }
        }
        if (gallery->isScrolling()) {
            broken("the gallery's thumbnails still move at rest");
        }
    }
    if (const timelapse::TimelapseScreen* player = program.launched->player.get()) {
        for (const char* name : {"timelapse_new", "timelapse_back"}) {
            if (player->button(name)->isHighlighted()) {
                broken("the player's button ", name, " is pressed at rest");
            }
        }
        if (player->isScrubbing()) {
            broken("the player scrubs at rest");
        }
    }
    if (const ui::Notice* notice = application.visibleNotice();
        notice != nullptr && notice->isHighlighted()) {
        broken("the notice is pressed at rest");
    }
    if (const ui::AlertView* alert = application.visibleAlert();
        alert != nullptr && alert->highlightedButton() != -1) {
        broken("alert button ", alert->highlightedButton(), " is pressed at rest");
    }
    // The run loop at rest: one last frame may be due; after it nothing, so the CPU idles.
    ui::Host::Frame frame = program.host().tick();
    // The first tick may ask to draw, but not for further frames. An outcome of draw true and
    // animating false is fine; the second tick then has to give false for both.
    if (frame.animating) {
        broken("the run loop asks for frames at rest");
    }
    if (frame.draw) {
        // Tells the host that the due frame has been shown, so that the second tick is asked with
        // nothing outstanding.
        program.host().frameShown();
    }
    frame = program.host().tick();
    if (frame.draw || frame.animating) {
        broken("the run loop asks to draw again at rest, with nothing changed");
    }
}

void Invariants::willTouchDown(TestProgram& program) {
    const Controller& c = program.screen();
    // The cells are copied again only when the change count has moved: ten touches that change
    // nothing share one copy. The test for an empty copy covers the first call, when the count may
    // equal the field's initial 0.
    if (c.artwork().revision() != m_artworkBeforeChanges || m_artworkBefore.empty()) {
        m_artworkBefore = c.artwork().copyOfCells();
        m_artworkBeforeChanges = c.artwork().revision();
    }
    m_snapshotBefore = c.artwork().snapshot();
    m_openBefore = openArtwork(program);
    m_touchDownPending = true;
}

void Invariants::checkUndo(TestProgram& program) {
    Controller& c = program.screen();
    if (program.application.visibleAlert() != nullptr || paintingHidden(program)) {
        return;  // the alert is modal, another screen hides the toolbar: nobody reaches undo now
    }
    // Copied by value, as the trigger below may change the artwork's snapshot and the comparison
    // needs the one from before.
    const std::vector<ui::Color> snapshot = c.artwork().snapshot();
    // The fifth item is the undo. It is triggered with an empty snapshot too: there is nothing to
    // compare then, but the program's handler still runs.
    program.toolbar().items()[4]->trigger();
    if (snapshot.empty()) {
        return;
    }
    for (std::size_t i = 0; i < kCells; ++i) {
        if (!(c.artwork().cells()[i] == snapshot[i])) {
            broken("undo left cell ", i, " different from the snapshot");
        }
    }
    // The snapshot has to outlast the undo, so triggering the item a second time would start from
    // the same colours.
    if (c.artwork().snapshot() != snapshot) {
        broken("undo changed the snapshot");
    }
}

}  // namespace fuzz

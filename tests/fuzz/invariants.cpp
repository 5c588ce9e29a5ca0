#include "tests/fuzz/invariants.h"

#include <cmath>
#include <span>
#include <sstream>

#include "platform/controls.h"
#include "tests/support/test_program.h"

namespace fuzz {

namespace {

using Controller = painting::PaintingScreen;

constexpr std::size_t kCells = 2400;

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
    if (!std::isfinite(zoom.sx) || !std::isfinite(zoom.sy) || zoom.sx == 0 || zoom.sy == 0) {
        broken("the zoom is ", zoom.sx, " x ", zoom.sy);
    }
    const ui::Point centre = c.canvas().center();
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) {
        broken("the artwork's centre is (", centre.x, ", ", centre.y, ")");
    }
}

ui::PinchGestureRecognizer* pinchOf(const Controller& c) {
    for (const auto& recognizer : c.root().gestureRecognizers()) {
        if (auto* pinch = dynamic_cast<ui::PinchGestureRecognizer*>(recognizer.get())) {
            return pinch;
        }
    }
    return nullptr;
}

}  // namespace

void Invariants::check(TestProgram& program) {
    const Controller& c = program.screen();
    checkCellCount(c);
    // Every change of a cell's colour is counted (a NaN colour too, as it equals nothing), so
    // the cells need a look only when the count moved.
    if (c.artwork().revision() != m_checkedChanges) {
        checkCellColors(c);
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
        m_touchDownPending = false;
        if (c.artwork().snapshot() != m_snapshotBefore &&
            c.artwork().snapshot() != m_artworkBefore) {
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
        m_lastMask = mask;
        const bool regionIsWhite =
            c.colorUnderFinger() && *c.colorUnderFinger() == ui::Color::whiteColor();
        for (std::size_t i = 0; i < mask.size() && !regionIsWhite; ++i) {
            if (mask[i] != 0 && c.artwork().cells()[i] == ui::Color::whiteColor()) {
                broken("cell ", i, " still shows the region walk's mark");
            }
        }
    }
}

void Invariants::checkAtRest(TestProgram& program) {
    check(program);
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
    if (program.toolbar().highlightedItem() != -1) {
        broken("toolbar item ", program.toolbar().highlightedItem(), " is pressed at rest");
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
    if (const ui::AlertView* alert = application.visibleAlert();
        alert != nullptr && alert->highlightedButton() != -1) {
        broken("alert button ", alert->highlightedButton(), " is pressed at rest");
    }
    // The run loop at rest: one last frame may be due; after it nothing, so the CPU idles.
    ui::Host::Frame frame = program.host().tick();
    if (frame.animating) {
        broken("the run loop asks for frames at rest");
    }
    if (frame.draw) {
        program.host().frameShown();
    }
    frame = program.host().tick();
    if (frame.draw || frame.animating) {
        broken("the run loop asks to draw again at rest, with nothing changed");
    }
}

void Invariants::willTouchDown(TestProgram& program) {
    const Controller& c = program.screen();
    if (c.artwork().revision() != m_artworkBeforeChanges || m_artworkBefore.empty()) {
        m_artworkBefore = c.artwork().copyOfCells();
        m_artworkBeforeChanges = c.artwork().revision();
    }
    m_snapshotBefore = c.artwork().snapshot();
    m_touchDownPending = true;
}

void Invariants::checkUndo(TestProgram& program) {
    Controller& c = program.screen();
    if (program.application.visibleAlert() != nullptr) {
        return;  // the alert is modal: nobody can reach the undo item now
    }
    const std::vector<ui::Color> snapshot = c.artwork().snapshot();
    program.toolbar().items()[4]->trigger();
    if (snapshot.empty()) {
        return;
    }
    for (std::size_t i = 0; i < kCells; ++i) {
        if (!(c.artwork().cells()[i] == snapshot[i])) {
            broken("undo left cell ", i, " different from the snapshot");
        }
    }
    if (c.artwork().snapshot() != snapshot) {
        broken("undo changed the snapshot");
    }
}

}  // namespace fuzz

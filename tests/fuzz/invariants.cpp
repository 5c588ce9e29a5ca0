#include "tests/fuzz/invariants.h"

#include <cmath>
#include <sstream>

#include "platform/controls.h"
#include "tests/support/test_program.h"

namespace fuzz {

namespace {

using Controller = vorlaneViewController;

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

bool isKnownMode(int mode) {
    return (mode >= Controller::kDraw && mode <= Controller::kLine) ||
           mode == Controller::kEyedropper || mode == Controller::kColorPicker;
}

void checkCellCount(const Controller& c) {
    if (c.pixel.size() != kCells || c.canvas->subviews().size() != kCells) {
        broken(c.pixel.size(), " cells and ", c.canvas->subviews().size(),
               " canvas subviews instead of 2400");
    }
}

void checkCellColors(const Controller& c) {
    for (std::size_t i = 0; i < kCells; ++i) {
        if (!isFinite(c.pixel[i]->backgroundColor())) {
            broken("cell ", i, " has a component that is not finite");
        }
    }
}

void checkDrawingColor(const Controller& c) {
    if (!isFinite(c.currentColor)) {
        broken("the drawing colour has a component that is not finite");
    }
}

void checkView(const Controller& c) {
    const ui::Transform zoom = c.canvas->transform();
    if (!std::isfinite(zoom.sx) || !std::isfinite(zoom.sy) || zoom.sx == 0 || zoom.sy == 0) {
        broken("the zoom is ", zoom.sx, " x ", zoom.sy);
    }
    const ui::Point centre = c.canvas->center();
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) {
        broken("the artwork's centre is (", centre.x, ", ", centre.y, ")");
    }
}

ui::PinchGestureRecognizer* pinchOf(const Controller& c) {
    for (const auto& recognizer : c.main->gestureRecognizers()) {
        if (auto* pinch = dynamic_cast<ui::PinchGestureRecognizer*>(recognizer.get())) {
            return pinch;
        }
    }
    return nullptr;
}

}  // namespace

void Invariants::check(TestProgram& program) {
    const Controller& c = program.controller();
    checkCellCount(c);
    // Every change of a cell's colour is counted (a NaN colour too, as it equals nothing), so
    // the cells need a look only when the count moved.
    if (c.artworkChanges != m_checkedChanges) {
        checkCellColors(c);
        m_checkedChanges = c.artworkChanges;
    }
    checkDrawingColor(c);
    checkView(c);
    if (c.threads != 0) {
        broken("the region walk's nesting counter is ", c.threads, " after the walk");
    }
    if (c.back.size() != 0 && c.back.size() != kCells) {
        broken("the undo snapshot holds ", c.back.size(), " colours");
    }
    if (m_touchDownPending) {
        m_touchDownPending = false;
        if (c.back != m_snapshotBefore && c.back != m_artworkBefore) {
            broken("the undo snapshot taken at touch-down differs from the artwork before it");
        }
    }
    if (!isKnownMode(c.paintMode) || !isKnownMode(c.lastPaintMode)) {
        broken("the tool modes are ", c.paintMode, " and ", c.lastPaintMode);
    }
    if (c.maske.size() != 0 && c.maske.size() != kCells) {
        broken("the region mask has ", c.maske.size(), " cells");
    }
    // A changed mask means a marking walk ran: its marked cells must show the region colour, or
    // its shades, again, never the white the walk marks them with.
    if (c.maske != m_lastMask) {
        m_lastMask = c.maske;
        const bool regionIsWhite = c.tempColor && *c.tempColor == ui::Color::whiteColor();
        for (std::size_t i = 0; i < c.maske.size() && !regionIsWhite; ++i) {
            if (c.maske[i] == '1' && c.pixel[i]->backgroundColor() == ui::Color::whiteColor()) {
                broken("cell ", i, " still shows the region walk's mark");
            }
        }
    }
}

void Invariants::checkAtRest(TestProgram& program) {
    check(program);
    checkCellColors(program.controller());
    ui::Application& application = program.application;
    if (application.touchCount() != 0) {
        broken(application.touchCount(), " touches are tracked after every finger lifted");
    }
    if (application.isAnimating()) {
        broken("a transition runs or a completion waits a second after the last input");
    }
    const ui::PinchGestureRecognizer* pinch = pinchOf(program.controller());
    if (pinch == nullptr || pinch->state() != ui::GestureRecognizer::State::possible) {
        broken("the pinch recogniser is not waiting for a new pinch at rest");
    }
    if (program.toolbar().highlightedItem() != -1) {
        broken("toolbar item ", program.toolbar().highlightedItem(), " is pressed at rest");
    }
    const Controller& c = program.controller();
    for (const ui::Button* button : {c.icon_3d, c.icon_textur, c.icon_floodfill, c.icon_draw,
                                     c.icon_line, c.icon_outline, c.icon_erase, c.icon_erase_all}) {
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
    const Controller& c = program.controller();
    if (c.artworkChanges != m_artworkBeforeChanges || m_artworkBefore.empty()) {
        m_artworkBefore = c.artwork();
        m_artworkBeforeChanges = c.artworkChanges;
    }
    m_snapshotBefore = c.back;
    m_touchDownPending = true;
}

void Invariants::checkUndo(TestProgram& program) {
    Controller& c = program.controller();
    if (program.application.visibleAlert() != nullptr) {
        return;  // the alert is modal: nobody can reach the undo item now
    }
    const std::vector<ui::Color> snapshot = c.back;
    program.toolbar().items()[4]->trigger();
    if (snapshot.empty()) {
        return;
    }
    for (std::size_t i = 0; i < kCells; ++i) {
        if (!(c.pixel[i]->backgroundColor() == snapshot[i])) {
            broken("undo left cell ", i, " different from the snapshot");
        }
    }
    if (c.back != snapshot) {
        broken("undo changed the snapshot");
    }
}

}  // namespace fuzz

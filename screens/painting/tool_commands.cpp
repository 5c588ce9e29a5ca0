/*
 * Carries out the commands that change the tool, undo the last work or start a new artwork. The
 * choose commands go through chooseTool, which keeps m_tool and m_previousTool in step for the
 * touch code. The new-artwork command works in two halves: it puts up an alert, and the answer
 * arrives later in clickedButtonAtIndex.
 */
#include <string>
#include <vector>

#include "screens/painting/painting_screen.h"
#include "texts/texts.h"

namespace painting {

// Remembers the tool in use, switches to the chosen one and closes the option buttons; the brush
// and the rubber then show their own.
void PaintingScreen::chooseTool(Tool tool, Command showOptions) {
    // Has to come before the switch: after the line tool, choosing the bevel stores line here, and
    // paintAt returns to it after one bevel.
    m_previousTool = m_tool;
    m_tool = tool;
    // Hiding comes first, or it would close the options shown next.
    hideOptionButtons();
    if (showOptions != nullptr) {
        (this->*showOptions)();
    }
}

void PaintingScreen::chooseBrush() {
    chooseTool(Tool::draw, &PaintingScreen::showDrawOptions);
}

void PaintingScreen::chooseLine() {
    chooseTool(Tool::line);
}

void PaintingScreen::chooseRubber() {
    chooseTool(Tool::rubber, &PaintingScreen::showRubberOptions);
}

void PaintingScreen::chooseOutline() {
    chooseTool(Tool::outline);
}

void PaintingScreen::chooseTexture() {
    chooseTool(Tool::texture);
}

void PaintingScreen::chooseBevel() {
    chooseTool(Tool::bevel);
}

void PaintingScreen::chooseFloodFill() {
    chooseTool(Tool::floodFill);
}

void PaintingScreen::fillItem() {
    if (m_tool == Tool::colorPicker) {
        hideOptionButtons();
    } else {
        showFillOptions();
    }
}

void PaintingScreen::undo() {
    hideOptionButtons();
    // Pending changes are committed first, so that the restored cells form a commit of their own.
    m_artwork.commit();
    m_artwork.restoreSnapshot();
    m_artwork.commit();
}

// --- The new-artwork question ---

void PaintingScreen::askForNewArtwork() {
    hideOptionButtons();
    m_artwork.commit();
    // Taken as the question goes up; the answer clears the cells without taking another.
    m_artwork.takeSnapshot();
    auto alert = std::make_unique<ui::AlertView>(std::string(texts::kNewArtworkTitle),
                                                 std::string(texts::kNewArtworkQuestion), this,
                                                 std::string(texts::kNewArtworkCancel));
    alert->addButtonWithTitle(std::string(texts::kNewArtworkConfirm));
    m_application.showAlert(std::move(alert));
}

void PaintingScreen::clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    // Applies to either answer.
    m_tool = Tool::draw;
    // Index 1 is the confirm button, added after the cancel button.
    if (buttonIndex != 1) {
        return;
    }
    if (m_newArtworkHandler) {
        m_newArtworkHandler();
    }
    m_artwork.setCells(std::vector<ui::Color>(artwork::kCells, ui::Color::clearColor()));
    m_artwork.commit();
    m_canvas->setCenter(kCanvasHome);
    m_canvas->setTransform(ui::Transform::makeScale(kStartZoom, kStartZoom));
}

}  // namespace painting

/*
 * Shows and hides the palette and turns a touch on it into the drawing colour. Opening the picker
 * remembers the tool in use and closing it brings that tool back; picking a colour leaves the
 * picker open.
 */
#include "screens/painting/painting_screen.h"
#include "screens/painting/palette.h"

namespace painting {

namespace {

constexpr double kFadeDuration = 0.25;

}  // namespace

void PaintingScreen::toggleColorPicker() {
    hideOptionButtons();
    if (m_tool == Tool::colorPicker) {
        closeColorPicker();
        m_tool = m_previousTool;
    } else {
        m_previousTool = m_tool;
        openColorPicker();
        m_tool = Tool::colorPicker;
    }
}

void PaintingScreen::openColorPicker() {
    transitionOnRoot(
        kFadeDuration, [this] { m_colorPicker->setAlpha(1); }, [](bool) {});
}

void PaintingScreen::closeColorPicker() {
    transitionOnRoot(
        kFadeDuration, [this] { m_colorPicker->setAlpha(0); }, [](bool) {});
}

void PaintingScreen::pickFromPalette(ui::Point position) {
    const float columnValue = position.x / 20.0f;
    const float rowValue = (position.y - 110.0f) / 20.0f;
    // Out of range (or not a number): nothing to pick, and no float-to-int conversion to risk.
    if (!(columnValue > -1.0f && columnValue < 16.0f && rowValue > -1.0f && rowValue < 17.0f)) {
        return;
    }
    // The conversion cuts toward zero: a touch at (65, 155) gives 3.25 and 2.25, so column 3, row
    // 2 and entry 2 * 16 + 3 = 35. Values between -1 and 0 become 0.
    const int column = static_cast<int>(columnValue);
    const int row = static_cast<int>(rowValue);
    if (column < 0 || column > 15 || row < 0 || row > 16) {
        return;
    }
    const PaletteEntry& entry = paletteTable[row * 16 + column];
    m_drawingColor = ui::Color::rgb(static_cast<float>(entry.red / 255.0),
                                    static_cast<float>(entry.green / 255.0),
                                    static_cast<float>(entry.blue / 255.0), 1.0f);
    m_pickerColorSample->setBackgroundColor(m_drawingColor);
    // The marker starts one point left of and above its cell: (59, 149) for the cell at (60, 150).
    m_paletteMarker->setFrame(
        {static_cast<float>(column * 20 - 1), static_cast<float>(row * 20 + 109), 24, 24});
}

}  // namespace painting

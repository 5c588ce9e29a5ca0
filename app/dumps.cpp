/*
 * Writes the artwork's cells and the painting screen's state as plain text lines. Both dumps share
 * the same colour and number formatting, so a colour reads alike in either.
 */
#include "app/dumps.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "artwork/artwork.h"
#include "screens/painting/painting_screen.h"

namespace {

// Nine significant digits tell any two floats apart: 0.1f becomes 0.100000001. The longest
// results, such as -1.17549435e-38, fit the buffer easily.
std::string formatFloat(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

std::string formatColor(const ui::Color& color) {
    std::string text = color.kind() == ui::Color::Kind::grey ? "grey" : "rgb";
    for (const float component : color.components()) {
        text += ' ';
        text += formatFloat(component);
    }
    return text;
}

}  // namespace

void writeCells(const artwork::Artwork& artwork, std::ostream& out) {
    for (const ui::Color& cell : artwork.cells()) {
        out << formatColor(cell) << '\n';
    }
}

// The tools are written as their enum numbers, so reordering the enumerators changes the output
// that scripts compare.
void writeState(const painting::PaintingScreen& screen, std::ostream& out) {
    const ui::View& canvas = screen.canvas();
    out << "paintMode " << static_cast<int>(screen.tool()) << '\n'
        << "lastPaintMode " << static_cast<int>(screen.previousTool()) << '\n'
        << "currentColor " << formatColor(screen.drawingColor()) << '\n'
        << "canvasScale " << formatFloat(canvas.transform().sx) << '\n'
        << "canvasCenterX " << formatFloat(canvas.center().x) << '\n'
        << "canvasCenterY " << formatFloat(canvas.center().y) << '\n'
        << "pickerAlpha " << formatFloat(screen.colorPicker().alpha()) << '\n';
}

#include "app/dumps.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "controller/vorlaneViewController.h"

namespace {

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

void writeCells(const vorlaneViewController& controller, std::ostream& out) {
    for (const ui::ImageView* cell : controller.pixel) {
        out << formatColor(cell->backgroundColor()) << '\n';
    }
}

void writeState(const vorlaneViewController& controller, std::ostream& out) {
    const ui::View& canvas = *controller.canvas;
    out << "paintMode " << controller.paintMode << '\n'
        << "lastPaintMode " << controller.lastPaintMode << '\n'
        << "currentColor " << formatColor(controller.currentColor) << '\n'
        << "canvasScale " << formatFloat(canvas.transform().sx) << '\n'
        << "canvasCenterX " << formatFloat(canvas.center().x) << '\n'
        << "canvasCenterY " << formatFloat(canvas.center().y) << '\n'
        << "pickerAlpha " << formatFloat(controller.colorPicker->alpha()) << '\n';
}

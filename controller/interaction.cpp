#include <cmath>
#include <optional>

#include "controller/vorlaneViewController.h"

namespace {

// Truncates a position to a cell coordinate. A value that is not a number, or too far out to be
// an int, has no cell: converting it would be undefined.
std::optional<int> toCell(float position, double scale) {
    constexpr double kFarOutside = 1e9;
    const double value = static_cast<double>(position) / scale;
    if (!(value > -kFarOutside && value < kFarOutside)) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

bool isUsableZoom(float zoom) {
    return std::isfinite(zoom) && zoom != 0;
}

}  // namespace

// --- Tool commands ---

// Remembers the tool in use, switches to the chosen one and closes the option buttons; the brush
// and the rubber then show their own.
void vorlaneViewController::chooseTool(int mode, void (vorlaneViewController::*showOptions)()) {
    lastPaintMode = paintMode;
    paintMode = mode;
    hideAllOptions();
    if (showOptions != nullptr) {
        (this->*showOptions)();
    }
}

void vorlaneViewController::do_paint() {
    chooseTool(kDraw, &vorlaneViewController::showDrawOptions);
}

void vorlaneViewController::do_line() {
    chooseTool(kLine);
}

void vorlaneViewController::do_rubber() {
    chooseTool(kRubber, &vorlaneViewController::showRubberOptions);
}

void vorlaneViewController::do_outline() {
    chooseTool(kOutline);
}

void vorlaneViewController::do_textur() {
    chooseTool(kTexture);
}

void vorlaneViewController::do_3d() {
    chooseTool(k3D);
}

void vorlaneViewController::do_floodfill() {
    chooseTool(kFloodFill);
}

void vorlaneViewController::do_getcolor() {
    lastPaintMode = paintMode;
    paintMode = kEyedropper;
}

void vorlaneViewController::do_fill() {
    if (paintMode == kColorPicker) {
        hideAllOptions();
    } else {
        showFillOptions();
    }
}

void vorlaneViewController::do_palette() {
    hideAllOptions();
    if (paintMode == kColorPicker) {
        closeColorPicker();
        paintMode = lastPaintMode;
    } else {
        lastPaintMode = paintMode;
        openColorPicker();
        paintMode = kColorPicker;
    }
}

// --- Touches ---

void vorlaneViewController::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    // 1. Close the option buttons.
    // 2. Take the event's first touch and, with three or more fingers, start the pan.
    // 3. Draw and rubber start their line here; the painting modes take the undo snapshot.
    // 4. Handle the touch-down like a movement.
    hideAllOptions();
    const ui::TouchSet& all = event.allTouches();
    const ui::Touch* touch = all.anyObject();
    if (touch == nullptr) {
        return;
    }
    const ui::Point position = touch->locationInView(touch->view());
    if (all.count() > 2) {
        const ui::Touch* panTouch = all.allObjects()[2];
        panStart(panTouch->locationInView(panTouch->view()));
    }
    if (paintMode == kDraw || paintMode == kRubber) {
        alt = position;
    }
    if (paintMode >= kDraw && paintMode <= kFloodFill) {
        prepareBack();
    }
    touchesMoved(touches, event);
}

void vorlaneViewController::touchesMoved(const ui::TouchSet&, const ui::Event& event) {
    // 1. Map the event's first touch and the line start to cells.
    // 2. Three or more fingers move the artwork instead of painting.
    // 3. Otherwise, on the grid: read the cell's colour, then run every tool row whose mode is
    //    current at that moment, in order.
    // 4. With the colour picker open, pick from the palette.
    const ui::TouchSet& all = event.allTouches();
    const ui::Touch* touch = all.anyObject();
    if (touch == nullptr) {
        return;
    }
    const ui::Point position = touch->locationInView(touch->view());
    const std::optional<int> column = toCell(position.x, scale);
    const std::optional<int> row = toCell(position.y, scale);
    const std::optional<int> startColumn = toCell(alt.x, scale);
    const std::optional<int> startRow = toCell(alt.y, scale);

    if (all.count() > 2) {
        const ui::Touch* panTouch = all.allObjects()[2];
        panStep(panTouch->locationInView(panTouch->view()));
    } else if (column && row && isInGrid(*column, *row)) {
        const int n = cellIndex(*column, *row);
        tempColor = cellColor(n);
        // A line from the line start to this cell, then the cell itself. A line from a broken
        // start position would come from nowhere: then only the cell is painted.
        const auto strokeTo = [&](const ui::Color& color) {
            if (startColumn && startRow) {
                line(*startColumn, *startRow, *column, *row, color);
            }
            setCellColor(n, color);
        };
        // Draw and line mode act alike; they differ only at touch-down.
        if (paintMode == kDraw || paintMode == kLine) {
            strokeTo(currentColor);
            alt = position;
        }
        if (paintMode == kRubber) {
            strokeTo(ui::Color::clearColor());
        }
        if (paintMode == kOutline) {
            resetMask();
            thread_outline(*column, *row);
        }
        if (paintMode == kTexture) {
            thread_textur(*column, *row);
        }
        if (paintMode == kFloodFill && !(currentColor == *tempColor)) {
            thread_floodfill(*column, *row);
        }
        if (paintMode == k3D) {
            resetMask();
            thread_fill3d(*column, *row);
        }
        if (paintMode == kEyedropper) {
            currentColor = *tempColor;
            paintMode = lastPaintMode;
        }
    }
    if (paintMode == kColorPicker && position.y > 110.0f) {
        palettePick(position);
    }
}

void vorlaneViewController::touchesEnded(const ui::TouchSet&, const ui::Event&) {
    if (paintMode == kColorPicker) {
        paintMode = kDraw;
        closeColorPicker();
    }
}

// --- Zoom and pan ---

void vorlaneViewController::Perform_Pinch(const ui::PinchGestureRecognizer& recognizer) {
    if (recognizer.state() == ui::GestureRecognizer::State::ended) {
        lastScale = 1.0;
        return;
    }
    const auto factor =
        static_cast<float>(1.0 - (lastScale - static_cast<double>(recognizer.scale())));
    const ui::Transform zoomed = canvas->transform().scaled(factor, factor);
    // A zoom of 0, infinity or NaN never comes back and hides the artwork for good: such a step
    // leaves the zoom as it was. A negative zoom, shown mirrored, is a zoom like any other.
    if (isUsableZoom(zoomed.sx) && isUsableZoom(zoomed.sy)) {
        canvas->setTransform(zoomed);
    }
    lastScale = static_cast<double>(recognizer.scale());
}

void vorlaneViewController::panStart(ui::Point position) {
    dragX = static_cast<double>(position.x);
    dragY = static_cast<double>(position.y);
}

void vorlaneViewController::panStep(ui::Point position) {
    const ui::Point center = canvas->center();
    const auto x = static_cast<float>(static_cast<double>(center.x) +
                                      (static_cast<double>(position.x) - dragX));
    const auto y = static_cast<float>(static_cast<double>(center.y) +
                                      (static_cast<double>(position.y) - dragY));
    if (std::isfinite(x) && std::isfinite(y)) {
        canvas->setCenter({x, y});  // a broken position must not lose the artwork from view
    }
    dragX = static_cast<double>(position.x);
    dragY = static_cast<double>(position.y);
}

void vorlaneViewController::do_zoom11() {
    hideAllOptions();
    transitionOnMain(
        0.5,
        [this] {
            canvas->setTransform(ui::Transform::makeScale(1.0f, 1.0f));
            canvas->setCenter({160, 225});
        },
        [](bool) {});
}

#include <cmath>
#include <optional>

#include "artwork/bevel.h"
#include "artwork/flood_fill.h"
#include "artwork/line.h"
#include "artwork/outline.h"
#include "artwork/texture.h"
#include "screens/painting/painting_screen.h"

namespace painting {

namespace {

// Truncates a position to a cell coordinate. A value that is not a number, or too far out to be
// an int, has no cell: converting it would be undefined.
std::optional<int> toCell(float position) {
    constexpr double kFarOutside = 1e9;
    const double value =
        static_cast<double>(position) / static_cast<double>(PaintingScreen::kCellSide);
    if (!(value > -kFarOutside && value < kFarOutside)) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// The event's first touch and where it is in the view it began in.
const ui::Touch* firstTouch(const ui::Event& event) {
    return event.allTouches().anyObject();
}

ui::Point positionOf(const ui::Touch& touch) {
    return touch.locationInView(touch.view());
}

// The pan follows the third finger down.
ui::Point panPosition(const ui::Event& event) {
    return positionOf(*event.allTouches().allObjects()[2]);
}

bool isPan(const ui::Event& event) {
    return event.allTouches().count() > 2;
}

}  // namespace

void PaintingScreen::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    // 1. Close the option buttons.
    // 2. Take the event's first touch and, with three or more fingers, start the pan.
    // 3. Draw and rubber start their line here; the tools that change cells take the undo
    //    snapshot.
    // 4. Handle the touch-down like a movement.
    hideOptionButtons();
    const ui::Touch* touch = firstTouch(event);
    if (touch == nullptr) {
        return;
    }
    if (isPan(event)) {
        panStart(panPosition(event));
    }
    if (m_tool == Tool::draw || m_tool == Tool::rubber) {
        m_previousTouch = positionOf(*touch);
    }
    if (takesSnapshot(m_tool)) {
        m_artwork.commit();
        m_artwork.takeSnapshot();
    }
    touchesMoved(touches, event);
}

void PaintingScreen::touchesMoved(const ui::TouchSet&, const ui::Event& event) {
    // 1. Map the event's first touch to a cell.
    // 2. Three or more fingers move the artwork instead of painting.
    // 3. Otherwise, on the artwork: read the cell's colour, then let the tool act on it.
    // 4. With the colour picker open, pick from the palette.
    const ui::Touch* touch = firstTouch(event);
    if (touch == nullptr) {
        return;
    }
    const ui::Point position = positionOf(*touch);
    const std::optional<int> column = toCell(position.x);
    const std::optional<int> row = toCell(position.y);
    if (isPan(event)) {
        panStep(panPosition(event));
    } else if (column && row && artwork::Artwork::contains(*column, *row)) {
        paintAt(*column, *row, position);
    }
    if (m_tool == Tool::colorPicker && position.y > 110.0f) {
        pickFromPalette(position);
    }
}

void PaintingScreen::touchesEnded(const ui::TouchSet&, const ui::Event&) {
    m_artwork.commit();
    if (m_tool == Tool::colorPicker) {
        m_tool = Tool::draw;
        closeColorPicker();
    }
}

void PaintingScreen::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
    m_artwork.commit();
}

// What the tool does on a cell. A tool that ends by choosing another one (the bevel returns to
// the tool before it) lets that one act on the same touch, as the tools are looked at in this
// order.
void PaintingScreen::paintAt(int column, int row, ui::Point position) {
    const int index = artwork::Artwork::indexOf(column, row);
    m_colorUnderFinger = m_artwork.cell(index);
    const ui::Color region = *m_colorUnderFinger;
    // A line from the previous touch to this cell, then the cell itself. A line from a broken
    // previous position would come from nowhere: then only the cell is painted.
    const auto strokeTo = [&](const ui::Color& color) {
        const std::optional<int> fromColumn = toCell(m_previousTouch.x);
        const std::optional<int> fromRow = toCell(m_previousTouch.y);
        if (fromColumn && fromRow) {
            artwork::drawLine(m_artwork, *fromColumn, *fromRow, column, row, color);
        }
        m_artwork.setCell(index, color);
    };
    // Draw and line act alike here; they differ only at touch-down.
    if (m_tool == Tool::draw || m_tool == Tool::line) {
        strokeTo(m_drawingColor);
        m_previousTouch = position;
    }
    if (m_tool == Tool::rubber) {
        strokeTo(ui::Color::clearColor());
    }
    if (m_tool == Tool::outline) {
        artwork::outline(m_artwork, m_markingWalk, index, region, m_drawingColor);
    }
    if (m_tool == Tool::texture) {
        artwork::texture(m_artwork, index, m_drawingColor);
    }
    if (m_tool == Tool::floodFill) {
        artwork::floodFill(m_artwork, index, region, m_drawingColor);
    }
    if (m_tool == Tool::bevel) {
        artwork::bevel(m_artwork, m_markingWalk, index, region);
        m_tool = m_previousTool;
    }
    if (m_tool == Tool::eyedropper) {
        takeColorUnderFinger();
    }
}

}  // namespace painting

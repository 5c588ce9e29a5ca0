/*
 * Builds the grid as one image view per cell, whose background colour is the artwork itself:
 * reading, painting and undoing all go through those colours in cell-index order, row by row. The
 * undo snapshot holds either nothing or one colour for each cell. The marks of the region tools
 * are kept in a separate list, which has to be reset to full size before a walk sets or tests any.
 */
#include <stdexcept>

#include "controller/vorlaneViewController.h"

void vorlaneViewController::buildGrid() {
    const auto sizeOf = [this](int cells) {
        return static_cast<float>(static_cast<double>(cells) * scale);
    };
    auto view = std::make_unique<ui::View>(ui::Rect{0, 0, sizeOf(width), sizeOf(height)});
    canvas = &main->addSubview(std::move(view));
    canvas->setCenter({160, 225});
    canvas->setBackgroundColor(ui::Color::darkGrayColor());

    // With the snapshot emptied, do_back changes no cell until prepareBack has run.
    maske.clear();
    back.clear();
    pixel.clear();
    pixel.reserve(static_cast<std::size_t>(width) * height);
    // With 40 columns, index 41 is column 1, row 1. Cells are appended in index order, which
    // cellColor and setCellColor rely on.
    for (int index = 0; index < width * height; ++index) {
        const ui::Rect frame{sizeOf(index % width), sizeOf(index / width),
                             static_cast<float>(scale), static_cast<float>(scale)};
        auto cell = std::make_unique<ui::ImageView>(frame);
        cell->setBackgroundColor(ui::Color::clearColor());
        pixel.push_back(&canvas->addSubview(std::move(cell)));
    }
}

// Both coordinates need the test: column 40 of row 0 would give index 40, a valid index that
// belongs to the first cell of row 1.
bool vorlaneViewController::isInGrid(int column, int row) const {
    return column >= 0 && column < width && row >= 0 && row < height;
}

void vorlaneViewController::resetMask() {
    maske.assign(static_cast<std::size_t>(width) * height, '0');
}

void vorlaneViewController::prepareBack() {
    back.clear();
    back.reserve(static_cast<std::size_t>(width) * height);
    for (int i = 0; i < width * height; ++i) {
        back.push_back(cellColor(i));
    }
}

// The snapshot is kept after use, so repeating the command restores the same colours.
void vorlaneViewController::do_back() {
    hideAllOptions();
    if (back.empty()) {
        return;
    }
    for (int i = 0; i < width * height; ++i) {
        setCellColor(i, back[static_cast<std::size_t>(i)]);
    }
}

std::vector<ui::Color> vorlaneViewController::artwork() const {
    std::vector<ui::Color> colors;
    colors.reserve(pixel.size());
    for (int i = 0; i < width * height; ++i) {
        colors.push_back(cellColor(i));
    }
    return colors;
}

void vorlaneViewController::showArtwork(std::span<const ui::Color> colors) {
    if (colors.size() != static_cast<std::size_t>(width) * height) {
        throw std::invalid_argument("an artwork has width x height cells");
    }
    for (int i = 0; i < width * height; ++i) {
        setCellColor(i, colors[static_cast<std::size_t>(i)]);
    }
}

void vorlaneViewController::openArtwork(std::span<const ui::Color> colors) {
    if (colors.size() != static_cast<std::size_t>(width) * height) {
        throw std::invalid_argument("an artwork has width x height cells");
    }
    // The size is checked before this line so that a rejected artwork leaves the earlier snapshot
    // in place.
    prepareBack();
    showArtwork(colors);
}

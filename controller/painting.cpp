#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "controller/vorlaneViewController.h"

namespace {

// Red, green and blue of a colour. A grey colour has only a level, which serves as all three.
std::array<float, 3> redGreenBlue(const ui::Color& color) {
    const auto c = color.components();
    if (color.kind() == ui::Color::Kind::grey) {
        return {c[0], c[0], c[0]};
    }
    return {c[0], c[1], c[2]};
}

}  // namespace

// --- Line ---

namespace {

// One coordinate of a line: where it starts and ends, and how many cells the grid has along it.
struct Axis {
    std::int64_t start;
    std::int64_t end;
    int cells;
};

// Steps along the driving axis and works out the other coordinate of each step; plot gets both
// wherever the other coordinate lies on the grid.
template <class Plot>
void walkLine(Axis driving, Axis other, Plot plot) {
    const double e = static_cast<double>(driving.end - driving.start) + 0.01;
    // Steps outside the grid would be passed over anyway; skipping them keeps far-away start
    // points cheap without changing which cells are written, or their order.
    const std::int64_t first = std::max<std::int64_t>(std::min(driving.start, driving.end), 0);
    const std::int64_t last =
        std::min<std::int64_t>(std::max(driving.start, driving.end), driving.cells);
    for (std::int64_t step = first; step < last; ++step) {
        // The product in double equals the int product wherever that does not overflow.
        const double product =
            static_cast<double>(other.end - other.start) * static_cast<double>(step - driving.end);
        const double derived = product / e + static_cast<double>(other.end);
        if (derived > -1.0 && derived < static_cast<double>(other.cells)) {
            plot(step, static_cast<std::int64_t>(derived));
        }
    }
}

}  // namespace

void vorlaneViewController::line(int line, int ycoord_alt, int xcoord, int ycoord, ui::Color col) {
    const Axis columns{line, xcoord, width};
    const Axis rows{ycoord_alt, ycoord, height};
    const auto plot = [&](std::int64_t column, std::int64_t row) {
        setCellColor(cellIndex(static_cast<int>(column), static_cast<int>(row)), col);
    };
    // The longer distance drives; comparing the distances compares their squares without
    // overflow at any int coordinates.
    if (std::llabs(columns.start - columns.end) > std::llabs(rows.start - rows.end)) {
        walkLine(columns, rows, plot);
    } else {
        walkLine(rows, columns, [&](std::int64_t row, std::int64_t column) { plot(column, row); });
    }
}

// --- Region walks ---
// Every walk steps right, left, down, up, bounded by the cell index alone, so a region continues
// from the end of one row to the start of the next.

void vorlaneViewController::thread_floodfill(int xcoord, int ycoord) {
    floodfillVisit(cellIndex(xcoord, ycoord));
}

void vorlaneViewController::floodfillVisit(int n) {
    if (!(cellColor(n) == *tempColor)) {
        return;
    }
    setCellColor(n, currentColor);
    forEachNeighbour(n, [this](int next) { floodfillVisit(next); });
}

void vorlaneViewController::markCell(int n) {
    maske[static_cast<std::size_t>(n)] = '1';
    setCellColor(n, ui::Color::whiteColor());
}

void vorlaneViewController::thread_outline(int xcoord, int ycoord) {
    markingVisit(cellIndex(xcoord, ycoord), &vorlaneViewController::finishOutline);
}

// The marking walk of outline and bevel: marks the region, counting its nesting depth, and runs
// the tool's finishing pass when the outermost visit ends.
void vorlaneViewController::markingVisit(int n, void (vorlaneViewController::*finish)()) {
    threads += 1;
    const ui::Color color = cellColor(n);
    if (threads == 1) {
        m_walkStartColor = color;
    }
    if (color == *tempColor) {
        markCell(n);
        forEachNeighbour(n, [this, finish](int next) { markingVisit(next, finish); });
    }
    threads -= 1;
    if (threads == 0) {
        (this->*finish)();
    }
}

// Each marked cell, row by row, gets the region colour back in place of the visit marker; then
// visit does the rest of the tool's finishing pass for it.
template <class Visit>
void vorlaneViewController::forEachMarkedCell(Visit visit) {
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int i = cellIndex(column, row);
            if (!isMarked(i)) {
                continue;
            }
            setCellColor(i, *tempColor);
            visit(column, row, i);
        }
    }
}

void vorlaneViewController::finishOutline() {
    // Neither colour changes during the pass, so the outline colour is the same for every cell.
    const ui::Color outline = currentColor == *tempColor ? ui::Color::blackColor() : currentColor;
    forEachMarkedCell([&](int column, int row, int i) {
        if (column + 1 < width && isUnmarked(i + 1)) {
            setCellColor(i + 1, outline);
        }
        if (column - 1 >= 0 && isUnmarked(i - 1)) {
            setCellColor(i - 1, outline);
        }
        if (row + 1 < height && isUnmarked(i + width)) {
            setCellColor(i + width, outline);
        }
        if (row - 1 >= 0 && isUnmarked(i - width)) {
            setCellColor(i - width, outline);
        }
    });
}

void vorlaneViewController::thread_fill3d(int xcoord, int ycoord) {
    markingVisit(cellIndex(xcoord, ycoord), &vorlaneViewController::finishFill3d);
}

namespace {

// The shade of a bevelled cell; the four lit and shaded ones index BevelShades.
enum class Shade { light, lighter, dark, darker, region };
using BevelShades = std::array<ui::Color, 4>;

// Brightness moves up and down while the colour differences stay; each step in the precision
// that keeps results equal to the program's earlier shades, since colours compare exactly.
BevelShades bevelShades(const ui::Color& start) {
    const auto [c0, c1, c2] = redGreenBlue(start);
    const double r = c0;
    const double g = c1;
    const double b = c2;
    const auto brightness = static_cast<float>(r * 0.3 + g * 0.6 + b * 0.1);
    const auto blueDifference = static_cast<float>(r * (-0.3) + g * (-0.6) + b * 0.9);
    const auto redDifference = static_cast<float>(r * 0.7 + g * (-0.6) + b * (-0.1));
    const auto shade = [&](float y) {
        const float red = y + redDifference;
        const float greenStep = blueDifference * (-0.166f) + y;
        const auto green = static_cast<float>(static_cast<double>(greenStep) +
                                              static_cast<double>(redDifference) * (-0.5));
        const float blue = y + blueDifference;
        return ui::Color::rgb(red, green, blue, 1.0f);
    };
    // Each shade's brightness is the previous one's moved by a step: light, lighter, dark, darker.
    constexpr std::array<float, 4> kSteps = {0.2f, 0.2f, -0.6f, -0.2f};
    float running = brightness;
    BevelShades shades;
    for (std::size_t i = 0; i < shades.size(); ++i) {
        running += kSteps[i];
        shades[i] = shade(running);
    }
    return shades;
}

const ui::Color& colorOf(Shade shade, const BevelShades& shades, const ui::Color& region) {
    return shade == Shade::region ? region : shades[static_cast<std::size_t>(shade)];
}

}  // namespace

void vorlaneViewController::finishFill3d() {
    const BevelShades shades = bevelShades(m_walkStartColor);
    // The first rule that matches a marked cell gives its shade; light comes from the top left.
    const auto shadeOf = [this](int column, int row) {
        if (column == width - 1 || row == height - 1) {
            return Shade::darker;
        }
        if (column == 0 || row == 0) {
            return Shade::lighter;
        }
        const int i = cellIndex(column, row);
        const bool below = isUnmarked(i + width);
        const bool above = isUnmarked(i - width);
        const bool left = isUnmarked(i - 1);
        const bool right = isUnmarked(i + 1);
        const struct {
            bool matches;
            Shade shade;
        } rules[] = {{below && right, Shade::darker},
                     {above && left, Shade::lighter},
                     {below, Shade::dark},
                     {above, Shade::light},
                     {left, Shade::light},
                     {right, Shade::dark}};
        for (const auto& rule : rules) {
            if (rule.matches) {
                return rule.shade;
            }
        }
        return Shade::region;
    };
    forEachMarkedCell([&](int column, int row, int i) {
        setCellColor(i, colorOf(shadeOf(column, row), shades, *tempColor));
    });
    paintMode = lastPaintMode;
}

// --- Texture ---

void vorlaneViewController::thread_textur(int xcoord, int ycoord) {
    m_texturedCells.assign(static_cast<std::size_t>(width) * height, 0);
    texturVisit(cellIndex(xcoord, ycoord));
}

void vorlaneViewController::texturVisit(int n) {
    const ui::Color color = cellColor(n);
    const auto [c0, c1, c2] = redGreenBlue(color);
    const auto factor = [] {
        const long k = random() % 10;
        return static_cast<float>(k) / -40.0f + 1.0f;
    };
    const float red = c0 * factor();
    const float green = c1 * factor();
    const float blue = c2 * factor();
    tempColor = ui::Color::rgb(red, green, blue, 1.0f);
    // A cell recoloured earlier in this walk fails the test, so the walk always ends.
    if (!(color == currentColor) || m_texturedCells[static_cast<std::size_t>(n)] != 0) {
        return;
    }
    m_texturedCells[static_cast<std::size_t>(n)] = 1;
    setCellColor(n, *tempColor);
    forEachNeighbour(n, [this](int next) { texturVisit(next); });
}

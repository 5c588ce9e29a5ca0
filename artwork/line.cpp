#include "artwork/line.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace artwork {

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

void drawLine(Artwork& artwork, int fromColumn, int fromRow, int toColumn, int toRow,
              const ui::Color& color) {
    const Axis columns{fromColumn, toColumn, kColumns};
    const Axis rows{fromRow, toRow, kRows};
    const auto plot = [&](std::int64_t column, std::int64_t row) {
        artwork.setCell(Artwork::indexOf(static_cast<int>(column), static_cast<int>(row)), color);
    };
    // The longer distance drives; comparing the distances compares their squares without
    // overflow at any int coordinates.
    if (std::llabs(columns.start - columns.end) > std::llabs(rows.start - rows.end)) {
        walkLine(columns, rows, plot);
    } else {
        walkLine(rows, columns, [&](std::int64_t row, std::int64_t column) { plot(column, row); });
    }
}

}  // namespace artwork

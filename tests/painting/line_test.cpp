#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <ostream>
#include <vector>

#include "artwork/line.h"
#include "tests/support/screen_test.h"

// The line operation on its own: which cells one call writes, on an otherwise clear grid. The
// caller's colouring of the end cell is not part of it, so the end cell stays clear whenever the
// operation does not visit it.
namespace line_drawing {
namespace {

const ui::Color kInk = ui::Color::rgb(0.25f, 0.5f, 0.75f, 1.0f);

struct LineCase {
    const char* name;
    int a, b, c, d;
    // Every cell the operation writes, listed in the order of its driving coordinate.
    std::vector<Cell> written;
};

void PrintTo(const LineCase& line, std::ostream* out) {
    *out << "(" << line.a << ", " << line.b << ") to (" << line.c << ", " << line.d << ")";
}

std::vector<Cell> fromRow50Downwards() {
    std::vector<Cell> cells{{15, 50}};
    for (int r = 51; r <= 59; ++r) {
        cells.push_back({14, r});
    }
    return cells;
}

using LineCells = ScreenTestWithParam<LineCase>;

TEST_P(LineCells, WritesExactlyTheListedCells) {
    const LineCase& line = GetParam();
    // One write per value of the driving coordinate: the listed cells are all different.
    for (std::size_t i = 0; i < line.written.size(); ++i) {
        for (std::size_t j = i + 1; j < line.written.size(); ++j) {
            ASSERT_FALSE(line.written[i] == line.written[j]) << "table lists a cell twice";
        }
    }

    artwork::drawLine(program.artwork(), line.a, line.b, line.c, line.d, kInk);

    const std::vector<Cell> expected = inIndexOrder(line.written);
    const std::vector<Cell> actual = cellsHolding(kInk);
    EXPECT_TRUE(actual == expected)
        << "written: " << listOf(actual) << "\nexpected: " << listOf(expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, LineCells,
    testing::Values(
        // Row drives, downwards to the left: the start row's cell lies one column left of start.
        LineCase{"DownLeft",
                 5,
                 0,
                 0,
                 10,
                 {{4, 0}, {4, 1}, {3, 2}, {3, 3}, {2, 4}, {2, 5}, {1, 6}, {1, 7}, {0, 8}, {0, 9}}},
        // Column drives, to the right and upwards: the start column's cell lies one row above.
        LineCase{"RightUp", 0, 1, 5, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        LineCase{"LeftDown", 5, 0, 0, 1, {{0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        LineCase{"DiagonalDown", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        LineCase{"DiagonalUp", 3, 3, 0, 0, {{0, 0}, {1, 1}, {2, 2}}},
        LineCase{"Rightwards", 0, 10, 5, 10, rowRun(0, 4, 10)},
        LineCase{"Leftwards", 5, 10, 0, 10, rowRun(0, 4, 10)},
        LineCase{"Downwards", 7, 3, 7, 8, columnRun(7, 3, 7)},
        LineCase{"Upwards", 7, 8, 7, 3, columnRun(7, 3, 7)}, LineCase{"EqualEnds", 7, 7, 7, 7, {}},
        LineCase{"EqualEndsAtCorner", 39, 59, 39, 59, {}},
        // Only the part of the line inside the grid is written.
        LineCase{"StartLeftOfGrid", -3, 5, 2, 5, {{0, 5}, {1, 5}}},
        LineCase{"StartBelowGrid", 10, 300, 15, 50, fromRow50Downwards()},
        // Truncation toward zero: rows -0.2 ... -0.8 become row 0 and are written; -1.001 is not.
        LineCase{"TruncatesTowardZero", 10, -2, 0, 0, rowRun(0, 4, 0)},
        // Far-away ends: only the grid's share of the run is visited.
        LineCase{"FarLeftStart", -1000000000, 5, 39, 59, rowRun(0, 38, 58)},
        LineCase{"FarLeftEnd", 39, 59, -1000000000, 5, rowRun(0, 38, 58)},
        LineCase{"FarAboveStart", 5, -1000000000, 5, 59, columnRun(5, 0, 58)},
        LineCase{"FarBelowEnd", 5, 0, 5, 1000000000, columnRun(5, 0, 59)},
        // The whole int range: the column drives (its distance is by far the larger one) and
        // the row stays 0 inside the grid.
        LineCase{"WholeIntRange", INT_MIN, 0, INT_MAX, 1, rowRun(0, 39, 0)},
        LineCase{"WholeIntRangeDiagonal", INT_MIN, INT_MIN, INT_MAX, INT_MAX, diagonal(0, 39)},
        // Both ends outside and the line misses the grid.
        LineCase{"MissesTheGrid", -10, -5, 50, -1, {}},
        LineCase{"WhollyOutside", 100, 100, 200, 300, {}}),
    CaseName());

// A line paints over whatever the cells hold, also cells of another kind of colour, and leaves
// every other cell alone.
using LineOverArtwork = ScreenTest;

TEST_F(LineOverArtwork, RecolorsOnlyItsCells) {
    const ui::Color background = ui::Color::blackColor();
    paintAll(background);
    artwork::drawLine(program.artwork(), 0, 1, 5, 0, kInk);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const bool onLine = r == 0 && c <= 4;
            EXPECT_EQ(program.cell(c, r), onLine ? kInk : background) << "cell " << Cell{c, r};
        }
    }
}

}  // namespace
}  // namespace line_drawing

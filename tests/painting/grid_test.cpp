/*
 * Checks the painting grid as it stands right after start-up, and the colour comparison that the
 * painting tests depend on. The grid tests read one running program through its screen: they tie a
 * cell's index to its frame, and the canvas's cells to the artwork's storage. The colour tests
 * compare pairs directly and again after a trip through a cell. A further group needs no program
 * and compares component lists alone. The last test links the two halves by checking the kind and
 * components of the drawing colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/screen_test.h"

// The artwork grid after start-up, and the colour rules every tool relies on.
namespace grid_cells {
namespace {

using cases::PrintTo;

// Frames are compared with == inside EXPECT_TRUE, which reports only true or false, so this text
// puts the actual numbers into the failure message.
std::string show(const ui::Rect& rect) {
    std::ostringstream out;
    out << "(" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ")";
    return out.str();
}

using GridAtStartUp = ScreenTest;

TEST_F(GridAtStartUp, EveryCellIsClearAndFramedByItsIndex) {
    const ui::GridView& grid = vc().canvas();
    EXPECT_EQ(grid.columns(), kColumns);
    EXPECT_EQ(grid.rows(), kRows);
    // With cells one unit wide, column and row numbers serve directly as frame coordinates below.
    EXPECT_EQ(painting::PaintingScreen::kCellSide, 1.0);
    // Must stop the test on a wrong size, because the loop indexes cells() up to kCells - 1.
    ASSERT_EQ(grid.cells().size(), static_cast<std::size_t>(kCells));
    for (int i = 0; i < kCells; ++i) {
        // Indices run row by row. With 40 columns, index 1234 gives 1234 % 40 = 34 and 1234 / 40 =
        // 30, so its frame starts at (34, 30).
        const ui::Rect expected{static_cast<float>(i % kColumns), static_cast<float>(i / kColumns),
                                1, 1};
        EXPECT_TRUE(grid.cellFrame(i) == expected)
            << "cell " << i << " has frame " << show(grid.cellFrame(i));
        // This is stricter than "transparent": an RGB colour with four zero components would fail,
        // since the kinds differ.
        EXPECT_EQ(grid.cells()[static_cast<std::size_t>(i)], ui::Color::clearColor())
            << "cell " << i;
    }
    // A touch on a cell lands on the grid itself, whose touches the screen handles.
    EXPECT_EQ(
        program.application.keyWindow()->subviews().front()->hitTest(program.cellOnScreen(20, 30)),
        &grid);
}

struct IndexCase {
    int index;
    ui::Rect frame;
};

// GoogleTest finds this by argument-dependent lookup and prints the index of a failing case.
// IndexCase has no name field to show instead.
void PrintTo(const IndexCase& c, std::ostream* out) {
    *out << "index " << c.index;
}

using CellIndex = ScreenTestWithParam<IndexCase>;

// The cell of an index is the artwork's cell of that index, shown at that place of the grid.
TEST_P(CellIndex, NamesColumnAndRow) {
    const IndexCase& c = GetParam();
    const ui::Rect frame = vc().canvas().cellFrame(c.index);
    EXPECT_TRUE(frame == c.frame) << "frame " << show(frame);
    // Compares addresses, not colours. All cells are clear at start-up, so equal colours would not
    // prove that the index reaches the same cell on both sides.
    EXPECT_EQ(&vc().canvas().cells()[static_cast<std::size_t>(c.index)],
              &vc().artwork().cell(c.index));
}

// The cases sit where a wrong row length would show: 39 ends the first row, 40 starts the second,
// 2360 = 59 * 40 starts the last row and 2399 is the final cell.
INSTANTIATE_TEST_SUITE_P(Indices, CellIndex,
                         testing::Values(IndexCase{0, {0, 0, 1, 1}}, IndexCase{1, {1, 0, 1, 1}},
                                         IndexCase{39, {39, 0, 1, 1}}, IndexCase{40, {0, 1, 1, 1}},
                                         IndexCase{41, {1, 1, 1, 1}},
                                         IndexCase{1234, {34, 30, 1, 1}},
                                         IndexCase{2360, {0, 59, 1, 1}},
                                         IndexCase{2399, {39, 59, 1, 1}}));

// Equal data pointers mean that canvas and artwork share one block of cells. A canvas holding a
// copy would fail here even if the colours matched.
TEST_F(GridAtStartUp, CanvasShowsExactlyTheArtworksCellsInIndexOrder) {
    EXPECT_EQ(vc().canvas().cells().data(), vc().artwork().cells().data());
    EXPECT_EQ(vc().canvas().cells().size(), static_cast<std::size_t>(kCells));
    EXPECT_TRUE(vc().canvas().subviews().empty());
    EXPECT_TRUE(vc().canvas().bounds() == (ui::Rect{0, 0, 40, 60}));
}

// These hold working state of the tools, so they must be empty before the first touch. The colour
// under the finger is an optional without a value, not a clear colour.
TEST_F(GridAtStartUp, MaskSnapshotAndScratchColorAreEmpty) {
    EXPECT_TRUE(vc().markingWalk().mask().empty());
    EXPECT_TRUE(vc().artwork().snapshot().empty());
    EXPECT_FALSE(vc().colorUnderFinger().has_value());
}

// --- Colour equality: kind and every component, exactly ---

struct EqualityCase {
    const char* name;
    ui::Color a;
    ui::Color b;
    bool equal;
};

using ColorEquality = ScreenTestWithParam<EqualityCase>;

// Compared directly, and once more as a cell's colour read back after being set.
TEST_P(ColorEquality, HoldsOnlyForTheSameKindAndComponents) {
    const EqualityCase& c = GetParam();
    // Asked in both orders, so that equality cannot depend on which colour stands on the left.
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);

    program.setCell(7, 9, c.a);
    EXPECT_EQ(program.cell(7, 9), c.a) << "a cell reads back another colour than it was given";
    EXPECT_EQ(program.cell(7, 9) == c.b, c.equal);
}

// The nearest float above 0.5, larger by 2^-24. A comparison with even a tiny tolerance would call
// the two equal.
const float kJustAboveHalf = std::nextafter(0.5f, 1.0f);

// The first four pairs look alike but differ in kind, so they must be unequal. The others vary one
// component at a time or build the same colour twice.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ColorEquality,
    testing::Values(
        EqualityCase{"WhiteIsNotRgbWhite", ui::Color::whiteColor(), ui::Color::rgb(1, 1, 1, 1),
                     false},
        EqualityCase{"ClearIsNotRgbClear", ui::Color::clearColor(), ui::Color::rgb(0, 0, 0, 0),
                     false},
        EqualityCase{"BlackIsNotRgbBlack", ui::Color::blackColor(), ui::Color::rgb(0, 0, 0, 1),
                     false},
        EqualityCase{"GrayIsNotRgbGray", ui::Color::grayColor(),
                     ui::Color::rgb(0.5f, 0.5f, 0.5f, 1), false},
        EqualityCase{"RgbFromTheSameFloats", ui::Color::rgb(0.1f, 0.2f, 0.3f, 1),
                     ui::Color::rgb(0.1f, 0.2f, 0.3f, 1), true},
        EqualityCase{"StartColorMadeTwice",
                     ui::Color::rgb(238.0f / 255.0f, 0.0f, 22.0f / 255.0f, 1.0f),
                     ui::Color::rgb(238.0f / 255.0f, 0.0f, 22.0f / 255.0f, 1.0f), true},
        EqualityCase{"RgbAlphaDiffers", ui::Color::rgb(0.1f, 0.2f, 0.3f, 1),
                     ui::Color::rgb(0.1f, 0.2f, 0.3f, 0.5f), false},
        EqualityCase{"RgbLastBitDiffers", ui::Color::rgb(0.5f, 0.5f, 0.5f, 1),
                     ui::Color::rgb(0.5f, kJustAboveHalf, 0.5f, 1), false},
        EqualityCase{"NamedGreyTwice", ui::Color::clearColor(), ui::Color::clearColor(), true},
        EqualityCase{"NamedGreyAndItsComponents", ui::Color::darkGrayColor(),
                     ui::Color::grey(1.0f / 3.0f, 1), true},
        EqualityCase{"GreyAlphaDiffers", ui::Color::blackColor(), ui::Color::clearColor(), false},
        EqualityCase{"GreyLevelDiffers", ui::Color::whiteColor(), ui::Color::blackColor(), false}),
    CaseName());

// --- Component lists: [level, alpha] for grey, [red, green, blue, alpha] for RGB ---

struct ComponentCase {
    const char* name;
    ui::Color color;
    std::vector<float> components;
};

// Derives from plain TestWithParam because colours can be examined without starting the program.
class ComponentList : public testing::TestWithParam<ComponentCase> {};

TEST_P(ComponentList, HasTheEntriesOfItsKind) {
    const ComponentCase& c = GetParam();
    // Copied into a vector so that one comparison covers length, order and exact values; a grey
    // list of two can never match an RGB list of four.
    const auto components = c.color.components();
    EXPECT_EQ(std::vector<float>(components.begin(), components.end()), c.components);
}

INSTANTIATE_TEST_SUITE_P(
    Colors, ComponentList,
    testing::Values(
        ComponentCase{"Clear", ui::Color::clearColor(), {0.0f, 0.0f}},
        ComponentCase{"Black", ui::Color::blackColor(), {0.0f, 1.0f}},
        ComponentCase{"White", ui::Color::whiteColor(), {1.0f, 1.0f}},
        ComponentCase{"Gray", ui::Color::grayColor(), {0.5f, 1.0f}},
        ComponentCase{"DarkGray", ui::Color::darkGrayColor(), {1.0f / 3.0f, 1.0f}},
        ComponentCase{"RgbWhite", ui::Color::rgb(1, 1, 1, 1), {1, 1, 1, 1}},
        // Kept as given, also outside 0...1.
        ComponentCase{"OutOfRange", ui::Color::rgb(1.2f, -0.2f, 0.5f, 1), {1.2f, -0.2f, 0.5f, 1}}),
    CaseName());

// The kind is checked first because a grey never equals an RGB colour. The expected components
// repeat the float divisions, as rounded decimals such as 0.933 would not match exactly.
TEST_F(GridAtStartUp, DrawingColorIsTheStartRgbColor) {
    const ui::Color& color = program.screen().drawingColor();
    EXPECT_EQ(color.kind(), ui::Color::Kind::rgb);
    const auto components = color.components();
    EXPECT_EQ(std::vector<float>(components.begin(), components.end()),
              (std::vector<float>{238.0f / 255.0f, 0.0f, 22.0f / 255.0f, 1.0f}));
}

}  // namespace
}  // namespace grid_cells

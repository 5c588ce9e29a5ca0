#include <string>
#include <vector>

#include "artwork/flood_fill.h"
#include "tests/painting/region_fixture.h"

namespace region {
namespace {

using cases::PrintTo;

// --- A whole empty grid: the walk nests 2401 visits deep from a corner ---

using FloodFillEmptyGrid = RegionTestWithParam<Cell>;

TEST_P(FloodFillEmptyGrid, GivesEveryCellTheDrawingColor) {
    chooseFloodFill();
    ASSERT_EQ(vc().tool(), painting::Tool::floodFill);

    tapCell(GetParam());

    EXPECT_TRUE(artworkIs(std::vector<ui::Color>(kCells, kStartColor)));
    EXPECT_EQ(vc().drawingColor(), kStartColor);
}

INSTANTIATE_TEST_SUITE_P(FloodFill, FloodFillEmptyGrid,
                         testing::Values(Cell{0, 0}, Cell{39, 59}, Cell{1, 0}, Cell{20, 30},
                                         Cell{39, 0}, Cell{0, 59}),
                         [](const testing::TestParamInfo<Cell>& info) {
                             return "At" + std::to_string(info.param.column) + "_" +
                                    std::to_string(info.param.row);
                         });

// --- Which cells form the region ---

struct RegionCase {
    const char* name;
    std::vector<Cell> colored;  // cells of kX on an otherwise clear grid
    Cell start;
    std::vector<Cell> filled;  // the region: these, and no other cell, get the drawing colour
};

using FloodFillRegion = RegionTestWithParam<RegionCase>;

TEST_P(FloodFillRegion, FillsExactlyTheConnectedCellsOfTheStartColor) {
    const RegionCase& c = GetParam();
    paint(c.colored, kX);
    probe().drawingColor() = kY;
    std::vector<ui::Color> expected = artwork();
    for (const Cell cell : c.filled) {
        expected[indexOf(cell)] = kY;
    }
    chooseFloodFill();

    tapCell(c.start);

    EXPECT_TRUE(artworkIs(expected));
}

// Decoys (38, 3) and (2, 6) touch the wrapped region only at a corner.
const std::vector<Cell> kWrapped = {{39, 4}, {0, 5}, {1, 5}};
const std::vector<Cell> kWrappedAndDecoys = {{39, 4}, {0, 5}, {1, 5}, {38, 3}, {2, 6}};
// Two corner groups; neither wraps to the other end of the grid.
const std::vector<Cell> kTopLeft = {{0, 0}, {1, 0}, {0, 1}};
const std::vector<Cell> kBottomRight = {{39, 59}, {38, 59}, {39, 58}};
const std::vector<Cell> kCorners = {{0, 0}, {1, 0}, {0, 1}, {39, 59}, {38, 59}, {39, 58}};

INSTANTIATE_TEST_SUITE_P(
    FloodFill, FloodFillRegion,
    testing::Values(RegionCase{"RowWrapFromRowEnd", kWrappedAndDecoys, {39, 4}, kWrapped},
                    RegionCase{"RowWrapFromRowStart", kWrappedAndDecoys, {0, 5}, kWrapped},
                    RegionCase{"RowWrapFromSecondColumn", kWrappedAndDecoys, {1, 5}, kWrapped},
                    RegionCase{"TopLeftCorner", kCorners, {0, 0}, kTopLeft},
                    RegionCase{"BottomRightCorner", kCorners, {39, 59}, kBottomRight},
                    RegionCase{"DiagonalCellsAreApart",
                               {{10, 10}, {11, 11}, {9, 9}, {11, 9}, {9, 11}},
                               {10, 10},
                               {{10, 10}}},
                    // The last cell of a row is not beside the first cell of the same row.
                    RegionCase{"RowEndsOfOneRowAreApart", {{0, 7}, {39, 7}}, {0, 7}, {{0, 7}}},
                    RegionCase{"LastColumnDown",
                               {{39, 20}, {39, 21}, {39, 22}},
                               {39, 20},
                               {{39, 20}, {39, 21}, {39, 22}}}),
    CaseName());

// --- When the region already has the drawing colour ---

struct EqualityCase {
    const char* name;
    ui::Color region;
    ui::Color drawing;
    bool fills;
};

using FloodFillColorTest = RegionTestWithParam<EqualityCase>;

// A grey colour never equals an RGB colour, however alike they look.
TEST_P(FloodFillColorTest, StartsOnlyWhenTheDrawingColorDiffers) {
    const EqualityCase& c = GetParam();
    paintAll(kZ);
    const std::vector<Cell> region = {{5, 5}, {6, 5}, {7, 5}, {5, 6}, {6, 6}, {7, 6}};
    paint(region, c.region);
    probe().drawingColor() = c.drawing;
    std::vector<ui::Color> expected = artwork();
    if (c.fills) {
        for (const Cell cell : region) {
            expected[indexOf(cell)] = c.drawing;
        }
    }
    chooseFloodFill();

    tapCell({6, 5});

    EXPECT_TRUE(artworkIs(expected));
    ASSERT_TRUE(vc().colorUnderFinger().has_value());
    EXPECT_EQ(*vc().colorUnderFinger(), c.region);
    EXPECT_EQ(vc().drawingColor(), c.drawing);
}

INSTANTIATE_TEST_SUITE_P(
    FloodFill, FloodFillColorTest,
    testing::Values(
        EqualityCase{"SameRgb", kX, kX, false},
        EqualityCase{"SameGrey", ui::Color::blackColor(), ui::Color::blackColor(), false},
        EqualityCase{"BlackColorRegionRgbBlackDrawing", ui::Color::blackColor(), kRgbBlack, true},
        EqualityCase{"RgbBlackRegionBlackColorDrawing", kRgbBlack, ui::Color::blackColor(), true},
        EqualityCase{"ClearColorRegionRgbZeroDrawing", ui::Color::clearColor(),
                     ui::Color::rgb(0, 0, 0, 0), true},
        EqualityCase{"AlphaDiffers", kX, ui::Color::rgb(0.25f, 0.5f, 0.75f, 0.5f), true}),
    CaseName());

// --- The walk called directly, with the region colour set by hand ---

using FloodFillWalk = RegionTest;

TEST_F(FloodFillWalk, FillsTheRegionOfTempColorAroundAHole) {
    // A 5 x 5 block of kX with a kZ cell in its middle and a detached kX cell nearby.
    const std::vector<Cell> square = block({20, 30}, {24, 34});
    paint(square, kX);
    program.setCell(22, 32, kZ);
    program.setCell(30, 30, kX);
    std::vector<ui::Color> expected = artwork();
    for (const Cell cell : square) {
        expected[indexOf(cell)] = kY;
    }
    expected[indexOf({22, 32})] = kZ;
    // The region's colour and the drawing colour, as a touch on cell (24, 34) would give them.
    artwork::floodFill(program.artwork(), artwork::Artwork::indexOf(24, 34), kX, kY);

    EXPECT_TRUE(artworkIs(expected));
}

TEST_F(FloodFillWalk, FillsAWholeGridFromTheLastCell) {
    paintAll(kX);
    artwork::floodFill(program.artwork(), artwork::Artwork::indexOf(39, 59), kX,
                       ui::Color::blackColor());

    EXPECT_TRUE(artworkIs(std::vector<ui::Color>(kCells, ui::Color::blackColor())));
}

}  // namespace
}  // namespace region

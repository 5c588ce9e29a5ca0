#include <vector>

#include "tests/painting/region_fixture.h"

namespace region {
namespace {

using cases::PrintTo;

// After every outline: the region keeps its colour, the marks stay on exactly the region, and the
// walk has left no marker and no open visit behind.
class OutlineTest : public RegionTest {
protected:
    void expectFinished(const std::vector<ui::Color>& expected, const std::vector<Cell>& region) {
        expectMarkingWalkFinished(expected, region);
        EXPECT_EQ(vc().tool(), painting::Tool::outline);
    }
};

struct OutlineCase {
    const char* name;
    std::vector<Paint> layout;  // on an otherwise clear grid
    ui::Color drawing;
    Cell touch;
    std::vector<Cell> region;
    std::vector<Paint> border;  // the only cells that change
};

class OutlineCases : public OutlineTest, public testing::WithParamInterface<OutlineCase> {};

TEST_P(OutlineCases, BordersTheTouchedRegion) {
    const OutlineCase& c = GetParam();
    paint(c.layout);
    probe().drawingColor() = c.drawing;
    std::vector<ui::Color> expected = artwork();
    for (const Paint& p : c.border) {
        expected[indexOf(p.cell)] = p.color;
    }
    chooseOutline();

    tapCell(c.touch);

    expectFinished(expected, c.region);
    EXPECT_EQ(vc().drawingColor(), c.drawing);
}

const ui::Color kBlack = ui::Color::blackColor();

INSTANTIATE_TEST_SUITE_P(
    Outline, OutlineCases,
    testing::Values(
        OutlineCase{"SingleCell",
                    {{{10, 10}, kX}},
                    kY,
                    {10, 10},
                    {{10, 10}},
                    {{{10, 9}, kY}, {{9, 10}, kY}, {{11, 10}, kY}, {{10, 11}, kY}}},
        OutlineCase{"RegionInTheDrawingColorGetsBlack",
                    {{{10, 10}, kX}},
                    kX,
                    {10, 10},
                    {{10, 10}},
                    {{{10, 9}, kBlack}, {{9, 10}, kBlack}, {{11, 10}, kBlack}, {{10, 11}, kBlack}}},
        // Another colour on the border is painted over; a cell of the region's colour that
        // touches it only at a corner is neither marked nor changed.
        OutlineCase{"DiagonalCellAndOtherColors",
                    {{{10, 10}, kX}, {{11, 11}, kX}, {{11, 10}, kZ}},
                    kY,
                    {10, 10},
                    {{10, 10}},
                    {{{10, 9}, kY}, {{9, 10}, kY}, {{11, 10}, kY}, {{10, 11}, kY}}},
        OutlineCase{"TopLeftCornerDoesNotWrap",
                    {{{0, 0}, kX}},
                    kY,
                    {0, 0},
                    {{0, 0}},
                    {{{1, 0}, kY}, {{0, 1}, kY}}},
        OutlineCase{"BottomRightCornerDoesNotWrap",
                    {{{39, 59}, kX}},
                    kY,
                    {39, 59},
                    {{39, 59}},
                    {{{38, 59}, kY}, {{39, 58}, kY}}},
        // Beside a row end the next or previous row's far cell is no neighbour.
        OutlineCase{"LastColumnDoesNotWrap",
                    {{{39, 10}, kX}},
                    kY,
                    {39, 10},
                    {{39, 10}},
                    {{{38, 10}, kY}, {{39, 9}, kY}, {{39, 11}, kY}}},
        OutlineCase{"FirstColumnDoesNotWrap",
                    {{{0, 10}, kX}},
                    kY,
                    {0, 10},
                    {{0, 10}},
                    {{{1, 10}, kY}, {{0, 9}, kY}, {{0, 11}, kY}}},
        // The walk joins the two cells across the row end; the border is drawn in the grid.
        OutlineCase{"RowWrapOutlinedAsTwoPieces",
                    {{{39, 4}, kX}, {{0, 5}, kX}},
                    kY,
                    {39, 4},
                    {{39, 4}, {0, 5}},
                    {{{39, 3}, kY},
                     {{38, 4}, kY},
                     {{39, 5}, kY},
                     {{0, 4}, kY},
                     {{1, 5}, kY},
                     {{0, 6}, kY}}},
        // RGB white is not the grey visit marker.
        OutlineCase{"RgbWhiteRegion",
                    {{{20, 30}, kRgbWhite}, {{21, 30}, kRgbWhite}},
                    kY,
                    {21, 30},
                    {{20, 30}, {21, 30}},
                    {{{19, 30}, kY},
                     {{22, 30}, kY},
                     {{20, 29}, kY},
                     {{21, 29}, kY},
                     {{20, 31}, kY},
                     {{21, 31}, kY}}},
        OutlineCase{"BlackColorRegionWithRgbBlackDrawing",
                    {{{5, 40}, kBlack}},
                    kRgbBlack,
                    {5, 40},
                    {{5, 40}},
                    {{{4, 40}, kRgbBlack},
                     {{6, 40}, kRgbBlack},
                     {{5, 39}, kRgbBlack},
                     {{5, 41}, kRgbBlack}}}),
    CaseName());

TEST_F(OutlineTest, WholeGridOfOneColorChangesNothing) {
    paintAll(kX);
    probe().drawingColor() = kY;
    const std::vector<ui::Color> expected = artwork();
    chooseOutline();

    tapCell({17, 23});

    EXPECT_TRUE(artworkIs(expected));
    EXPECT_TRUE(maskIs(std::vector<char>(kCells, '1')));
    EXPECT_TRUE(noCellIsWhite());
    EXPECT_EQ(vc().markingWalk().walkDepth(), 0);
}

// Outlining the clear background rings every drawing on it; a clear hole inside a drawing is
// not reached by the walk and stays as it is.
TEST_F(OutlineTest, ClearBackgroundRingsTheDrawings) {
    const std::vector<Cell> ring = {{10, 10}, {11, 10}, {12, 10}, {10, 11},
                                    {12, 11}, {10, 12}, {11, 12}, {12, 12}};
    paint(ring, kX);
    program.setCell(30, 50, kZ);
    program.setCell(39, 0, kZ);
    probe().drawingColor() = kY;
    std::vector<ui::Color> expected = artwork();
    std::vector<Cell> region;
    for (int i = 0; i < kCells; ++i) {
        if (expected[static_cast<std::size_t>(i)] == ui::Color::clearColor() &&
            !(i % kColumns == 11 && i / kColumns == 11)) {
            region.push_back({i % kColumns, i / kColumns});
        }
    }
    for (const Cell cell : ring) {
        expected[indexOf(cell)] = kY;
    }
    expected[indexOf({30, 50})] = kY;
    expected[indexOf({39, 0})] = kY;
    chooseOutline();

    tapCell({0, 0});

    expectFinished(expected, region);
}

// Each touch event of a stroke outlines the region under the finger again.
TEST_F(OutlineTest, EveryMovementOutlinesTheRegionUnderTheFinger) {
    program.setCell(10, 10, kX);
    program.setCell(20, 20, kZ);
    probe().drawingColor() = kY;
    std::vector<ui::Color> expected = artwork();
    for (const Cell cell : std::vector<Cell>{{10, 9}, {9, 10}, {11, 10}, {10, 11}}) {
        expected[indexOf(cell)] = kY;
    }
    for (const Cell cell : std::vector<Cell>{{20, 19}, {19, 20}, {21, 20}, {20, 21}}) {
        expected[indexOf(cell)] = kY;
    }
    chooseOutline();

    program.down(1, program.cellOnScreen(10, 10));
    program.move(1, program.cellOnScreen(20, 20));
    program.up(1);

    expectFinished(expected, {{20, 20}});
}

}  // namespace
}  // namespace region

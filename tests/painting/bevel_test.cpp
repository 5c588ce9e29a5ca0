#include <utility>
#include <vector>

#include "tests/painting/region_fixture.h"

namespace region {
namespace {

using cases::PrintTo;

struct Shades {
    ui::Color light, lighter, dark, darker;
};

ui::Color rgb(float red, float green, float blue) {
    return ui::Color::rgb(red, green, blue, 1.0f);
}

// Expected shades, worked out apart from the program: brightness and the two colour differences
// in double from the widened components, each stored as float; the brightness moved by float
// steps +0.2, +0.2, -0.6, -0.2; red and blue as float sums; green as the float
// Db * -0.166f + Yr, widened and added to Dr * -0.5 in double, then stored as float.
// Written as hex floats so that every bit is checked.

// RGB(238/255, 0, 22/255): the drawing colour at start-up.
const Shades kStartShades = {
    rgb(0x1.222222p+0f, 0x1.9952ep-3f, 0x1.252524p-2f),    // ~(1.13333, 0.19987, 0.28627)
    rgb(0x1.555554p+0f, 0x1.99763cp-2f, 0x1.f1f1fp-2f),    // ~(1.33333, 0.39987, 0.48627)
    rgb(0x1.777776p-1f, -0x1.99e05cp-3f, -0x1.d1d1ep-4f),  // ~(0.73333, -0.20013, -0.11373)
    rgb(0x1.11111p-1f, -0x1.99bcfcp-2f, -0x1.414144p-2f),  // ~(0.53333, -0.40013, -0.31373)
};
// RGB(0.5, 0.5, 0.5) and any colour whose red, green and blue are 0.5.
const Shades kHalfShades = {
    rgb(0x1.666666p-1f, 0x1.666666p-1f, 0x1.666666p-1f),  // ~0.7
    rgb(0x1.ccccccp-1f, 0x1.ccccccp-1f, 0x1.ccccccp-1f),  // ~0.9
    rgb(0x1.33333p-2f, 0x1.33333p-2f, 0x1.33333p-2f),     // ~0.3
    rgb(0x1.99998cp-4f, 0x1.99998cp-4f, 0x1.99998cp-4f),  // ~0.1
};
// RGB white: the light shades lie above 1 and are kept as they are.
const Shades kWhiteShades = {
    rgb(0x1.333334p+0f, 0x1.333334p+0f, 0x1.333334p+0f),  // ~1.2
    rgb(0x1.666668p+0f, 0x1.666668p+0f, 0x1.666668p+0f),  // ~1.4
    rgb(0x1.99999cp-1f, 0x1.99999cp-1f, 0x1.99999cp-1f),  // ~0.8
    rgb(0x1.333336p-1f, 0x1.333336p-1f, 0x1.333336p-1f),  // ~0.6
};
// Red, green and blue 0: RGB black, and the greys of level 0 (clearColor, blackColor).
const Shades kZeroShades = {
    rgb(0x1.99999ap-3f, 0x1.99999ap-3f, 0x1.99999ap-3f),     // ~0.2
    rgb(0x1.99999ap-2f, 0x1.99999ap-2f, 0x1.99999ap-2f),     // ~0.4
    rgb(-0x1.99999cp-3f, -0x1.99999cp-3f, -0x1.99999cp-3f),  // ~-0.2
    rgb(-0x1.99999cp-2f, -0x1.99999cp-2f, -0x1.99999cp-2f),  // ~-0.4
};
// darkGrayColor: level 1/3 as float.
const Shades kThirdShades = {
    rgb(0x1.111112p-1f, 0x1.111112p-1f, 0x1.111112p-1f),     // ~0.53333
    rgb(0x1.777778p-1f, 0x1.777778p-1f, 0x1.777778p-1f),     // ~0.73333
    rgb(0x1.11111p-3f, 0x1.11111p-3f, 0x1.11111p-3f),        // ~0.13333
    rgb(-0x1.111114p-4f, -0x1.111114p-4f, -0x1.111114p-4f),  // ~-0.06667
};
// Palette entry 5B 42 02: three different components.
const ui::Color kOlive = rgb(0x5B / 255.0f, 0x42 / 255.0f, 0x02 / 255.0f);
const Shades kOliveShades = {
    rgb(0x1.1d1d1ep-1f, 0x1.d5a93ap-2f, 0x1.a9a9acp-3f),   // ~(0.55686, 0.45865, 0.20784)
    rgb(0x1.838384p-1f, 0x1.513b04p-1f, 0x1.a1a1a2p-2f),   // ~(0.75686, 0.65865, 0.40784)
    rgb(0x1.41413ep-3f, 0x1.e07ce8p-5f, -0x1.89898cp-3f),  // ~(0.15686, 0.05865, -0.19216)
    rgb(-0x1.61617p-5f, -0x1.217a6p-3f, -0x1.919194p-2f),  // ~(-0.04314, -0.14135, -0.39216)
};

// keep: the cell keeps the region colour.
// Palette entry 81 01 9C: a colour whose green shades depend on every rounding step above.
const ui::Color kViolet = rgb(0x81 / 255.0f, 0x01 / 255.0f, 0x9C / 255.0f);
const Shades kVioletShades = {
    rgb(0x1.69696ap-1f, 0x1.a22c34p-3f, 0x1.9f9fap-1f),    // ~(0.70588, 0.20419, 0.81176)
    rgb(0x1.cfcfdp-1f, 0x1.9de2e4p-2f, 0x1.030304p+0f),    // ~(0.90588, 0.40419, 1.01176)
    rgb(0x1.393938p-2f, -0x1.910704p-3f, 0x1.a5a5a4p-2f),  // ~(0.30588, -0.19581, 0.41176)
    rgb(0x1.b1b1acp-4f, -0x1.95505p-2f, 0x1.b1b1aep-3f),   // ~(0.10588, -0.39581, 0.21176)
};

enum class Shade { keep, light, lighter, dark, darker };

ui::Color shadeOf(Shade shade, const ui::Color& regionColor, const Shades& shades) {
    switch (shade) {
        case Shade::light:
            return shades.light;
        case Shade::lighter:
            return shades.lighter;
        case Shade::dark:
            return shades.dark;
        case Shade::darker:
            return shades.darker;
        case Shade::keep:
            break;
    }
    return regionColor;
}

using BevelTest = RegionTest;

// --- The four shades of a region colour, shown on an inner 3 x 3 square ---

struct ShadeCase {
    const char* name;
    ui::Color region;
    Shades shades;
};

using BevelShades = RegionTestWithParam<ShadeCase>;

TEST_P(BevelShades, ShadeTheEdgesOfAnInnerSquare) {
    const ShadeCase& c = GetParam();
    paintAll(kZ);
    const Shade s[3][3] = {{Shade::lighter, Shade::light, Shade::light},
                           {Shade::light, Shade::keep, Shade::dark},
                           {Shade::dark, Shade::dark, Shade::darker}};
    std::vector<Cell> square;
    std::vector<ui::Color> expected = artwork();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Cell cell{10 + column, 20 + row};
            square.push_back(cell);
            expected[indexOf(cell)] = shadeOf(s[row][column], c.region, c.shades);
        }
    }
    paint(square, c.region);
    choose3d();

    tapCell({11, 21});

    expectMarkingWalkFinished(expected, square);
}

INSTANTIATE_TEST_SUITE_P(
    Bevel, BevelShades,
    testing::Values(ShadeCase{"StartColor", kStartColor, kStartShades},
                    ShadeCase{"RgbHalf", rgb(0.5f, 0.5f, 0.5f), kHalfShades},
                    ShadeCase{"RgbWhite", kRgbWhite, kWhiteShades},
                    ShadeCase{"RgbBlack", kRgbBlack, kZeroShades},
                    ShadeCase{"Olive", kOlive, kOliveShades},
                    ShadeCase{"Violet", kViolet, kVioletShades},
                    // A grey colour's level serves as red, green and blue.
                    ShadeCase{"GrayColor", ui::Color::grayColor(), kHalfShades},
                    ShadeCase{"DarkGrayColor", ui::Color::darkGrayColor(), kThirdShades},
                    ShadeCase{"BlackColor", ui::Color::blackColor(), kZeroShades},
                    ShadeCase{"ClearColor", ui::Color::clearColor(), kZeroShades}),
    CaseName());

// --- Which cell gets which shade ---

struct ShapeCase {
    const char* name;
    Cell touch;
    std::vector<std::pair<Cell, Shade>> region;  // kStartColor on an otherwise clear grid
};

using BevelShapes = RegionTestWithParam<ShapeCase>;

TEST_P(BevelShapes, ShadeEachCellByItsPlace) {
    const ShapeCase& c = GetParam();
    std::vector<Cell> region;
    for (const auto& [cell, shade] : c.region) {
        region.push_back(cell);
        program.setCell(cell.column, cell.row, kStartColor);
    }
    std::vector<ui::Color> expected = artwork();
    for (const auto& [cell, shade] : c.region) {
        expected[indexOf(cell)] = shadeOf(shade, kStartColor, kStartShades);
    }
    choose3d();

    tapCell(c.touch);

    expectMarkingWalkFinished(expected, region);
}

using enum Shade;

INSTANTIATE_TEST_SUITE_P(
    Bevel, BevelShapes,
    testing::Values(
        ShapeCase{"SingleInnerCell", {10, 10}, {{{10, 10}, darker}}},
        ShapeCase{"HorizontalRun",
                  {12, 20},
                  {{{10, 20}, lighter},
                   {{11, 20}, dark},
                   {{12, 20}, dark},
                   {{13, 20}, dark},
                   {{14, 20}, darker}}},
        ShapeCase{"VerticalRun",
                  {10, 22},
                  {{{10, 20}, lighter},
                   {{10, 21}, light},
                   {{10, 22}, light},
                   {{10, 23}, light},
                   {{10, 24}, darker}}},
        ShapeCase{"Rectangle",
                  {13, 22},
                  {{{10, 20}, lighter},
                   {{11, 20}, light},
                   {{12, 20}, light},
                   {{13, 20}, light},
                   {{10, 21}, light},
                   {{11, 21}, keep},
                   {{12, 21}, keep},
                   {{13, 21}, dark},
                   {{10, 22}, dark},
                   {{11, 22}, dark},
                   {{12, 22}, dark},
                   {{13, 22}, darker}}},
        ShapeCase{"RowWrap", {39, 4}, {{{39, 4}, darker}, {{0, 5}, lighter}}},
        // On the grid's border the place alone decides, whatever the neighbours.
        ShapeCase{"FirstRowRun", {6, 0}, {{{5, 0}, lighter}, {{6, 0}, lighter}, {{7, 0}, lighter}}},
        ShapeCase{"LastColumnRun",
                  {39, 11},
                  {{{39, 10}, darker}, {{39, 11}, darker}, {{39, 12}, darker}}},
        ShapeCase{"TopLeftCell", {0, 0}, {{{0, 0}, lighter}}},
        ShapeCase{"TopRightCell", {39, 0}, {{{39, 0}, darker}}},
        ShapeCase{"BottomLeftCell", {0, 59}, {{{0, 59}, darker}}},
        ShapeCase{"BottomRightCell", {39, 59}, {{{39, 59}, darker}}}),
    CaseName());

TEST_F(BevelTest, WholeGridRegionShadesItsBorder) {
    paintAll(kStartColor);
    std::vector<ui::Color> expected(kCells, kStartColor);
    const std::vector<Cell> all = block({0, 0}, {kColumns - 1, kRows - 1});
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            Shade shade = keep;
            if (column == kColumns - 1 || row == kRows - 1) {
                shade = darker;
            } else if (column == 0 || row == 0) {
                shade = lighter;
            }
            expected[indexOf({column, row})] = shadeOf(shade, kStartColor, kStartShades);
        }
    }
    choose3d();

    tapCell({20, 30});

    expectMarkingWalkFinished(expected, all);
    EXPECT_EQ(program.cell(0, 0), kStartShades.lighter);
    EXPECT_EQ(program.cell(39, 0), kStartShades.darker);
    EXPECT_EQ(program.cell(0, 59), kStartShades.darker);
    EXPECT_EQ(program.cell(39, 59), kStartShades.darker);
}

// --- The tool mode around a bevel ---

TEST_F(BevelTest, OneTapBevelsAndReturnsToFloodFill) {
    program.setCell(10, 10, kStartColor);
    program.setCell(20, 10, kX);
    choose3d();
    ASSERT_EQ(vc().tool(), painting::Tool::bevel);
    ASSERT_EQ(vc().previousTool(), painting::Tool::floodFill);

    tapCell({10, 10});
    EXPECT_EQ(vc().tool(), painting::Tool::floodFill);

    // The next tap is a flood fill in the drawing colour.
    tapCell({20, 10});
    EXPECT_EQ(program.cell(20, 10), kStartColor);
    EXPECT_EQ(program.cell(10, 10), kStartShades.darker);
}

TEST_F(BevelTest, ChosenTwiceTheToolStays) {
    program.setCell(10, 10, kStartColor);
    program.setCell(20, 10, kStartColor);
    vc().chooseBevel();
    vc().chooseBevel();

    tapCell({10, 10});
    EXPECT_EQ(vc().tool(), painting::Tool::bevel);
    tapCell({20, 10});
    EXPECT_EQ(vc().tool(), painting::Tool::bevel);

    EXPECT_EQ(program.cell(10, 10), kStartShades.darker);
    EXPECT_EQ(program.cell(20, 10), kStartShades.darker);
}

// Chosen after the eyedropper, the bevel returns to it, and the eyedropper takes the touched
// cell's colour as read before the bevel, in the same event.
TEST_F(BevelTest, EyedropperBeforeTheBevelActsInTheSameEvent) {
    program.setCell(10, 10, kOlive);
    chooseFloodFill();
    program.tapItem(7);
    program.tapButton(vc().optionButton("icon_3d"));
    program.wait(0.3);
    ASSERT_EQ(vc().tool(), painting::Tool::bevel);
    ASSERT_EQ(vc().previousTool(), painting::Tool::eyedropper);

    tapCell({10, 10});

    EXPECT_EQ(vc().tool(), painting::Tool::eyedropper);
    EXPECT_EQ(vc().drawingColor(), kOlive);
    EXPECT_EQ(program.cell(10, 10), kOliveShades.darker);
    EXPECT_TRUE(noCellIsWhite());
    EXPECT_EQ(vc().markingWalk().walkDepth(), 0);
}

}  // namespace
}  // namespace region

#include <array>
#include <cstdlib>
#include <vector>

#include "tests/painting/region_fixture.h"

namespace region {
namespace {

using cases::PrintTo;

// The ten darkening factors float(k) / -40.0f + 1.0f for k = 0...9, worked out apart.
constexpr std::array<float, 10> kFactors = {
    0x1p+0f,   0x1.f33334p-1f, 0x1.e66666p-1f, 0x1.d9999ap-1f, 0x1.ccccccp-1f,
    0x1.cp-1f, 0x1.b33334p-1f, 0x1.a66666p-1f, 0x1.99999ap-1f, 0x1.8cccccp-1f,
};

// A colour of three different, non-zero components.
const ui::Color kTexturable = ui::Color::rgb(0.8f, 0.4f, 0.2f, 1.0f);

// The variant a visit makes from the next three numbers of the generator.
ui::Color nextVariant(const ui::Color& color) {
    const auto c = color.components();
    const float red = c[0] * kFactors[static_cast<std::size_t>(random() % 10)];
    const float green = c[1] * kFactors[static_cast<std::size_t>(random() % 10)];
    const float blue = c[2] * kFactors[static_cast<std::size_t>(random() % 10)];
    return ui::Color::rgb(red, green, blue, 1.0f);
}

// Draws the numbers of `visits` visits that recolour nothing.
void skipVisits(int visits) {
    for (int i = 0; i < visits * 3; ++i) {
        random();
    }
}

testing::AssertionResult isVariantOf(const ui::Color& cell, const ui::Color& color) {
    const auto c = color.components();
    const auto v = cell.components();
    if (cell.kind() != ui::Color::Kind::rgb || v[3] != 1.0f) {
        return testing::AssertionFailure()
               << testing::PrintToString(cell) << " is no opaque RGB colour";
    }
    for (std::size_t i = 0; i < 3; ++i) {
        bool found = false;
        for (const float factor : kFactors) {
            found = found || v[i] == c[i] * factor;
        }
        if (!found) {
            return testing::AssertionFailure()
                   << testing::PrintToString(cell) << ": component " << i << " is no factor times "
                   << testing::PrintToString(color);
        }
    }
    return testing::AssertionSuccess();
}

class TextureTest : public RegionTest {
protected:
    // Taps the cell on a seeded generator, then seeds it again: the test draws the same numbers
    // as the walk did.
    void tapSeeded(Cell cell, unsigned seed) {
        srandom(seed);
        tapCell(cell);
        srandom(seed);
    }
};

TEST_F(TextureTest, ScalesEachComponentOfTheRegionByOneOfTheFactors) {
    const std::vector<Cell> region = block({5, 10}, {10, 13});
    paint(region, kTexturable);
    program.setCell(11, 10, kZ);           // beside the region
    program.setCell(11, 14, kTexturable);  // touches it only at a corner
    program.setCell(4, 12, ui::Color::blackColor());
    probe().drawingColor() = kTexturable;
    std::vector<ui::Color> expected = artwork();
    chooseTexture();
    srandom(2024);

    tapCell({7, 11});

    int changed = 0;
    for (const Cell cell : region) {
        EXPECT_TRUE(isVariantOf(program.cell(cell.column, cell.row), kTexturable))
            << "cell " << cell;
        changed += program.cell(cell.column, cell.row) == kTexturable ? 0 : 1;
        expected[indexOf(cell)] = program.cell(cell.column, cell.row);
    }
    EXPECT_GT(changed, 0);
    EXPECT_TRUE(artworkIs(expected));
    EXPECT_EQ(vc().drawingColor(), kTexturable);
    EXPECT_EQ(vc().tool(), painting::Tool::texture);
}

// Every visit draws three numbers, also a visit that recolours nothing. From (5, 5) the walk
// visits (5, 5), (6, 5), then (6, 5)'s neighbours (7, 5), (5, 5), (6, 6), (6, 4), then (4, 5)
// and (5, 6).
TEST_F(TextureTest, DrawsThreeNumbersAtEveryVisit) {
    const ui::Color start = vc().drawingColor();
    paint({{5, 5}, {6, 5}, {5, 6}}, start);
    std::vector<ui::Color> expected = artwork();
    chooseTexture();

    tapSeeded({5, 5}, 12345);

    expected[indexOf({5, 5})] = nextVariant(start);
    expected[indexOf({6, 5})] = nextVariant(start);
    skipVisits(5);
    expected[indexOf({5, 6})] = nextVariant(start);
    EXPECT_TRUE(artworkIs(expected));
    // Green 0 stays 0 in every variant.
    EXPECT_EQ(program.cell(5, 5).components()[1], 0.0f);
    EXPECT_EQ(vc().drawingColor(), kStartColor);
}

TEST_F(TextureTest, FollowsTheRowWrap) {
    paint({{39, 4}, {0, 5}}, kTexturable);
    paint({{38, 4}, {1, 5}, {0, 4}, {39, 5}}, kZ);
    probe().drawingColor() = kTexturable;
    std::vector<ui::Color> expected = artwork();
    chooseTexture();

    tapSeeded({39, 4}, 77);

    expected[indexOf({39, 4})] = nextVariant(kTexturable);
    expected[indexOf({0, 5})] = nextVariant(kTexturable);
    EXPECT_TRUE(artworkIs(expected));
}

TEST_F(TextureTest, TouchingAnotherColorChangesNothing) {
    paint({{5, 5}, {6, 5}}, kTexturable);
    program.setCell(7, 5, kZ);
    probe().drawingColor() = kTexturable;
    const std::vector<ui::Color> expected = artwork();
    chooseTexture();

    tapCell({7, 5});
    tapCell({20, 20});

    EXPECT_TRUE(artworkIs(expected));
    EXPECT_EQ(vc().drawingColor(), kTexturable);
    EXPECT_EQ(vc().tool(), painting::Tool::texture);
}

// A textured region no longer has the drawing colour; a stroke that goes on to another region
// of the drawing colour textures that one too.
TEST_F(TextureTest, AStrokeTexturesEachRegionOfTheDrawingColorItReaches) {
    paint({{5, 5}, {6, 5}}, kTexturable);
    paint({{20, 5}, {21, 5}}, kTexturable);
    probe().drawingColor() = kTexturable;
    chooseTexture();
    constexpr unsigned kSeed = 31;
    srandom(kSeed);

    program.down(1, program.cellOnScreen(5, 5));
    const std::vector<ui::Color> afterFirst = artwork();
    program.move(1, program.cellOnScreen(6, 5));
    EXPECT_TRUE(artworkIs(afterFirst));
    program.move(1, program.cellOnScreen(20, 5));
    program.up(1);

    // First region: 2 recolouring visits and 7 others; second touch: 1 visit; then the
    // second region.
    srandom(kSeed);
    std::vector<ui::Color> expected = afterFirst;
    skipVisits(2 + 7 + 1);
    expected[indexOf({20, 5})] = nextVariant(kTexturable);
    expected[indexOf({21, 5})] = nextVariant(kTexturable);
    EXPECT_TRUE(artworkIs(expected));
}

// Every variant of black is black again: the walk ends all the same, since a cell recoloured
// once is not recoloured again.
struct BlackCase {
    const char* name;
    bool wholeGrid;
};

using TextureBlack = RegionTestWithParam<BlackCase>;

TEST_P(TextureBlack, RegionOfRgbBlackEndsAndStaysBlack) {
    if (GetParam().wholeGrid) {
        paintAll(kRgbBlack);
    } else {
        paint({{10, 10}, {11, 10}, {10, 11}}, kRgbBlack);
    }
    probe().drawingColor() = kRgbBlack;
    const std::vector<ui::Color> expected = artwork();
    chooseTexture();

    tapCell({10, 10});

    EXPECT_TRUE(artworkIs(expected));
    EXPECT_EQ(vc().drawingColor(), kRgbBlack);
}

INSTANTIATE_TEST_SUITE_P(Texture, TextureBlack,
                         testing::Values(BlackCase{"ThreeCells", false},
                                         BlackCase{"WholeGrid", true}),
                         CaseName());

// The eyedropper can make the transparent background the drawing colour. Its level 0 serves as
// red, green and blue, so each background cell becomes opaque RGB black, once; a clear cell
// enclosed by a drawing is not reached.
TEST_F(TextureTest, GreyDrawingColorTexturesItsRegionOnce) {
    const std::vector<Cell> ring = {{10, 10}, {11, 10}, {12, 10}, {10, 11},
                                    {12, 11}, {10, 12}, {11, 12}, {12, 12}};
    paint(ring, kZ);
    program.tapItem(7);
    tapCell({0, 0});
    ASSERT_EQ(vc().drawingColor(), ui::Color::clearColor());
    std::vector<ui::Color> expected(kCells, kRgbBlack);
    for (const Cell cell : ring) {
        expected[indexOf(cell)] = kZ;
    }
    expected[indexOf({11, 11})] = ui::Color::clearColor();
    chooseTexture();

    tapCell({30, 40});

    EXPECT_TRUE(artworkIs(expected));
    EXPECT_EQ(vc().drawingColor(), ui::Color::clearColor());
}

}  // namespace
}  // namespace region

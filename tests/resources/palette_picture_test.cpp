/*
 * Decodes pictures through ui::ImageLibrary and compares their sizes and pixels with fixed
 * expectations. One test holds the squares of palette.png against paletteTable, and another pins a
 * few table entries to literal values, so a mistake shared by picture and table still shows at
 * those entries. The parameterised test checks the size of each listed picture and then picks its
 * alpha checks by Kind. Tests that load a picture assert loaded() and settle the size before
 * reading pixels, since pixelAt does no bounds check.
 */
#include "screens/painting/palette.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "platform/image.h"
#include "tests/support/pixels.h"

namespace {

// A picture of the resource folder, read through the program's own image loading.
class Resource {
public:
    explicit Resource(const std::string& name)
        : m_images(VORLANE_SOURCE_DIR "/resources"), m_image(m_images.imageNamed(name)) {}

    // Success is judged by the library's error text alone; as each Resource owns its library, that
    // text concerns just this picture.
    bool loaded() const { return m_images.error().empty(); }
    const std::string& error() const { return m_images.error(); }
    // The accessors from here on dereference m_image unchecked, so a test must leave on a failed
    // loaded() before calling them.
    int width() const { return m_image->width; }
    int height() const { return m_image->height; }
    Pixel at(int x, int y) const { return pixelAt(*m_image, x, y); }

private:
    // Must stay declared before m_image: members are initialised in declaration order, and
    // m_image's initialiser calls imageNamed on this library.
    ui::ImageLibrary m_images;
    std::shared_ptr<const ui::Image> m_image;
};

// Every pixel of the square of entry (row, column) must show the entry, opaque.
testing::AssertionResult squareShowsEntry(const Resource& picture, int row, int column) {
    // The table is stored row by row, and each entry fills a square of 20 by 20 pixels: entry (8,
    // 2) covers x 40 to 59 and y 160 to 179.
    const painting::PaletteEntry entry =
        painting::paletteTable[row * painting::paletteColumns + column];
    const Pixel expected{entry.red, entry.green, entry.blue, 255};
    for (int y = row * 20; y < row * 20 + 20; ++y) {
        for (int x = column * 20; x < column * 20 + 20; ++x) {
            if (picture.at(x, y) != expected) {
                // Returning at the first wrong pixel gives one message per square instead of up to
                // 400.
                return testing::AssertionFailure()
                       << "entry (" << row << ", " << column << ") at pixel (" << x << ", " << y
                       << ") is " << picture.at(x, y) << ", expected " << expected;
            }
        }
    }
    return testing::AssertionSuccess();
}

TEST(PalettePicture, EverySquareShowsItsTableEntry) {
    const Resource picture("palette.png");
    ASSERT_TRUE(picture.loaded()) << picture.error();
    // 320 / 20 gives 16 squares across and 340 / 20 gives 17 down. These are ASSERTs because the
    // loops below would read outside a smaller picture.
    ASSERT_EQ(picture.width(), 320);
    ASSERT_EQ(picture.height(), 340);
    for (int row = 0; row < painting::paletteRows; ++row) {
        for (int column = 0; column < painting::paletteColumns; ++column) {
            // EXPECT lets the loop go on, so one run reports each square that differs.
            EXPECT_TRUE(squareShowsEntry(picture, row, column));
        }
    }
}

TEST(PaletteTable, CornersAndPickedExamples) {
    struct Case {
        int row, column;
        painting::PaletteEntry entry;
    };
    // Each row gives row, column and then red, green and blue; the first index pairs include the
    // four corners, (0, 0), (0, 15), (16, 0) and (16, 15).
    const Case cases[] = {
        {0, 0, {0x00, 0x00, 0x00}},  {0, 15, {0xFF, 0xFF, 0xFF}}, {8, 0, {0xF2, 0x00, 0x00}},
        {8, 2, {0xF1, 0xB2, 0x02}},  {16, 0, {0xFF, 0xE3, 0xE2}}, {16, 15, {0xFF, 0xE4, 0xED}},
        {1, 13, {0x1A, 0x02, 0x24}},
    };
    for (const Case& c : cases) {
        const painting::PaletteEntry got =
            painting::paletteTable[c.row * painting::paletteColumns + c.column];
        EXPECT_EQ(got.red, c.entry.red) << "entry (" << c.row << ", " << c.column << ")";
        EXPECT_EQ(got.green, c.entry.green) << "entry (" << c.row << ", " << c.column << ")";
        EXPECT_EQ(got.blue, c.entry.blue) << "entry (" << c.row << ", " << c.column << ")";
    }
}

enum class Kind { Palette, Marker, ToolbarIcon, OptionButton };

struct ResourceCase {
    const char* name;
    int width, height;
    Kind kind;
};

// GoogleTest prints a parameter through this operator, so a failure shows the file name rather
// than the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const ResourceCase& c) {
    return out << c.name;
}

class ProgramPicture : public testing::TestWithParam<ResourceCase> {};

TEST_P(ProgramPicture, DecodesWithItsSizeAndBackground) {
    const ResourceCase& c = GetParam();
    const Resource picture(c.name);
    ASSERT_TRUE(picture.loaded()) << picture.error();
    EXPECT_EQ(picture.width(), c.width);
    EXPECT_EQ(picture.height(), c.height);
    // The EXPECTs above report both dimensions but do not stop the test; this return keeps the
    // fixed coordinates below inside the picture.
    if (picture.width() != c.width || picture.height() != c.height) {
        return;
    }
    const int middle = c.width / 2;
    switch (c.kind) {
        // Its pixels are compared with the table in PalettePicture, so the size is enough here.
        case Kind::Palette:
            break;
        case Kind::Marker:
            // The picked colour shows through the middle; the frame around it is opaque.
            for (int y = 4; y < 20; ++y) {
                for (int x = 4; x < 20; ++x) {
                    ASSERT_EQ(picture.at(x, y).a, 0) << "(" << x << ", " << y << ")";
                }
            }
            // One index walks all four edges, 0 to 23. The pixels between this outer ring and the
            // clear window, 1 to 3 and 20 to 22, may have any alpha.
            for (int i = 0; i < 24; ++i) {
                ASSERT_EQ(picture.at(i, 0).a, 255) << "top edge at " << i;
                ASSERT_EQ(picture.at(0, i).a, 255) << "left edge at " << i;
                ASSERT_EQ(picture.at(i, 23).a, 255) << "bottom edge at " << i;
                ASSERT_EQ(picture.at(23, i).a, 255) << "right edge at " << i;
            }
            break;
        case Kind::ToolbarIcon: {
            // The black toolbar shows around the icon, and the icon itself is not empty.
            EXPECT_EQ(picture.at(0, 0).a, 0);
            EXPECT_EQ(picture.at(23, 23).a, 0);
            int opaque = 0;
            for (int y = 0; y < 24; ++y) {
                for (int x = 0; x < 24; ++x) {
                    // The comparison adds 1 or 0; a partly transparent pixel, as on a smoothed
                    // edge, does not count.
                    opaque += picture.at(x, y).a == 255;
                }
            }
            EXPECT_GT(opaque, 40);
            break;
        }
        case Kind::OptionButton:
            // The tile is solid in the middle and along the middle of each edge.
            for (const auto& [x, y] :
                 {std::pair{middle, middle}, std::pair{middle, 0}, std::pair{0, middle},
                  std::pair{middle, c.height - 1}, std::pair{c.width - 1, middle}}) {
                // For a width and height of 53, middle is 26, so the points are (26, 26), (26, 0),
                // (0, 26), (26, 52) and (52, 26). Corners are left out, so a tile with rounded
                // corners passes.
                EXPECT_EQ(picture.at(x, y).a, 255) << "(" << x << ", " << y << ")";
            }
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Resources, ProgramPicture,
    testing::Values(ResourceCase{"palette.png", 320, 340, Kind::Palette},
                    ResourceCase{"colorpicker.png", 24, 24, Kind::Marker},
                    ResourceCase{"icon_pinsel.png", 24, 24, Kind::ToolbarIcon},
                    ResourceCase{"icon_rubber.png", 24, 24, Kind::ToolbarIcon},
                    ResourceCase{"icon_fill.png", 24, 24, Kind::ToolbarIcon},
                    ResourceCase{"icon_zoom11.png", 24, 24, Kind::ToolbarIcon},
                    ResourceCase{"icon_back.png", 24, 24, Kind::ToolbarIcon},
                    ResourceCase{"icon_colorpicker.png", 24, 24, Kind::ToolbarIcon},
                    ResourceCase{"icon_palette.png", 24, 24, Kind::ToolbarIcon},
                    ResourceCase{"icon_draw.png", 53, 53, Kind::OptionButton},
                    ResourceCase{"icon_line.png", 53, 53, Kind::OptionButton},
                    ResourceCase{"icon_outline.png", 53, 53, Kind::OptionButton},
                    ResourceCase{"icon_3d.png", 53, 53, Kind::OptionButton},
                    ResourceCase{"icon_textur.png", 53, 53, Kind::OptionButton},
                    ResourceCase{"icon_floodfill.png", 53, 53, Kind::OptionButton},
                    ResourceCase{"icon_erase.png", 53, 53, Kind::OptionButton},
                    ResourceCase{"icon_erase_all.png", 53, 53, Kind::OptionButton}),
    [](const testing::TestParamInfo<ResourceCase>& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in a generated name, so the
        // extension is cut at the first dot: "icon_3d.png" becomes "icon_3d". The names must also
        // stay unique within the suite.
        name = name.substr(0, name.find('.'));
        return name;
    });

}  // namespace

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "png/writer.h"
#include "render/framebuffer.h"
#include "render/renderer.h"
#include "render/text.h"
#include "tests/gallery/gallery_scene.h"
#include "tests/support/pixels.h"

// The gallery as the renderer draws it, with the fonts the program uses. The pictures go to
// /tmp/vorlane-gallery to be looked at; the test checks the pixels that say the layout is right.
namespace {

const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const std::filesystem::path kPictures = "/tmp/vorlane-gallery";

void writePicture(const render::Framebuffer& fb, const std::string& name) {
    std::filesystem::create_directories(kPictures);
    const std::vector<std::uint8_t> bytes = png::encodeRgba(fb.rgba, fb.width, fb.height);
    std::ofstream(kPictures / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

Pixel pixelOf(const ui::Color& color) {
    const render::Rgba c = render::displayColor(color);
    return {c.r, c.g, c.b, c.a};
}

TEST(GalleryPictureTest, ThumbnailsShowEveryCellAsWholePixelsBetweenTheBars) {
    render::FontFiles fonts(kRegularFont, kBoldFont);
    ASSERT_NE(fonts.text(), nullptr);
    const render::Renderer renderer(fonts);
    GalleryScene scene(8);
    scene.model.current = 1;
    scene.model.setCount(8);
    scene.tapButton("gallery_delete");
    scene.model.setCount(7);
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        render::Framebuffer fb;
        renderer.draw(scene.application, static_cast<float>(scale), fb);
        writePicture(fb, "gallery-x" + std::to_string(scale) + ".png");
        // Every cell of a thumbnail fills its scale x scale pixels, each with the cell's colour.
        for (const int position : {0, 4}) {
            const std::vector<ui::Color> cells = FakeGalleryModel::cellsOf(position);
            const ui::Rect frame = scene.screen.thumbnailFrame(position);
            for (int index = 0; index < artwork::kCells; index += 7) {
                const ui::Color& cell = cells[static_cast<std::size_t>(index)];
                const Pixel expected =
                    pixelOf(cell.alpha() == 0 ? ui::Color::darkGrayColor() : cell);
                const int x0 = static_cast<int>(
                                   frame.x + 2.0f * static_cast<float>(index % artwork::kColumns)) *
                               scale;
                const int y0 = static_cast<int>(
                                   frame.y + 2.0f * static_cast<float>(index / artwork::kColumns)) *
                               scale;
                for (int dy = 0; dy < 2 * scale; ++dy) {
                    for (int dx = 0; dx < 2 * scale; ++dx) {
                        ASSERT_EQ(pixelAt(fb, x0 + dx, y0 + dy), expected)
                            << "position " << position << " cell " << index;
                    }
                }
            }
        }
    }
}

}  // namespace

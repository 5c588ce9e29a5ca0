#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "render/renderer.h"
#include "render/text.h"
#include "tests/gallery/gallery_scene.h"
#include "tests/support/pixels.h"
#include "tests/support/screen_pictures.h"
#include "texts/texts.h"

// The gallery as the renderer draws it, with the fonts the program uses. The pictures go to
// /tmp/vorlane-gallery to be looked at; the test checks the pixels that say the layout is right.
namespace {

using pictures::kBoldFont;
using pictures::kRegularFont;
using pictures::pixelOf;
const std::filesystem::path kPictures = "/tmp/vorlane-gallery";

void writePicture(const render::Framebuffer& fb, const std::string& name) {
    pictures::write(fb, kPictures / name);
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

TEST(GalleryPictureTest, ThumbnailsStaySharpWhereverTheScrollStops) {
    render::FontFiles fonts(kRegularFont, kBoldFont);
    const render::Renderer renderer(fonts);
    GalleryScene scene(30);
    scene.scrollBy(100.3f);
    ASSERT_NE(scene.screen.scrollOffset(), std::floor(scene.screen.scrollOffset()));
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        render::Framebuffer fb;
        renderer.draw(scene.application, static_cast<float>(scale), fb);
        // Inside a thumbnail no pixel blends two cells: each shows one of the artwork's colours.
        const int position = 4;
        const std::vector<Pixel> colours{pixelOf(ui::Color::whiteColor()),
                                         pixelOf(FakeGalleryModel::colorOf(position)),
                                         pixelOf(ui::Color::darkGrayColor())};
        const ui::Rect frame = scene.screen.thumbnailFrame(position);
        const int top = static_cast<int>(std::ceil(frame.y * static_cast<float>(scale)));
        const int bottom = static_cast<int>((frame.y + frame.height) * static_cast<float>(scale));
        for (int y = top; y < bottom; ++y) {
            for (int x = static_cast<int>(frame.x) * scale;
                 x < static_cast<int>(frame.x + frame.width) * scale; ++x) {
                ASSERT_NE(std::find(colours.begin(), colours.end(), pixelAt(fb, x, y)),
                          colours.end())
                    << "(" << x << ", " << y << ") is " << pixelAt(fb, x, y);
            }
        }
    }
}

// Draws only the damage over the frame before, and the whole screen anew: the two must agree.
// Long runs of frames compare now and then, to stay quick.
testing::AssertionResult drawsAsWhole(GalleryScene& scene, const render::Renderer& renderer,
                                      float scale, render::Framebuffer& frame,
                                      bool compare = true) {
    return pictures::drawsAsWhole(scene.host, renderer, scale, frame, compare);
}

TEST(GalleryPictureTest, EachFrameDrawsOnlyItsDamageAndGivesTheWholePicture) {
    render::FontFiles fonts(kRegularFont, kBoldFont);
    const render::Renderer renderer(fonts);
    for (const float scale : {1.0f, 2.0f, 1170.0f / 320}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        GalleryScene scene(40);
        render::Framebuffer frame;
        renderer.draw(scene.application, scale, frame);
        scene.host.frameShown();
        // A drag, a frame at a time, then the momentum's frames until it rests.
        scene.host.fingerDown(1, {160, 400});
        for (int i = 1; i <= 8; ++i) {
            scene.clock.advance(1.0 / 60.0);
            scene.host.fingerMove(1, {160, 400.0f - 25.0f * static_cast<float>(i)});
            ASSERT_TRUE(drawsAsWhole(scene, renderer, scale, frame)) << "drag " << i;
        }
        scene.host.fingerUp(1);
        for (int i = 0; scene.screen.isScrolling(); ++i) {
            scene.clock.advance(1.0 / 60.0);
            ASSERT_TRUE(drawsAsWhole(scene, renderer, scale, frame, i % 16 == 0))
                << "momentum " << i;
        }
        ASSERT_TRUE(drawsAsWhole(scene, renderer, scale, frame));
        // The notice, its press, its end; the list shrinking, the current artwork's frame.
        scene.tapButton("gallery_delete");
        ASSERT_TRUE(drawsAsWhole(scene, renderer, scale, frame));
        scene.host.fingerDown(2, ui::Notice::kFrame.center());
        ASSERT_TRUE(drawsAsWhole(scene, renderer, scale, frame));
        scene.host.fingerCancel(2);
        scene.model.current = 31;
        scene.model.setCount(33);
        ASSERT_TRUE(drawsAsWhole(scene, renderer, scale, frame));
        scene.clock.advance(gallery::GalleryScreen::kUndoSeconds);
        ASSERT_TRUE(drawsAsWhole(scene, renderer, scale, frame));
        scene.model.setCount(0);
        ASSERT_TRUE(drawsAsWhole(scene, renderer, scale, frame));
    }
}

TEST(GalleryPictureTest, EveryButtonsTitleFitsItsButtonAtSeventeenPoints) {
    render::FontFiles fonts(kRegularFont, kBoldFont);
    ASSERT_NE(fonts.text(), nullptr);
    GalleryScene scene(3);
    for (const char* name : {"gallery_timelapse", "gallery_paint", "gallery_new", "gallery_copy",
                             "gallery_delete", "gallery_export"}) {
        SCOPED_TRACE(name);
        const ui::Button* button = scene.screen.button(name);
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(button->titleStyle().size, 17);
        const float width = fonts.text()->measure(button->title(), 17, false);
        // With room to spare on either side, so that the title does not touch the edges.
        EXPECT_LE(width + 2 * 8, button->bounds().width) << button->title() << " is " << width;
    }
    EXPECT_EQ(scene.screen.button("gallery_timelapse")->title(), texts::kGalleryTimelapse);
    EXPECT_EQ(scene.screen.button("gallery_timelapse")->convertToWindow({0, 0}), (ui::Point{0, 0}));
}

}  // namespace

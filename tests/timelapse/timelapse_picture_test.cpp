/*
 * Draws the player with the real fonts and checks the result at pixel level, where the other
 * player tests ask the screen for its state. One test compares a single moment with the fake
 * history's cells, one measures the button titles, and one plays, pauses and scrubs while every
 * frame goes through the damage check. Each scene runs on a manual clock, so the moment drawn is
 * fixed by the waits before it and the expected numbers can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/renderer.h"
#include "render/text.h"
#include "tests/support/pixels.h"
#include "tests/support/screen_pictures.h"
#include "tests/timelapse/timelapse_scene.h"

// The player as the renderer draws it, with the fonts the program uses. The pictures go to
// /tmp/vorlane-timelapse to be looked at; the test checks the pixels of every cell and of the
// progress bar.
namespace {

using pictures::pixelOf;
namespace layout = timelapse::layout;

const std::filesystem::path kPictures = "/tmp/vorlane-timelapse";

TEST(TimelapsePictureTest, MidPlayEveryCellIsWholePixelsOfItsColourAndTheBarShowsTheMoment) {
    render::FontFiles fonts(pictures::kRegularFont, pictures::kBoldFont);
    ASSERT_NE(fonts.text(), nullptr);
    const render::Renderer renderer(fonts);
    TimelapseScene scene;
    // At 3.2 seconds the model gives floor(3.2 / 6 * 12) = floor(6.4) = 6 steps. The moment lies
    // well between two steps, so rounding in the clock cannot change the picture.
    scene.wait(3.2);
    const std::vector<ui::Color> cells = FakeTimelapseModel::stateAfter(6);
    ASSERT_EQ(scene.screen.stepsShown(), 6);
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        render::Framebuffer fb;
        renderer.draw(scene.application, static_cast<float>(scale), fb);
        pictures::write(fb, kPictures / ("player-x" + std::to_string(scale) + ".png"));
        const int side = 6 * scale;
        for (int index = 0; index < artwork::kCells; ++index) {
            const ui::Color& cell = cells[static_cast<std::size_t>(index)];
            // A clear cell lets the dark grey behind it show, so that is the colour expected
            // there. After six steps the rows of steps 1 and 4 are clear again, wiped by steps 2
            // and 5.
            const Pixel expected = pixelOf(cell.alpha() == 0 ? ui::Color::darkGrayColor() : cell);
            // The grid starts at (40, 16) with 6 points per cell. With 40 columns, index 43 is
            // column 3 of row 1, so at scale 2 its corner is pixel (116, 44).
            const int x0 = (40 + 6 * (index % artwork::kColumns)) * scale;
            const int y0 = (16 + 6 * (index / artwork::kColumns)) * scale;
            for (int dy = 0; dy < side; ++dy) {
                for (int dx = 0; dx < side; ++dx) {
                    ASSERT_EQ(pixelAt(fb, x0 + dx, y0 + dy), expected) << "cell " << index;
                }
            }
        }
        // Along the track's middle: played up to 3.2 of 6 seconds, then the track; the knob
        // stands at the moment.
        const int y = static_cast<int>((layout::kTrack.y + 1) * static_cast<float>(scale));
        // The track covers the build-up of 6 seconds without the hold, so the knob stands 3.2 / 6
        // of the way along. The samples 3 points to either side must already lie outside the white
        // knob.
        const float knob = layout::kTrack.x + layout::kTrack.width * 3.2f / 6;
        const auto xAt = [scale](float x) {
            return static_cast<int>(x * static_cast<float>(scale));
        };
        EXPECT_EQ(pixelAt(fb, xAt(layout::kTrack.x + 1), y),
                  pixelOf(ui::Color::rgb(0.45f, 0.75f, 1, 1)));
        EXPECT_EQ(pixelAt(fb, xAt(knob - 3), y), pixelOf(ui::Color::rgb(0.45f, 0.75f, 1, 1)));
        EXPECT_EQ(pixelAt(fb, xAt(knob), y), pixelOf(ui::Color::whiteColor()));
        EXPECT_EQ(pixelAt(fb, xAt(knob + 3), y), pixelOf(ui::Color::grey(0.35f, 1)));
        EXPECT_EQ(pixelAt(fb, xAt(layout::kTrack.x + layout::kTrack.width - 1), y),
                  pixelOf(ui::Color::grey(0.35f, 1)));
    }
}

TEST(TimelapsePictureTest, EveryButtonsTitleFitsItsButtonAtSeventeenPoints) {
    render::FontFiles fonts(pictures::kRegularFont, pictures::kBoldFont);
    ASSERT_NE(fonts.text(), nullptr);
    TimelapseScene scene;
    for (const char* name : {"timelapse_back", "timelapse_new"}) {
        SCOPED_TRACE(name);
        const ui::Button& button = *scene.screen.button(name);
        // The size is asserted first because the measurement below uses a fixed 17; another title
        // size would make the width meaningless. The limit leaves 8 points free on each side of
        // the title.
        ASSERT_EQ(button.titleStyle().size, 17);
        const float width = fonts.text()->measure(button.title(), 17, false);
        EXPECT_LE(width + 2 * 8, button.bounds().width) << button.title() << " is " << width;
    }
}

TEST(TimelapsePictureTest, EachFrameDrawsOnlyItsDamageAndGivesTheWholePicture) {
    render::FontFiles fonts(pictures::kRegularFont, pictures::kBoldFont);
    const render::Renderer renderer(fonts);
    // The last scale, about 3.66, puts the edges of points between pixels, where a damaged area
    // rounded too tightly would leave stale pixels behind.
    for (const float scale : {1.0f, 2.0f, 1170.0f / 320}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        TimelapseScene scene;
        render::Framebuffer frame;
        renderer.draw(scene.application, scale, frame);
        // The first frame is drawn whole and reported as shown, so that what follows starts from a
        // complete picture. The same framebuffer is kept through the whole run, as damage only
        // makes sense on top of the frame before.
        scene.host.frameShown();
        // Playing, a frame at a time, into the hold.
        for (int i = 0; i < 7 * 60; ++i) {
            scene.clock.advance(1.0 / 60.0);
            ASSERT_TRUE(pictures::drawsAsWhole(scene.host, renderer, scale, frame, i % 15 == 0))
                << "frame " << i;
        }
        // A pause, a scrub back and forth, a lift that plays on, the end.
        scene.tap({160, 200});
        ASSERT_TRUE(pictures::drawsAsWhole(scene.host, renderer, scale, frame));
        scene.host.fingerDown(TimelapseScene::kFinger, TimelapseScene::stripAt(0.9f));
        ASSERT_TRUE(pictures::drawsAsWhole(scene.host, renderer, scale, frame));
        for (const float fraction : {0.2f, 0.55f}) {
            scene.host.fingerMove(TimelapseScene::kFinger, TimelapseScene::stripAt(fraction));
            ASSERT_TRUE(pictures::drawsAsWhole(scene.host, renderer, scale, frame)) << fraction;
        }
        scene.host.fingerUp(TimelapseScene::kFinger);
        ASSERT_TRUE(pictures::drawsAsWhole(scene.host, renderer, scale, frame));
        scene.tap({160, 200});
        ASSERT_TRUE(pictures::drawsAsWhole(scene.host, renderer, scale, frame));
        // The scrub ended at 0.55 * 6 = 3.3 seconds and the tap set the player going again, so a
        // single jump of 10 seconds passes the end at 8. The finished state would not be reached
        // from a pause.
        scene.clock.advance(10);
        ASSERT_TRUE(pictures::drawsAsWhole(scene.host, renderer, scale, frame));
        ASSERT_EQ(scene.screen.state(), timelapse::TimelapseScreen::State::finished);
    }
}

}  // namespace

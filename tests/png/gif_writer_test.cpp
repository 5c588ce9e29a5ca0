/*
 * Checks that GIFs from the writer show the canvases they were made from, and that the writer
 * refuses what a GIF cannot show exactly. Canvases go through gifOf into file bytes, which
 * ImageMagick and Pillow decode back into whole frames for differenceOf to compare. Clear pixels
 * match whatever their colour, and times are compared as running totals because GIF counts in
 * hundredths of a second. addFrame answers false for a picture it cannot show, while wrong sizes,
 * delays or orders of calls throw.
 */
#include "png/gif_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/png/animation_decoders.h"
#include "tests/png/animations.h"

namespace {

Bytes gifOf(const Animation& animation) {
    png::GifWriter writer(animation.width, animation.height);
    for (std::size_t i = 0; i < animation.frames.size(); ++i) {
        // A refusal is only a return value, so it is turned into an exception here; otherwise a
        // test would go on with a writer that takes no more frames.
        if (!writer.addFrame(animation.frames[i], animation.delays[i])) {
            throw std::runtime_error("frame " + std::to_string(i) + " was refused");
        }
    }
    return writer.finish();
}

// The frames ImageMagick and Pillow compose are the canvases handed over; each frame lasts at least
// 20 ms, and the time from the start to each frame's end is right to within 5 ms.
TEST(GifWriter, DecodersShowEveryCanvasAtItsTimeLoopingForever) {
    // Both decoders are called through the same plain function pointer; the lambda captures
    // nothing, so it converts to one while fixing the extension for Pillow.
    const struct {
        std::string name;
        ShownAnimation (*shows)(const Bytes&);
    } decoders[] = {{"ImageMagick", magickShowsGif},
                    {"Pillow", [](const Bytes& gif) { return pillowShows(gif, "gif"); }}};
    for (const Animation& animation : exactAnimations()) {
        const Bytes gif = gifOf(animation);
        for (const auto& decoder : decoders) {
            SCOPED_TRACE(animation.name + ", " + decoder.name);
            const ShownAnimation shown = decoder.shows(gif);
            EXPECT_EQ(shown.width, animation.width);
            EXPECT_EQ(shown.height, animation.height);
            EXPECT_EQ(shown.loops, 0);
            ASSERT_EQ(shown.frames.size(), animation.frames.size());
            ASSERT_EQ(shown.delays.size(), animation.frames.size());
            // Totals since the start, so that rounding errors cannot add up. Frames of 33 ms each
            // stored as 30 ms would already be 6 ms behind after the second (60 against 66) and
            // fail; the writer has to make up for the remainder in later frames.
            long long elapsedMs = 0;
            double elapsedShown = 0;
            for (std::size_t i = 0; i < animation.frames.size(); ++i) {
                SCOPED_TRACE("frame " + std::to_string(i));
                EXPECT_EQ(differenceOf(shown.frames[i], animation.frames[i], animation.width, true),
                          "");
                elapsedMs += animation.delays[i];
                elapsedShown += shown.delays[i];
                EXPECT_GE(shown.delays[i], 20);
                // The limit itself passes: a first frame of 25 ms can only be stored as 20 or 30
                // ms, and both are 5 ms off.
                EXPECT_LE(std::abs(elapsedShown - double(elapsedMs)), 5);
            }
        }
    }
}

// Each frame stores the rectangle of what changed; the same canvas again is one pixel. A frame
// shown before pixels are erased is widened to cover them (it clears its rectangle when its time
// is up) and the next frame draws again what stays of that rectangle.
TEST(GifWriter, FramesStoreOnlyWhatChangedAndClearWhatIsErased) {
    const Rgba ink{10, 20, 30, 255}, paper{250, 240, 230, 255};
    AnimationBuilder a("rectangles", 320, 480);
    a.frame();
    a.fill(100, 200, 40, 40, ink).frame();
    a.fill(5, 7, 3, 2, paper).frame();
    a.frame();
    a.fill(101, 201, 2, 2, kClear).frame();
    const Animation animation = a.done();

    // ImageMagick is used because its report gives the stored rectangles; pillowShows leaves that
    // list empty.
    const ShownAnimation shown = magickShowsGif(gifOf(animation));
    // The fourth frame repeats its canvas and would be one pixel at 0,0, but the next erases up to
    // (102, 202), so it grows to 103 x 203. Clearing that also removes the paper at (5, 7) and a
    // corner of the ink; drawing them again takes columns 5 to 102 and rows 7 to 202, which is 98
    // x 196.
    const std::vector<std::string> rectangles{"320x480+0+0", "40x40+100+200", "3x2+5+7",
                                              "103x203+0+0", "98x196+5+7"};
    EXPECT_EQ(shown.rectangles, rectangles);
    ASSERT_EQ(shown.frames.size(), animation.frames.size());
    for (std::size_t i = 0; i < animation.frames.size(); ++i) {
        EXPECT_EQ(differenceOf(shown.frames[i], animation.frames[i], animation.width, true), "")
            << "frame " << i;
    }
}

// A frame that no GIF frame shows exactly is refused; the writer refuses everything after it.
TEST(GifWriter, RefusesFramesItCannotShowExactly) {
    // Gives the first pixels, row by row, one new colour each; the canvas needs at least as many
    // pixels as colours.
    const auto manyColours = [](AnimationBuilder& a, int colours) {
        for (int i = 0; i < colours; ++i) {
            a.set(i % a.width(), i / a.width(), distinctColour(i));
        }
    };
    struct Case {
        std::string name;
        Animation animation;
        int refused;  // the frame refused, -1 for none
    };
    std::vector<Case> cases;
    {
        AnimationBuilder a("half transparent at first", 4, 3);
        a.set(2, 1, {10, 10, 10, 128}).frame();
        cases.push_back({a.done().name, a.done(), 0});
    }
    {
        AnimationBuilder a("almost transparent later", 4, 3);
        a.fill(0, 0, 4, 3, {1, 2, 3, 255}).frame().set(3, 2, {10, 10, 10, 1}).frame();
        cases.push_back({a.done().name, a.done(), 1});
    }
    {
        AnimationBuilder a("almost opaque later", 4, 3);
        a.frame().set(0, 0, {10, 10, 10, 254}).frame();
        cases.push_back({a.done().name, a.done(), 1});
    }
    {
        AnimationBuilder a("257 colours at first", 17, 17);
        // One colour more than the 256 a GIF colour table can hold.
        manyColours(a, 257);
        a.fill(0, 16, 17, 1, distinctColour(0)).frame();
        cases.push_back({a.done().name, a.done(), 0});
    }
    {
        AnimationBuilder a("256 colours and transparency at first", 17, 17);
        // 256 of the 289 pixels are painted. The other 33 stay clear and need a transparent index,
        // which would be entry 257.
        manyColours(a, 256);
        a.frame();
        cases.push_back({a.done().name, a.done(), 0});
    }
    {
        AnimationBuilder a("257 colours in a later rectangle", 20, 20);
        a.frame();
        manyColours(a, 257);
        a.frame();
        cases.push_back({a.done().name, a.done(), 1});
    }
    {
        // Erasing clears the last frame's rectangle, and what stays of it is drawn again.
        AnimationBuilder a("an erasure beside 250 colours, with 10 more", 30, 10);
        // The first frame fits, with 250 colours and a transparent index. Erasing (5, 5) then
        // leaves 249 colours to draw again, and the 10 new ones make 259.
        manyColours(a, 250);
        a.frame().set(5, 5, kClear);
        for (int i = 0; i < 10; ++i) {
            a.set(i, 9, distinctColour(600 + i));
        }
        a.frame();
        cases.push_back({a.done().name, a.done(), 1});
    }
    {
        AnimationBuilder a("256 colours kept back while the next frame erases", 16, 17);
        a.fill(0, 16, 16, 1, distinctColour(0)).frame();
        // These colours fill the table on their own, and the frame is accepted. Erasing (5, 16)
        // afterwards calls for a transparent index beside them, so the refusal falls on the third
        // frame, number 2.
        manyColours(a, 256);
        a.frame().set(5, 16, kClear).frame();
        cases.push_back({a.done().name, a.done(), 2});
    }
    {
        AnimationBuilder a("256 colours in a later rectangle", 16, 17);
        a.frame();
        // The counterpart of the case before: the 16 x 16 rectangle is wholly opaque and the next
        // frame only paints, so all 256 entries can be colours.
        manyColours(a, 256);
        a.frame().set(0, 16, distinctColour(7)).frame();
        cases.push_back({a.done().name, a.done(), -1});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Animation& animation = c.animation;
        png::GifWriter writer(animation.width, animation.height);
        for (std::size_t i = 0; i < animation.frames.size(); ++i) {
            // True is expected for each frame before the refused one and false from it on; with -1
            // the second condition makes it true throughout.
            EXPECT_EQ(writer.addFrame(animation.frames[i], 100),
                      int(i) < c.refused || c.refused < 0)
                << "frame " << i;
        }
        if (c.refused >= 0) {
            // A blank canvas of the right size would be fine by itself, so false here comes from
            // the earlier refusal.
            EXPECT_FALSE(writer.addFrame(Bytes(animation.frames[0].size(), 0), 100));
            EXPECT_THROW(writer.finish(), std::logic_error);
        } else {
            const ShownAnimation shown = magickShowsGif(writer.finish());
            ASSERT_EQ(shown.frames.size(), animation.frames.size());
            EXPECT_EQ(
                differenceOf(shown.frames.back(), animation.frames.back(), animation.width, true),
                "");
        }
    }
}

TEST(GifWriter, RefusesSizesAndDelaysOutOfRangeAndCallsOutOfOrder) {
    // GIF stores each side in 16 bits, so 65536 is the first size that does not fit.
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {-3, 5}, {65536, 1}, {1, 65536}}) {
        EXPECT_THROW(png::GifWriter(width, height), std::invalid_argument)
            << width << " x " << height;
    }
    png::GifWriter writer(3, 2);
    EXPECT_THROW(writer.finish(), std::logic_error);
    const Bytes canvas(3 * 2 * 4, 0);
    for (const Bytes& wrong : {Bytes(3 * 2 * 4 - 1, 0), Bytes(3 * 2 * 4 + 4, 0), Bytes{}}) {
        EXPECT_THROW(writer.addFrame(wrong, 100), std::invalid_argument) << wrong.size();
    }
    for (const int delay : {19, 0, -20, 65536}) {
        EXPECT_THROW(writer.addFrame(canvas, delay), std::invalid_argument) << delay;
    }
    // The writer still works after the refusals above, and takes both ends of the range of delays.
    EXPECT_TRUE(writer.addFrame(canvas, 20));
    EXPECT_TRUE(writer.addFrame(canvas, 65535));
    EXPECT_FALSE(writer.finish().empty());
    EXPECT_THROW(writer.finish(), std::logic_error);
    EXPECT_THROW(writer.addFrame(canvas, 100), std::logic_error);
}

}  // namespace

/*
 * Checks the APNG writer from three sides: what Pillow shows, what the program's own PNG reader
 * makes of the file, and the chunks themselves. Canvases go from an AnimationBuilder through
 * apngOf into file bytes, which are either decoded and compared with the same canvases by
 * differenceOf, or split into chunks and compared with rectangles worked out by hand. The last
 * test holds the writer to its order of calls: at least one frame, then finish, once.
 */
#include "png/apng_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "png/image.h"
#include "tests/png/animation_decoders.h"
#include "tests/png/animations.h"

namespace {

Bytes apngOf(const Animation& animation) {
    png::ApngWriter writer(animation.width, animation.height);
    for (std::size_t i = 0; i < animation.frames.size(); ++i) {
        writer.addFrame(animation.frames[i], animation.delays[i]);
    }
    return writer.finish();
}

// Alphas between 0 and 255, and transparent pixels of different colours, which APNG keeps too.
Animation partlyTransparent() {
    AnimationBuilder a("partly transparent", 6, 4);
    a.set(0, 0, {255, 0, 0, 0}).set(1, 0, {10, 20, 30, 1}).set(2, 0, {40, 50, 60, 128}).frame(20);
    // Only the colour of a pixel whose alpha stays 0 changes here, from (255, 0, 0) to (0, 255,
    // 0). A writer that took two clear pixels for equal would drop the change, and the exact
    // comparison would report it.
    a.set(0, 0, {0, 255, 0, 0}).frame(20);
    a.fill(2, 1, 3, 2, {90, 80, 70, 254}).set(5, 3, {1, 1, 1, 0}).frame(20);
    a.fill(0, 0, 6, 4, {7, 8, 9, 0}).frame(33);
    return a.done();
}

std::vector<Animation> animations() {
    std::vector<Animation> all = exactAnimations();
    // Kept out of exactAnimations(), which the GIF tests share: a GIF pixel is either opaque or
    // clear, so an alpha such as 128 has no place there.
    all.push_back(partlyTransparent());
    return all;
}

TEST(ApngWriter, PillowShowsEveryCanvasAtItsTimeLoopingForever) {
    for (const Animation& animation : animations()) {
        SCOPED_TRACE(animation.name);
        const ShownAnimation shown = pillowShows(apngOf(animation), "png");
        EXPECT_EQ(shown.width, animation.width);
        EXPECT_EQ(shown.height, animation.height);
        EXPECT_EQ(shown.loops, 0);
        // The loop below uses one index for all four lists, so unequal counts have to stop the
        // test here.
        ASSERT_EQ(shown.frames.size(), animation.frames.size());
        ASSERT_EQ(shown.delays.size(), animation.frames.size());
        for (std::size_t i = 0; i < animation.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            // With false, pixels of alpha 0 must match in colour too.
            EXPECT_EQ(differenceOf(shown.frames[i], animation.frames[i], animation.width, false),
                      "");
            EXPECT_EQ(shown.delays[i], animation.delays[i]);
        }
    }
}

// A viewer that knows no animation shows the first canvas: our own reader, for one.
TEST(ApngWriter, ReadsAsAPictureOfTheFirstCanvas) {
    for (const Animation& animation : animations()) {
        SCOPED_TRACE(animation.name);
        const png::Image image = png::decodeImage(apngOf(animation));
        ASSERT_EQ(image.error, "");
        EXPECT_EQ(image.width, animation.width);
        EXPECT_EQ(image.height, animation.height);
        EXPECT_EQ(differenceOf(image.rgba, animation.frames[0], animation.width, false), "");
    }
}

// The frames' chunks in order, numbered one after another from 0, each with the rectangle that
// changed: the whole canvas first, then only what changed, one pixel for the same canvas again.
TEST(ApngWriter, ChunksNumberTheFramesInOrderEachWithTheRectangleThatChanged) {
    const Rgba ink{10, 20, 30, 255}, paper{250, 240, 230, 255};
    AnimationBuilder a("rectangles", 320, 480);
    a.frame(40);
    a.fill(100, 200, 40, 40, ink).frame(50);
    a.fill(5, 7, 3, 2, paper).frame(60);
    a.frame(70);
    // Clears pixels inside the square of ink. An APNG frame can store clear pixels outright, so
    // its rectangle is just these 2 x 2. The delay of 65535 fills both bytes of the numerator.
    a.fill(101, 201, 2, 2, kClear).frame(65535);
    const Animation animation = a.done();

    const std::vector<PngChunk> chunks = chunksOf(apngOf(animation));
    std::vector<std::string> types;
    for (const PngChunk& chunk : chunks) {
        types.push_back(chunk.type);
    }
    // The first fcTL stands before IDAT, which makes the still picture the first frame of the
    // animation; later frames carry their pixels in fdAT.
    const std::vector<std::string> order{"IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "fcTL",
                                         "fdAT", "fcTL", "fdAT", "fcTL", "fdAT", "IEND"};
    ASSERT_EQ(types, order);
    EXPECT_EQ(chunks[1].data, (Bytes{0, 0, 0, 5, 0, 0, 0, 0}));  // 5 frames, played forever

    struct Control {
        std::uint32_t width, height, x, y;
        int delayNumerator, delayDenominator;
    };
    const std::vector<Control> controls{{320, 480, 0, 0, 40, 1000},
                                        {40, 40, 100, 200, 50, 1000},
                                        {3, 2, 5, 7, 60, 1000},
                                        {1, 1, 0, 0, 70, 1000},
                                        {2, 2, 101, 201, 65535, 1000}};
    // fcTL and fdAT share one counter, and IDAT has no number: the first fcTL is 0, the second
    // frame takes 1 and 2, the fifth 7 and 8.
    std::uint32_t sequence = 0;
    std::size_t frame = 0;
    for (const PngChunk& chunk : chunks) {
        if (chunk.type == "fdAT") {
            EXPECT_EQ(bigEndian32At(chunk.data, 0), sequence++);
        }
        if (chunk.type != "fcTL") {
            continue;
        }
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_EQ(chunk.data.size(), 26u);
        // at() throws when there are more fcTL chunks than rows above; the count after the loop
        // catches fewer.
        const Control& c = controls.at(frame++);
        EXPECT_EQ(bigEndian32At(chunk.data, 0), sequence++);
        EXPECT_EQ(bigEndian32At(chunk.data, 4), c.width);
        EXPECT_EQ(bigEndian32At(chunk.data, 8), c.height);
        EXPECT_EQ(bigEndian32At(chunk.data, 12), c.x);
        EXPECT_EQ(bigEndian32At(chunk.data, 16), c.y);
        EXPECT_EQ(chunk.data[20] << 8 | chunk.data[21], c.delayNumerator);
        EXPECT_EQ(chunk.data[22] << 8 | chunk.data[23], c.delayDenominator);
        // Keeping the canvas and overwriting the rectangle, alpha included, is what lets a small
        // rectangle erase. Blending over the canvas would leave the old ink showing through clear
        // pixels.
        EXPECT_EQ(chunk.data[24], 0);  // dispose: none
        EXPECT_EQ(chunk.data[25], 0);  // blend: source
    }
    EXPECT_EQ(frame, controls.size());
}

TEST(ApngWriter, RefusesSizesAndDelaysOutOfRangeAndCallsOutOfOrder) {
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {-3, 5}, {16385, 1}, {1, 16385}}) {
        EXPECT_THROW(png::ApngWriter(width, height), std::invalid_argument)
            << width << " x " << height;
    }
    png::ApngWriter writer(3, 2);
    // Finishing without a frame throws but must leave the writer usable, as must the refusals
    // below: the addFrame after them has to succeed.
    EXPECT_THROW(writer.finish(), std::logic_error);
    const Bytes canvas(3 * 2 * 4, 0);
    // One byte short, one whole pixel too long, and empty.
    for (const Bytes& wrong : {Bytes(3 * 2 * 4 - 1, 0), Bytes(3 * 2 * 4 + 4, 0), Bytes{}}) {
        EXPECT_THROW(writer.addFrame(wrong, 100), std::invalid_argument) << wrong.size();
    }
    for (const int delay : {19, 0, -20, 65536}) {
        EXPECT_THROW(writer.addFrame(canvas, delay), std::invalid_argument) << delay;
    }
    writer.addFrame(canvas, 20);
    EXPECT_FALSE(writer.finish().empty());
    EXPECT_THROW(writer.finish(), std::logic_error);
    EXPECT_THROW(writer.addFrame(canvas, 100), std::logic_error);
}

}  // namespace

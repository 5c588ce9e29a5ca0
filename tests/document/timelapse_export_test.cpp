/*
 * Exports histories as animations, has outside decoders show the result and compares what they
 * show with the history itself. The expected frames are not stored anywhere: Timeline says how
 * many steps each frame covers and how long it lasts, and stateAfter supplies the cells, which are
 * then enlarged. The format is checked before decoding, because a GIF that was asked for may come
 * back as an APNG. The last test covers the choice of format by file name and the scales that are
 * refused.
 */
#include "document/timelapse_export.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "document/document.h"
#include "document/timeline.h"
#include "tests/png/animation_decoders.h"

// The timelapse as decoders we did not write show it: ImageMagick the GIF, Pillow the APNG.
// Every frame is the history's state at that frame's time, enlarged; the last one is the
// artwork's enlarged export pixel for pixel.
namespace {

using document::AnimationFormat;
using document::History;
using ui::Color;

// A few strokes from the palette, a rubber stroke that clears cells, and a pause.
History strokes() {
    History history;
    history.addDifference(0, std::vector<Color>(document::kCellCount, Color::whiteColor()));
    const Color colors[] = {Color::rgb(1, 0, 0, 1), Color::rgb(0, 0.5f, 1, 1), Color::blackColor(),
                            Color::clearColor(), Color::rgb(0.2f, 0.8f, 0.2f, 1)};
    // The index carries on from step to step. 37 and 2400 have no common factor, so the 480 cells
    // painted here are all different and each step changes something.
    int index = 0;
    for (int step = 0; step < 40; ++step) {
        std::vector<History::CellColor> cells;
        for (int i = 0; i < 12; ++i) {
            // Every fifth step paints with the clear colour, which is the rubber stroke.
            cells.push_back({index, colors[step % 5]});
            index = (index + 37) % document::kCellCount;
        }
        // The index can wrap past the end of the grid within a stroke, and addStep throws unless
        // indices ascend. Sorting comes first because unique removes just neighbouring duplicates.
        std::sort(cells.begin(), cells.end(),
                  [](const auto& a, const auto& b) { return a.index < b.index; });
        cells.erase(std::unique(cells.begin(), cells.end(),
                                [](const auto& a, const auto& b) { return a.index == b.index; }),
                    cells.end());
        history.addStep(step == 20 ? 2000 : 250, cells);
    }
    return history;
}

void expectFramesOfTheTimeline(const History& history, int scale, const ShownAnimation& shown,
                               bool gif) {
    const std::vector<document::Timeline::Frame> frames = document::Timeline(history).frames();
    // The sizes must match before the loop indexes both lists. The assertion leaves this helper,
    // not the test that called it.
    ASSERT_EQ(shown.frames.size(), frames.size());
    // A loop count of 0 stands for endless repetition.
    EXPECT_EQ(shown.loops, 0);
    EXPECT_EQ(shown.width, document::kColumns * scale);
    EXPECT_EQ(shown.height, document::kRows * scale);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(shown.delays[i], frames[i].delayMs) << i;
        const std::vector<std::uint8_t> expected =
            document::scaledPixels(history.stateAfter(frames[i].steps), scale);
        EXPECT_EQ(differenceOf(shown.frames[i], expected, shown.width, gif), "") << "frame " << i;
    }
    // The last frame is the artwork's enlarged export.
    const std::vector<Color> last(history.lastState().begin(), history.lastState().end());
    // Uses lastState() and not the timeline, so a timeline that stopped before the final step
    // would fail here.
    EXPECT_EQ(
        differenceOf(shown.frames.back(), document::scaledPixels(last, scale), shown.width, gif),
        "");
}

TEST(TimelapseExportTest, AGifShowsEveryFrameOfTheTimelineAndLoopsForever) {
    const History history = strokes();
    const document::Animation animation =
        document::exportTimelapse(history, 8, AnimationFormat::gif);
    // Stops the test if the export chose the other format, since the decoder below expects a GIF.
    ASSERT_EQ(animation.format, AnimationFormat::gif);
    expectFramesOfTheTimeline(history, 8, magickShowsGif(animation.bytes), true);
}

// Here clear cells are compared with the flag for GIF turned off.
TEST(TimelapseExportTest, AnApngShowsEveryFrameExactlyTransparencyIncluded) {
    const History history = strokes();
    const document::Animation animation =
        document::exportTimelapse(history, 3, AnimationFormat::apng);
    ASSERT_EQ(animation.format, AnimationFormat::apng);
    expectFramesOfTheTimeline(history, 3, pillowShows(animation.bytes, ".png"), false);
}

TEST(TimelapseExportTest, WhatAGifCannotShowIsWrittenAsAnApng) {
    // 300 colours at once (bevel and texture make such), and a half-transparent cell.
    History manyColors;
    std::vector<History::CellColor> cells;
    // A GIF frame's colour table holds at most 256 entries, so 300 different reds at once do not
    // fit.
    for (int index = 0; index < 300; ++index) {
        cells.push_back({index, Color::rgb(float(index) / 299.0f, 0.5f, 0.25f, 1)});
    }
    manyColors.addStep(0, cells);
    History halfClear;
    // GIF pixels are either opaque or clear, so an alpha of one half cannot be shown.
    halfClear.addStep(0, std::vector<History::CellColor>{{5, Color::grey(0.5f, 0.5f)}});
    for (const History* history : {&manyColors, &halfClear}) {
        const document::Animation animation =
            document::exportTimelapse(*history, 2, AnimationFormat::gif);
        // The request for a GIF is answered with an APNG, and the returned format is how the
        // caller learns of it.
        ASSERT_EQ(animation.format, AnimationFormat::apng);
        expectFramesOfTheTimeline(*history, 2, pillowShows(animation.bytes, ".png"), false);
    }
}

TEST(TimelapseExportTest, TheFileNameChoosesTheFormat) {
    const struct {
        const char* name;
        AnimationFormat format;
    } cases[] = {
        {"a.gif", AnimationFormat::gif},  {"A.GIF", AnimationFormat::gif},
        {"a.png", AnimationFormat::apng}, {"a.apng", AnimationFormat::apng},
        {"gif", AnimationFormat::apng},   {"", AnimationFormat::apng},
    };
    // The ending counts regardless of case. A name that is just "gif" has no ending, and like an
    // empty name it falls back to APNG.
    for (const auto& c : cases) {
        EXPECT_EQ(document::formatForName(c.name), c.format) << c.name;
    }
    // A scale of 0 is refused with an exception, and so is 65 below.
    EXPECT_THROW(document::exportTimelapse(History(), 0, AnimationFormat::gif),
                 std::invalid_argument);
    EXPECT_THROW(document::exportTimelapse(History(), 65, AnimationFormat::gif),
                 std::invalid_argument);
}

}  // namespace

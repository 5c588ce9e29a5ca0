/*
 * Checks how a Timeline spreads the steps of a History over a build-up and a final hold. The tests
 * build histories with chosen pauses, then compare the two directions of the mapping, stepsAt from
 * time to steps and timeOf from steps to time. The last test adds up the delays of frames() and
 * holds the result against the same mapping.
 */
#include "document/timeline.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using document::History;
using document::Timeline;

// `steps` steps of one cell each, `delayMs` apart.
History evenHistory(int steps, std::uint32_t delayMs) {
    History history;
    for (int step = 0; step < steps; ++step) {
        // The level differs from step to step, so a cell that comes round again after 2400 steps
        // gets a new color.
        const float level = static_cast<float>(step) / 10000.0f;
        history.addStep(delayMs, std::vector<History::CellColor>{
                                     {step % 2400, ui::Color::rgb(level, 0.5f, 1, 1)}});
    }
    return history;
}

TEST(TimelineTest, BuildsUpInFiveToFifteenSecondsWhateverTheNumberOfSteps) {
    const struct {
        int steps;
        std::uint32_t delay;
        double buildUp;
    } cases[] = {
        {0, 0, 0},        {1, 0, 5000},      {3, 2000, 6300},
        {40, 900, 15000}, {10000, 0, 15000}, {10000, 2000, 15000},
    };
    // Each step weighs its pause plus 100 ms, and the sum is kept within 5000 to 15000: 3 steps of
    // 2100 give 6300, 40 steps of 1000 are cut to 15000.
    for (const auto& c : cases) {
        const Timeline timeline(evenHistory(c.steps, c.delay));
        EXPECT_EQ(timeline.buildUpMs(), c.buildUp) << c.steps << " steps " << c.delay << " ms";
        EXPECT_EQ(timeline.totalMs(), c.buildUp + Timeline::kHoldMs);
        EXPECT_EQ(timeline.stepsAt(0), 0);
        EXPECT_EQ(timeline.stepsAt(timeline.buildUpMs()), c.steps);
        EXPECT_EQ(timeline.timeOf(c.steps), c.steps == 0 ? 0 : c.buildUp);
        int previous = 0;
        for (double ms = 0; ms <= timeline.totalMs(); ms += 37) {
            const int steps = timeline.stepsAt(ms);
            EXPECT_GE(steps, previous) << ms;
            // The last step shown must already be due at this moment.
            EXPECT_LE(timeline.timeOf(steps), ms);
            previous = steps;
        }
    }
}

TEST(TimelineTest, StepsKeepTheRhythmOfTheirPauses) {
    History history;
    const ui::Color red = ui::Color::rgb(1, 0, 0, 1);
    history.addStep(0, std::vector<History::CellColor>{{0, red}});
    history.addStep(1900, std::vector<History::CellColor>{{1, red}});
    history.addStep(0, std::vector<History::CellColor>{{2, red}});
    // Weights 100, 2000, 100 of 2200 over 5000 ms.
    const Timeline timeline(history);
    EXPECT_DOUBLE_EQ(timeline.timeOf(1), 5000.0 * 100 / 2200);
    EXPECT_DOUBLE_EQ(timeline.timeOf(2), 5000.0 * 2100 / 2200);
    EXPECT_EQ(timeline.timeOf(3), 5000);
}

TEST(TimelineTest, FramesLastWholeStretchesAndEndOnTheFinishedPictureForTwoSeconds) {
    for (const int steps : {0, 1, 7, 300, 10000}) {
        const Timeline timeline(evenHistory(steps, 350));
        const std::vector<Timeline::Frame> frames = timeline.frames();
        ASSERT_FALSE(frames.empty());
        // One frame per stretch of kFrameMs plus the final one; without steps the build-up is 0,
        // so a single frame is allowed.
        EXPECT_LE(frames.size(),
                  static_cast<std::size_t>(timeline.buildUpMs() / Timeline::kFrameMs) + 1);
        int total = 0;
        // Starts below zero because the first frame may show 0 steps and the comparison is strict.
        int previous = -1;
        for (const Timeline::Frame& frame : frames) {
            EXPECT_GT(frame.steps, previous) << steps;
            EXPECT_GE(frame.delayMs, Timeline::kFrameMs);
            EXPECT_EQ(frame.delayMs % Timeline::kFrameMs, 0);
            total += frame.delayMs;
            previous = frame.steps;
        }
        EXPECT_EQ(frames.back().steps, steps);
        EXPECT_EQ(frames.back().delayMs, Timeline::kHoldMs);
        EXPECT_EQ(total, timeline.totalMs()) << steps;
        // Each frame shows what the player shows at its start.
        int start = 0;
        for (const Timeline::Frame& frame : frames) {
            EXPECT_EQ(timeline.stepsAt(start), frame.steps) << steps << " at " << start;
            start += frame.delayMs;
        }
    }
}

}  // namespace

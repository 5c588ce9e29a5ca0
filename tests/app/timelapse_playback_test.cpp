#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/library.h"
#include "app/program.h"
#include "app/timelapse_playback.h"
#include "document/timeline.h"
#include "tests/support/memory_store.h"
#include "tests/support/screen_test.h"
#include "tests/support/test_program.h"

// What the player plays, over the open artwork's history in a real library: the states after
// any number of steps in any order, the timeline's moments, and a moment taken as a new
// artwork.
namespace {

using Cells = std::vector<ui::Color>;

constexpr int kUndoItem = 5;

class TimelapsePlaybackTest : public testing::Test {
protected:
    TimelapsePlaybackTest() {
        auto owned = std::make_unique<MemoryStore>();
        store = owned.get();
        useLibrary(*program.launched, program.host(), std::move(owned), {});
    }

    Library& library() { return *program.launched->library; }
    // Steps that paint, paint over, and take back: a tap, a stroke, an undo, taps on cells
    // painted before.
    void paintSteps() {
        for (const Cell cell : {Cell{3, 4}, Cell{20, 30}, Cell{3, 5}}) {
            program.tapCell(cell.column, cell.row);
            program.wait(0.2);
        }
        program.down(1, program.cellOnScreen(5, 10));
        program.move(1, program.cellOnScreen(25, 40));
        program.up(1);
        program.wait(0.2);
        program.tapItem(kUndoItem);
        program.wait(0.2);
        program.tapCell(20, 30);
        program.tapCell(30, 50);
        program.wait(1);
    }

    TestProgram program;
    MemoryStore* store = nullptr;
};

TEST_F(TimelapsePlaybackTest, TheCellsAfterAnyStepsInAnyOrderAreTheHistorysStateThen) {
    paintSteps();
    TimelapsePlayback playback(library(), {});
    const document::History& history = library().history();
    ASSERT_EQ(playback.stepCount(), history.stepCount());
    ASSERT_GE(history.stepCount(), 6);
    const int last = history.stepCount();
    // Forward one by one, the same again, back, a jump forward, beyond both ends.
    for (const int steps : {0, 1, 2, 2, 3, last, 1, 0, last - 1, 4, 2, last + 5, -3, last, 0}) {
        SCOPED_TRACE(testing::Message() << steps << " steps");
        const std::span<const ui::Color> cells = playback.cellsAfter(steps);
        EXPECT_TRUE(sameArtwork({cells.begin(), cells.end()},
                                history.stateAfter(std::clamp(steps, 0, last))));
    }
    const std::span<const ui::Color> all = playback.cellsAfter(last);
    EXPECT_TRUE(sameArtwork({all.begin(), all.end()}, artworkOf(program)));
}

TEST_F(TimelapsePlaybackTest, TheMomentsAreTheTimelinesAndTheEndOfTheBuildUpShowsEveryStep) {
    paintSteps();
    TimelapsePlayback playback(library(), {});
    const document::Timeline timeline(library().history());
    EXPECT_EQ(playback.buildUpSeconds(), timeline.buildUpMs() / 1000);
    EXPECT_EQ(playback.holdSeconds(), 2);
    EXPECT_GE(playback.buildUpSeconds(), 5);
    for (double seconds = 0; seconds < playback.buildUpSeconds(); seconds += 0.01) {
        ASSERT_EQ(playback.stepsAt(seconds), timeline.stepsAt(seconds * 1000)) << seconds;
    }
    // Each step shows from its time on (steps lie tens of milliseconds apart at least).
    for (int step = 1; step <= playback.stepCount(); ++step) {
        const double seconds = timeline.timeOf(step) / 1000;
        EXPECT_EQ(playback.stepsAt(seconds + 1e-9), step) << "when step " << step << " shows";
        EXPECT_EQ(playback.stepsAt(seconds - 1e-6), step - 1) << "before step " << step;
    }
    EXPECT_EQ(playback.stepsAt(playback.buildUpSeconds()), playback.stepCount());
    EXPECT_EQ(playback.stepsAt(1e300), playback.stepCount());
    EXPECT_EQ(playback.stepsAt(-1), 0);
}

TEST_F(TimelapsePlaybackTest, ItPlaysTheHistoryAsItWasWhenItBegan) {
    paintSteps();
    const document::History before = library().history();
    TimelapsePlayback playback(library(), {});
    program.tapCell(39, 59);
    program.wait(1);
    ASSERT_FALSE(library().history() == before);
    EXPECT_TRUE(playback.history() == before);
    const std::span<const ui::Color> all = playback.cellsAfter(playback.stepCount());
    EXPECT_TRUE(sameArtwork({all.begin(), all.end()}, before.stateAfter(before.stepCount())));
}

TEST_F(TimelapsePlaybackTest, AMomentTakenBecomesANewArtworkWithExactlyItsCells) {
    paintSteps();
    const std::string first = library().openId();
    const Cells firstCells = artworkOf(program);
    const document::History whole = library().history();
    TimelapsePlayback playback(library(), {});
    // The open artwork changes meanwhile (a step here; a picture opened would too): the moment
    // is still the one the player showed.
    program.tapCell(39, 59);
    program.wait(1);
    const Cells changed = artworkOf(program);
    playback.takeAsNewArtwork(3);
    program.wait(1);
    EXPECT_NE(library().openId(), first);
    EXPECT_TRUE(sameArtwork(artworkOf(program), whole.stateAfter(3)));
    EXPECT_TRUE(library().history() == whole.firstSteps(3));
    EXPECT_EQ(store->cellsOf(library().openId()), whole.stateAfter(3));
    EXPECT_EQ(store->cellsOf(first), changed) << "the artwork it came from changed";
    EXPECT_EQ(library().count(), 2);
}

TEST_F(TimelapsePlaybackTest, ClosingCallsBackAndNothingElse) {
    paintSteps();
    int closed = 0;
    TimelapsePlayback playback(library(), [&closed] { ++closed; });
    const std::string open = library().openId();
    playback.closePlayer();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(library().openId(), open);
}

}  // namespace

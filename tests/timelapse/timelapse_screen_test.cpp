/*
 * Exercises the player screen alone, driving it with fingers and a manual clock and reading back
 * its state, moment and grid. The expected numbers come from the fake model: a step every half
 * second for 6 seconds, then a hold of 2. Time put in by a wait or a scrub becomes a step count in
 * the model, and the cells for that count must be what the grid shows. The model also records cell
 * requests and button commands, which lets the tests check what the screen asked for as well as
 * what it displays. Each case builds its own scene, so no playback state carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/color_printing.h"
#include "tests/timelapse/timelapse_scene.h"
#include "texts/texts.h"

// The player over a fake history: what the grid shows as time passes, pausing and playing by a
// tap, the end, scrubbing along the bottom strip, and the buttons.
namespace {

using cases::PrintTo;
using State = timelapse::TimelapseScreen::State;
namespace layout = timelapse::layout;

// Playing ends at 6 + 2 = 8 seconds, hold included, while the progress bar is already full at 6.
constexpr double kEnd = FakeTimelapseModel::kBuildUp + FakeTimelapseModel::kHold;

std::vector<ui::Color> shownCells(const TimelapseScene& scene) {
    const std::span<const ui::Color> cells = scene.screen.grid().cells();
    return {cells.begin(), cells.end()};
}

// The grid shows exactly the model's cells after that many steps, and says so.
testing::AssertionResult showsSteps(const TimelapseScene& scene, int steps) {
    // The count is compared before the cells, so a wrong moment is reported as such, and a cell
    // difference means that the grid does not match the count the screen claims.
    if (scene.screen.stepsShown() != steps) {
        return testing::AssertionFailure() << scene.screen.stepsShown() << " steps shown";
    }
    const std::vector<ui::Color> expected = FakeTimelapseModel::stateAfter(steps);
    const std::vector<ui::Color> shown = shownCells(scene);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The size check comes first so that a grid with too few cells fails here instead of being
        // read past its end.
        if (i >= shown.size() || !(shown[i] == expected[i])) {
            return testing::AssertionFailure()
                   << "cell " << i << " differs from the state after " << steps << " steps";
        }
    }
    return testing::AssertionSuccess();
}

TEST(TimelapseScreenTest, TheGridHasSixWholePointsPerCellAboveTheStripAndTheButtons) {
    TimelapseScene scene;
    const ui::GridView& grid = scene.screen.grid();
    EXPECT_EQ(grid.frame(), (ui::Rect{40, 16, 240, 360}));
    EXPECT_EQ(grid.cellFrame(0), (ui::Rect{0, 0, 6, 6}));
    // The last cell is column 39 of row 59, so its corner is at 39 * 6 = 234 and 59 * 6 = 354.
    EXPECT_EQ(grid.cellFrame(artwork::kCells - 1), (ui::Rect{234, 354, 6, 6}));
    EXPECT_EQ(layout::kScrubStrip, (ui::Rect{0, 392, 320, 44}));
    const ui::Button* back = scene.screen.button("timelapse_back");
    const ui::Button* take = scene.screen.button("timelapse_new");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(back->title(), texts::kTimelapseBack);
    EXPECT_EQ(take->title(), texts::kTimelapseNewArtwork);
    EXPECT_EQ(back->convertToWindow({0, 0}), (ui::Point{0, 436}));
    EXPECT_EQ(take->convertToWindow({0, 0}), (ui::Point{160, 436}));
    // An identifier from another screen must give null, not one of the player's own buttons.
    EXPECT_EQ(scene.screen.button("gallery_paint"), nullptr);
}

// --- Playing ------------------------------------------------------------------------------------

struct MomentCase {
    const char* name;
    double seconds;  // after the start
    int steps;       // one every half second
    State state;
    // The share of the build-up alone, so it stays at 1 during the hold: 7.2 seconds is 1, not 7.2
    // / 8.
    float progress;
};

class PlayingTest : public testing::TestWithParam<MomentCase> {};

TEST_P(PlayingTest, AfterSomeSecondsTheGridShowsTheStepsOfThatMoment) {
    const MomentCase& c = GetParam();
    TimelapseScene scene;
    scene.wait(c.seconds);
    // Playback time stops at the end: a wait of 30 seconds still reads 8.
    EXPECT_NEAR(scene.screen.playbackSeconds(), std::min(c.seconds, kEnd), 1e-9);
    EXPECT_EQ(scene.model.stepsAt(scene.screen.playbackSeconds()), c.steps);
    EXPECT_TRUE(showsSteps(scene, c.steps));
    EXPECT_EQ(scene.screen.state(), c.state);
    EXPECT_NEAR(scene.screen.progress(), c.progress, 1e-6);
    EXPECT_EQ(scene.screen.playedBar().frame(), layout::playedFrame(scene.screen.progress()));
}

// Most moments lie between two steps, so rounding cannot tip the count: 1.3 seconds gives
// floor(2.6) = 2 and 5.9 gives floor(11.8) = 11. At 1.75 the third step has just cleared the cells
// of the second, which a player that only adds cells would get wrong.
INSTANTIATE_TEST_SUITE_P(
    Moments, PlayingTest,
    testing::Values(MomentCase{"at_the_start", 0, 0, State::playing, 0},
                    MomentCase{"before_the_first_step", 0.4, 0, State::playing, 0.4 / 6},
                    MomentCase{"after_two_steps", 1.3, 2, State::playing, 1.3 / 6},
                    MomentCase{"after_a_step_that_clears", 1.75, 3, State::playing, 1.75 / 6},
                    MomentCase{"just_before_the_last", 5.9, 11, State::playing, 5.9 / 6},
                    MomentCase{"holding_the_finished_picture", 7.2, 12, State::playing, 1},
                    MomentCase{"finished", 8.5, 12, State::finished, 1},
                    MomentCase{"long_after", 30, 12, State::finished, 1}),
    CaseName());

TEST(TimelapseScreenTest, ItAsksForCellsOnlyWhenTheStepsShownChange) {
    TimelapseScene scene;
    scene.wait(kEnd + 1);
    // The first picture, then one for each of the twelve steps.
    EXPECT_EQ(scene.model.cellRequests, 1 + FakeTimelapseModel::kSteps);
}

TEST(TimelapseScreenTest, ATapOnTheGridPausesAndTheNextPlaysOnFromThere) {
    TimelapseScene scene;
    scene.wait(1.3);
    scene.tap(scene.screen.grid().convertToWindow({120, 180}));
    EXPECT_EQ(scene.screen.state(), State::paused);
    EXPECT_FALSE(scene.wantsFrames()) << "a paused player asks for frames";
    scene.wait(3);
    EXPECT_NEAR(scene.screen.playbackSeconds(), 1.3, 1e-9);
    EXPECT_TRUE(showsSteps(scene, 2));

    scene.tap(scene.screen.grid().convertToWindow({5, 5}));
    EXPECT_EQ(scene.screen.state(), State::playing);
    EXPECT_TRUE(scene.wantsFrames());
    scene.wait(1);
    // The 3 seconds spent paused must not count: 1.3 + 1 = 2.3, which is floor(4.6) = 4 steps.
    EXPECT_NEAR(scene.screen.playbackSeconds(), 2.3, 1e-9);
    EXPECT_TRUE(showsSteps(scene, 4));
}

TEST(TimelapseScreenTest, APauseStopsAtTheMomentOfTheTapNotOfTheFrameBefore) {
    TimelapseScene scene;
    scene.wait(0.99);
    scene.clock.advance(0.005);  // the tap comes between two frames
    scene.tap({160, 200});
    // Stopping at the last frame would read 0.99. The tolerance is far smaller than the 0.005
    // between the two, so the test can tell them apart.
    EXPECT_NEAR(scene.screen.playbackSeconds(), 0.995, 1e-9);
    EXPECT_TRUE(showsSteps(scene, 1));
}

TEST(TimelapseScreenTest, WhichTapsPauseAndWhichDoNot) {
    // What counts is where the finger goes down and where it lifts, not how far it moves between.
    // The strip covers y 392 to 436, so lifting at 400 leaves the picture and is no tap on it.
    const struct {
        const char* name;
        ui::Point down;
        ui::Point up;
        bool pauses;
    } cases[] = {
        {"on the grid", {100, 100}, {100, 100}, true},
        {"beside the grid", {10, 300}, {10, 300}, true},
        {"moving on the picture", {100, 100}, {200, 300}, true},
        {"lifted on the strip", {100, 100}, {100, 400}, false},
        {"on a button", {300, 479.5f}, {300, 479.5f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, as a tap on a player paused by the case before would make it
        // play.
        TimelapseScene scene;
        scene.wait(1);
        scene.host.fingerDown(TimelapseScene::kFinger, c.down);
        scene.host.fingerMove(TimelapseScene::kFinger, c.up);
        scene.host.fingerUp(TimelapseScene::kFinger);
        EXPECT_EQ(scene.screen.state() == State::paused, c.pauses);
    }
}

TEST(TimelapseScreenTest, TheFinishedPictureStaysWithNoFramesAndATapPlaysFromTheStart) {
    TimelapseScene scene;
    scene.wait(kEnd - 0.1);
    EXPECT_EQ(scene.screen.state(), State::playing) << "the hold is part of playing";
    scene.wait(0.2);
    ASSERT_EQ(scene.screen.state(), State::finished);
    EXPECT_TRUE(showsSteps(scene, FakeTimelapseModel::kSteps));
    // One frame may still be due to draw the end; then the run loop rests.
    ui::Host::Frame frame = scene.host.tick();
    EXPECT_FALSE(frame.animating);
    // The host has to be told that the last frame was shown; only then can the next tick be
    // expected to have nothing left to draw.
    scene.host.frameShown();
    scene.clock.advance(5);
    frame = scene.host.tick();
    EXPECT_FALSE(frame.draw || frame.animating) << "a finished player keeps drawing";
    EXPECT_TRUE(showsSteps(scene, FakeTimelapseModel::kSteps));

    scene.tap({160, 200});
    EXPECT_EQ(scene.screen.state(), State::playing);
    // Checked before any time passes: the tap itself must bring back the empty picture, without
    // waiting for a frame.
    EXPECT_TRUE(showsSteps(scene, 0));
    EXPECT_EQ(scene.screen.playbackSeconds(), 0);
    scene.wait(0.6);
    EXPECT_TRUE(showsSteps(scene, 1));
}

// --- Scrubbing ----------------------------------------------------------------------------------

TEST(TimelapseScreenTest, AFingerOnTheStripShowsTheMomentUnderItAtOnceAndPlayingWaits) {
    TimelapseScene scene;
    scene.wait(1);
    scene.host.fingerDown(TimelapseScene::kFinger, TimelapseScene::stripAt(0.75f));
    EXPECT_TRUE(scene.screen.isScrubbing());
    EXPECT_EQ(scene.screen.state(), State::paused);
    // The track maps to the 6 seconds of the build-up, so 0.75 is 4.5 seconds and 9 steps. The
    // hold has no place on it.
    EXPECT_NEAR(scene.screen.playbackSeconds(), 4.5, 1e-6);
    EXPECT_TRUE(showsSteps(scene, 9));
    EXPECT_NEAR(scene.screen.progress(), 0.75, 1e-6);
    EXPECT_FALSE(scene.wantsFrames()) << "frames while the finger holds still";

    scene.host.fingerMove(TimelapseScene::kFinger, TimelapseScene::stripAt(0.3f));
    EXPECT_TRUE(showsSteps(scene, 3));
    scene.wait(2);
    EXPECT_TRUE(showsSteps(scene, 3)) << "it played on under the finger";
    // Up, even far above the strip, the finger still scrubs.
    scene.host.fingerMove(TimelapseScene::kFinger, {TimelapseScene::stripAt(0.25f).x, 50});
    // Only the horizontal position sets the moment once the scrub has begun: 0.25 * 6 = 1.5
    // seconds, although the finger is now over the grid.
    EXPECT_NEAR(scene.screen.playbackSeconds(), 1.5, 1e-6);

    scene.host.fingerUp(TimelapseScene::kFinger);
    EXPECT_FALSE(scene.screen.isScrubbing());
    EXPECT_EQ(scene.screen.state(), State::playing) << "it was playing before the finger";
    scene.wait(0.3);
    EXPECT_NEAR(scene.screen.playbackSeconds(), 1.8, 1e-6);
    EXPECT_TRUE(showsSteps(scene, 3));
}

TEST(TimelapseScreenTest, AfterAScrubAPausedOrFinishedPlayerWaitsAtTheMomentScrubbedTo) {
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished" : "paused");
        TimelapseScene scene;
        scene.wait(finished ? kEnd + 1 : 1);
        if (!finished) {
            scene.tap({160, 200});
        }
        scene.host.fingerDown(TimelapseScene::kFinger, TimelapseScene::stripAt(0.5f));
        scene.host.fingerUp(TimelapseScene::kFinger);
        // A finished player must become paused here, since a tap in the finished state starts
        // again from 0. From the pause it goes on to 3 + 0.6 = 3.6 seconds, which is 7 steps.
        EXPECT_EQ(scene.screen.state(), State::paused);
        EXPECT_TRUE(showsSteps(scene, 6));
        EXPECT_FALSE(scene.wantsFrames());
        // A tap plays on from there, not from the start.
        scene.tap({160, 200});
        scene.wait(0.6);
        EXPECT_NEAR(scene.screen.playbackSeconds(), 3.6, 1e-6);
        EXPECT_TRUE(showsSteps(scene, 7));
    }
}

TEST(TimelapseScreenTest, TheStripsEndsAndPointsBeyondThemAreTheStartAndTheEnd) {
    const struct {
        const char* name;
        float x;
        int steps;
    } cases[] = {
        {"left of the track", 2, 0},
        {"the track's start", layout::kTrack.x, 0},
        {"the track's end", layout::kTrack.x + layout::kTrack.width, 12},
        {"right of the track", 318, 12},
        {"far beyond", 1e30f, 12},
        {"infinity", std::numeric_limits<float>::infinity(), 12},
        {"minus infinity", -std::numeric_limits<float>::infinity(), 0},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimelapseScene scene;
        scene.wait(1);
        // The scrub starts in the middle, at 6 steps, so both expected results, 0 and 12, show
        // that the move was taken and not ignored.
        scene.host.fingerDown(TimelapseScene::kFinger, TimelapseScene::stripAt(0.5f));
        scene.host.fingerMove(TimelapseScene::kFinger, {c.x, 400});
        EXPECT_TRUE(showsSteps(scene, c.steps));
        // An infinite or undefined position must not reach the progress, because the frame of the
        // played bar is computed from it.
        EXPECT_TRUE(std::isfinite(scene.screen.progress()));
        scene.host.fingerUp(TimelapseScene::kFinger);
    }
}

// The first finger owns the gesture until it lifts. If the second one counted as a tap on the
// picture or the third as a scrub, the six steps or the final playing state would come out
// differently.
TEST(TimelapseScreenTest, OneFingerAtATimeScrubsOrTaps) {
    TimelapseScene scene;
    scene.wait(1);
    scene.host.fingerDown(1, TimelapseScene::stripAt(0.5f));
    // A second finger on the picture and on the strip changes nothing.
    scene.host.fingerDown(2, {160, 200});
    scene.host.fingerDown(3, TimelapseScene::stripAt(0.9f));
    scene.host.fingerMove(3, TimelapseScene::stripAt(0.1f));
    scene.host.fingerUp(2);
    scene.host.fingerUp(3);
    EXPECT_TRUE(scene.screen.isScrubbing());
    EXPECT_TRUE(showsSteps(scene, 6));
    scene.host.fingerUp(1);
    EXPECT_EQ(scene.screen.state(), State::playing);
}

// A cancel ends the scrub like a lift: the moment stays at 3 seconds, not back at the 1 second
// where the finger went down, and playing resumes because it was on before.
TEST(TimelapseScreenTest, ACancelledScrubLeavesTheMomentAndPlaysOnAsBefore) {
    TimelapseScene scene;
    scene.wait(1);
    scene.host.fingerDown(TimelapseScene::kFinger, TimelapseScene::stripAt(0.5f));
    scene.host.fingerCancel(TimelapseScene::kFinger);
    EXPECT_FALSE(scene.screen.isScrubbing());
    EXPECT_EQ(scene.screen.state(), State::playing);
    EXPECT_TRUE(showsSteps(scene, 6));
}

// --- Buttons ------------------------------------------------------------------------------------

TEST(TimelapseScreenTest, AlsNeuesBildTakesTheStepsShownAndZurueckClosesThePlayer) {
    // The fake only records its commands, so the player stays open and the button can be used
    // twice. The first take is at 2.75 seconds, floor(5.5) = 5 steps, the second after a scrub to
    // 1.5 seconds, 3 steps.
    TimelapseScene scene;
    scene.wait(2.75);
    scene.tap({160, 200});
    scene.tapButton("timelapse_new");
    scene.host.fingerDown(TimelapseScene::kFinger, TimelapseScene::stripAt(0.25f));
    scene.host.fingerUp(TimelapseScene::kFinger);
    scene.tapButton("timelapse_new");
    EXPECT_EQ(scene.model.taken, (std::vector<int>{5, 3}));
    EXPECT_EQ(scene.model.closed, 0);
    scene.tapButton("timelapse_back");
    EXPECT_EQ(scene.model.closed, 1);
    // Three button taps came after the pause. Had they also reached the picture, that odd number
    // of toggles would have left the player playing.
    EXPECT_EQ(scene.screen.state(), State::paused) << "a button is no tap on the picture";
}

TEST(TimelapseScreenTest, ATouchOnTheScreenWhenItGoesEndsThere) {
    TimelapseScene scene;
    scene.host.fingerDown(1, TimelapseScene::stripAt(0.5f));
    const ui::Button& take = *scene.screen.button("timelapse_new");
    scene.host.fingerDown(2, take.convertToWindow(take.bounds().center()));
    ASSERT_EQ(scene.application.touchCount(), 2);
    // Forgetting drops both touches without sending the views an end or a cancel, so the later
    // moves and lifts of these fingers have nothing to go to.
    scene.application.forgetTouchesIn(scene.screen.view());
    EXPECT_EQ(scene.application.touchCount(), 0);
    scene.host.fingerMove(1, TimelapseScene::stripAt(0.9f));
    scene.host.fingerUp(1);
    scene.host.fingerUp(2);
    // Still scrubbing is the proof that neither a lift nor a cancel arrived, as either would have
    // cleared it. The empty list below shows the same for the pressed button.
    EXPECT_TRUE(scene.screen.isScrubbing()) << "the screen heard of the forgotten finger";
    EXPECT_TRUE(scene.model.taken.empty());
}

}  // namespace

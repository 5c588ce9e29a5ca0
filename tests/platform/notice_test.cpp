/*
 * Shows notices over the painting screen and checks who gets a tap, when the notice goes and which
 * callback runs. The callbacks write to log, so its content tells what ran and in what order. A
 * notice without an action lets touches through; one with an action takes those that start inside
 * its frame until they lift. Time moves only by the test clock, through program.wait() or by hand
 * with tick().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/notice.h"
#include "tests/support/screen_test.h"

// Notices over the painting screen: what they take of the touches, when they go, and what the
// host wakes for.
namespace {

const ui::Color kRed = ui::Color::rgb(1, 0, 0, 1);

class NoticeTest : public ScreenTest {
protected:
    // A cell of the artwork that lies under the notice at the start zoom.
    Cell cellUnderTheNotice() {
        const ui::Point at = ui::Notice::kFrame.center();
        // Canvas coordinates count in cells, so cutting off the fraction gives the cell around the
        // point. This holds on the artwork, where neither coordinate is negative.
        const ui::Point cell = vc().canvas().convertFromWindow(at);
        return {static_cast<int>(cell.x), static_cast<int>(cell.y)};
    }
    // An empty action callback is what makes a notice one without an action; the time-out callback
    // is set in both cases.
    void showNotice(double seconds, bool withAction) {
        program.application.showNotice(
            "Hinweis", seconds,
            withAction ? ui::Notice::Callback([this] { log.push_back("action"); })
                       : ui::Notice::Callback(),
            [this] { log.push_back("timed out"); });
    }

    std::vector<std::string> log;
};

TEST_F(NoticeTest, ANoticeWithoutActionLetsATapThroughToThePaintingBelow) {
    const Cell cell = cellUnderTheNotice();
    // Without this the tap could miss the notice and the test would pass for the wrong reason.
    ASSERT_TRUE(ui::Notice::kFrame.contains(program.cellOnScreen(cell.column, cell.row)));
    showNotice(3, false);
    tapCell(cell);
    EXPECT_EQ(program.cell(cell.column, cell.row), kStartColor);
    EXPECT_NE(program.application.visibleNotice(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(NoticeTest, ANoticeWithAnActionTakesATapInsideItRunsTheActionAndGoes) {
    const Cell cell = cellUnderTheNotice();
    const std::vector<ui::Color> before = artwork();
    showNotice(3, true);
    tapCell(cell);
    EXPECT_TRUE(artworkIs(before));
    EXPECT_EQ(program.application.visibleNotice(), nullptr);
    // Past the three seconds, to show that a notice gone by its action does not time out as well.
    program.wait(5);
    EXPECT_EQ(log, (std::vector<std::string>{"action"}));
    // Gone, it takes nothing: the next tap paints.
    tapCell(cell);
    EXPECT_EQ(program.cell(cell.column, cell.row), kStartColor);
}

TEST_F(NoticeTest, AFingerThatLeavesTheNoticeBeforeLiftingFiresNothing) {
    showNotice(3, true);
    program.down(1, ui::Notice::kFrame.center());
    EXPECT_TRUE(program.application.visibleNotice()->isHighlighted());
    // Outside the frame now, but the finger landed on the notice and stays with it until it lifts.
    program.move(1, {160, 200});
    EXPECT_FALSE(program.application.visibleNotice()->isHighlighted());
    program.up(1);
    EXPECT_NE(program.application.visibleNotice(), nullptr);
    EXPECT_TRUE(log.empty());
    // Nor did the finger paint on its way.
    EXPECT_TRUE(cellsHolding(kStartColor).empty());
}

TEST_F(NoticeTest, ANoticeWithAnActionLetsATapBesideItThrough) {
    showNotice(3, true);
    tapCell({20, 30});
    EXPECT_EQ(program.cell(20, 30), kStartColor);
    EXPECT_NE(program.application.visibleNotice(), nullptr);
}

TEST_F(NoticeTest, ANoticeGoesWhenItsTimeIsUpAndTheHostWakesForThat) {
    showNotice(2, false);
    // Called by hand because the returned frame is what is tested: wakeIn is the time left to the
    // notice, 2 s now and 0.5 s after another 1.5 s.
    ui::Host::Frame frame = program.host().tick();
    EXPECT_DOUBLE_EQ(frame.wakeIn, 2);
    EXPECT_FALSE(frame.animating);
    EXPECT_TRUE(frame.draw);
    program.clock.advance(1.5);
    frame = program.host().tick();
    EXPECT_DOUBLE_EQ(frame.wakeIn, 0.5);
    EXPECT_NE(program.application.visibleNotice(), nullptr);
    // Counts the picture with the notice as shown, so the draw expected below is for its going.
    program.host().frameShown();
    program.clock.advance(0.5);
    // Exactly 2 s have passed: the limit itself already counts as up.
    frame = program.host().tick();
    EXPECT_EQ(program.application.visibleNotice(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"timed out"}));
    EXPECT_TRUE(frame.draw);  // where it was
    EXPECT_EQ(frame.wakeIn, std::numeric_limits<double>::infinity());
}

TEST_F(NoticeTest, ANewerNoticeReplacesTheShownOneWhoseCallbacksNeverRun) {
    showNotice(2, true);
    program.down(1, ui::Notice::kFrame.center());  // pressing the first
    program.wait(1);
    // Shown at 1 s for 3 s, so it goes at 4 s; the first would have timed out at 2 s.
    program.application.showNotice(
        "Zweiter", 3, [this] { log.push_back("second action"); },
        [this] { log.push_back("second timed out"); });
    EXPECT_EQ(program.application.visibleNotice()->text(), "Zweiter");
    EXPECT_FALSE(program.application.visibleNotice()->isHighlighted());
    program.up(1);  // the press was on the first: it fires nothing
    // Now at 3 s, past the first one's end: an empty log shows that its time-out went with it.
    program.wait(2);
    EXPECT_NE(program.application.visibleNotice(), nullptr);
    EXPECT_TRUE(log.empty());
    program.wait(1.1);
    EXPECT_EQ(log, (std::vector<std::string>{"second timed out"}));
}

TEST_F(NoticeTest, ANoticeOfNoTimeGoesAtTheNextFrameAndOneOfInfiniteTimeStays) {
    // These times count as already over. NaN is the hard one: comparisons with it are false, so
    // asking whether the end has been reached would keep the notice for ever.
    for (const double seconds : {0.0, -3.0, std::nan("")}) {
        showNotice(seconds, false);
        const ui::Host::Frame frame = program.host().tick();
        EXPECT_EQ(program.application.visibleNotice(), nullptr) << seconds;
        EXPECT_EQ(frame.wakeIn, std::numeric_limits<double>::infinity()) << seconds;
    }
    EXPECT_EQ(log.size(), 3u);
    showNotice(std::numeric_limits<double>::infinity(), true);
    program.wait(100);
    EXPECT_EQ(program.host().tick().wakeIn, std::numeric_limits<double>::infinity());
    EXPECT_NE(program.application.visibleNotice(), nullptr);
}

TEST_F(NoticeTest, HidingANoticeRunsNoneOfItsCallbacks) {
    showNotice(2, true);
    program.application.hideNotice();
    EXPECT_EQ(program.application.visibleNotice(), nullptr);
    program.wait(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(NoticeTest, ANoticeLiesOverTheQuestionAndTakesItsTapFirst) {
    vc().askForNewArtwork();
    ASSERT_NE(program.application.visibleAlert(), nullptr);
    showNotice(3, true);
    program.tap(ui::Notice::kFrame.center());
    EXPECT_EQ(log, (std::vector<std::string>{"action"}));
    // The tap ends at the notice and does not also answer the question under it.
    EXPECT_NE(program.application.visibleAlert(), nullptr);
    // Without an action it lets the taps through to the question, which still answers.
    showNotice(3, false);
    answerAlert(program, 0);
}

TEST_F(NoticeTest, AnActionMayShowTheNextNotice) {
    program.application.showNotice("Erster", 2, [this] {
        // Runs while the first notice is being dismissed. The first has to be taken away before
        // its action is called, or its removal would take the second with it.
        program.application.showNotice("Zweiter", 2, {}, [this] { log.push_back("second"); });
    });
    program.tap(ui::Notice::kFrame.center());
    ASSERT_NE(program.application.visibleNotice(), nullptr);
    EXPECT_EQ(program.application.visibleNotice()->text(), "Zweiter");
    program.wait(2.1);
    EXPECT_EQ(log, (std::vector<std::string>{"second"}));
}

}  // namespace

/*
 * Drives the gallery screen through simulated fingers and a hand-moved clock, then checks what it
 * shows and which model calls it makes. Input enters by the scene's host or driver, the screen
 * scrolls or calls the fake model, and the tests read the result from the model's records and the
 * screen's accessors. Nothing moves between waits, so momentum and timeouts can be checked at
 * exact moments. The position tests skip the screen and call the layout functions with content
 * coordinates: content y is screen y - 44 + the scroll offset. A changed model field reaches the
 * list's views only once the model reports a change, as setCount does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/notice.h"
#include "screens/gallery/gallery_layout.h"
#include "tests/gallery/gallery_scene.h"
#include "tests/support/case_names.h"
#include "texts/texts.h"

namespace {

using cases::PrintTo;
namespace layout = gallery::layout;

// Half open like layout::Positions: `end` itself is left out, so range(0, 9) is 0 to 8, and
// range(0, 0) is empty.
std::vector<int> range(int first, int end) {
    std::vector<int> all;
    for (int i = first; i < end; ++i) {
        all.push_back(i);
    }
    return all;
}

// --- Where the thumbnails stand -----------------------------------------------------------------

struct FrameCase {
    const char* name;
    int position;
    // Screen coordinates include the 44 points of the top bar, so the first row stands at 44 + 20
    // = 64 here but at 20 in the content.
    ui::Rect frame;  // on screen, unscrolled
};

class ThumbnailFrameTest : public testing::TestWithParam<FrameCase> {};

// The frame follows from column and row: position 7 is column 7 % 3 = 1 and row 7 / 3 = 2, so x is
// 20 + 100 = 120 and y is 64 + 2 * 140 = 344.
TEST_P(ThumbnailFrameTest, ThreeColumnsOfTwoPointsPerCellWithGapsOfTwenty) {
    const FrameCase& c = GetParam();
    GalleryScene scene(10);
    EXPECT_EQ(scene.screen.thumbnailFrame(c.position), c.frame);
    // The computed frame and the real view are checked separately, since one could be right while
    // the view hangs elsewhere. A view exists only near the visible rows, so new cases must stay
    // within the first rows.
    const ui::GridView* view = scene.screen.thumbnailView(c.position);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->convertToWindow({0, 0}), (ui::Point{c.frame.x, c.frame.y}));
    // The opposite corner: 40 columns and 60 rows at two points per cell give 80 x 120.
    EXPECT_EQ(view->convertToWindow({80, 120}),
              (ui::Point{c.frame.x + c.frame.width, c.frame.y + c.frame.height}));
    // Cell (39, 59) is the last two points of the thumbnail.
    EXPECT_EQ(view->cellFrame(artwork::kCells - 1), (ui::Rect{78, 118, 2, 2}));
}

INSTANTIATE_TEST_SUITE_P(Positions, ThumbnailFrameTest,
                         testing::Values(FrameCase{"first", 0, {20, 64, 80, 120}},
                                         FrameCase{"second", 1, {120, 64, 80, 120}},
                                         FrameCase{"third", 2, {220, 64, 80, 120}},
                                         FrameCase{"second_row", 3, {20, 204, 80, 120}},
                                         FrameCase{"third_row_middle", 7, {120, 344, 80, 120}}),
                         CaseName());

struct PointCase {
    const char* name;
    // In content coordinates, without the top bar or any scrolling.
    ui::Point content;
    int count;
    int position;  // -1: none
};

class PositionAtTest : public testing::TestWithParam<PointCase> {};

// The count matters as well as the point, because the last row may be only partly filled and its
// free places must give -1.
TEST_P(PositionAtTest, APointOfTheContentFindsTheThumbnailUnderIt) {
    const PointCase& c = GetParam();
    EXPECT_EQ(layout::positionAt(c.content, c.count), c.position);
}

// Right and bottom edges belong to the gap: x 100 is 20 + 80 and y 140 is 20 + 120, and both give
// -1. In the fourth row y 445 is row 3, so x 150 gives 3 * 3 + 1 = 10, the last of 11, while x 250
// gives 11, which no longer exists. NAN and 1e30 must be turned away before they become an int, as
// such a conversion is undefined.
INSTANTIATE_TEST_SUITE_P(
    Points, PositionAtTest,
    testing::Values(
        PointCase{"top_left_corner", {20, 20}, 10, 0},
        PointCase{"bottom_right_corner", {99.9f, 139.9f}, 10, 0},
        PointCase{"gap_to_the_right", {100, 50}, 10, -1}, PointCase{"gap_below", {50, 140}, 10, -1},
        PointCase{"left_margin", {10, 50}, 10, -1}, PointCase{"right_margin", {305, 50}, 10, -1},
        PointCase{"third_column", {250, 50}, 10, 2},
        PointCase{"fourth_row", {150, 20 + 3 * 140 + 5}, 11, 10},
        PointCase{"past_the_last", {250, 20 + 3 * 140 + 5}, 11, -1},
        PointCase{"below_the_last_row", {50, 20 + 4 * 140 + 5}, 12, -1},
        PointCase{"not_a_number", {NAN, 50}, 10, -1}, PointCase{"far_away", {50, 1e30f}, 10, -1}),
    CaseName());

struct StretchCase {
    const char* name;
    float top;
    float bottom;
    int count;
    // First position and the one after the last; equal numbers mean that no thumbnail meets the
    // stretch.
    layout::Positions positions;
};

class PositionsMeetingTest : public testing::TestWithParam<StretchCase> {};

// Whole rows are returned, cut off at the count: with 7 artworks the end is 7, not the 9 that
// three full rows would give.
TEST_P(PositionsMeetingTest, TheRowsThatMeetAStretchOfTheContent) {
    const StretchCase& c = GetParam();
    EXPECT_EQ(layout::positionsMeeting(c.top, c.bottom, c.count), c.positions);
}

// Touching is not meeting: 420 to 440 is exactly the gap between rows 2 and 3 and gives the empty
// {9, 9}. Half a point more on each side takes in both rows, positions 6 to 11.
INSTANTIATE_TEST_SUITE_P(
    Stretches, PositionsMeetingTest,
    testing::Values(StretchCase{"screen_at_top", 0, 392, 1000, {0, 9}},
                    // Row 2 ends at 420; row 3 begins at 440.
                    StretchCase{"touching_a_rows_bottom", 420, 440, 1000, {9, 9}},
                    StretchCase{"just_into_rows", 419.5f, 440.5f, 1000, {6, 12}},
                    StretchCase{"above_the_content", -500, -10, 1000, {0, 0}},
                    StretchCase{"past_the_last", 0, 10000, 7, {0, 7}},
                    StretchCase{"empty", 0, 392, 0, {0, 0}}),
    CaseName());

// --- Taps ---------------------------------------------------------------------------------------

TEST(GalleryScreenTest, ATapOnAThumbnailOpensItsPositionAndOneInAGapNothing) {
    GalleryScene scene(10);
    scene.tap(scene.screen.thumbnailFrame(4).center());
    scene.tap({110, 150});  // between the first two columns
    // Position 8 is in the third row, which the bottom bar cuts off at y 436; its centre at y 404
    // can still be tapped.
    scene.tap(scene.screen.thumbnailFrame(8).center());
    EXPECT_EQ(scene.model.opened, (std::vector<int>{4, 8}));
}

TEST(GalleryScreenTest, AfterScrollingATapOpensTheThumbnailNowUnderTheFinger) {
    GalleryScene scene(1000);
    // The finger ends far above the screen, at 420 - 10 - 1000 = -590, so the scroll view has to
    // keep following a touch that left it.
    scene.scrollBy(1000);
    ASSERT_FLOAT_EQ(scene.screen.scrollOffset(), 1000);
    // Content y 1064 + 44 - 1000: row 7 (y 1000...1120) is under screen y 100.
    scene.tap({60, 100});
    // Screen y 100 is content y 100 - 44 + 1000 = 1056, inside row 7, and x 60 is column 0: 7 * 3
    // + 0 = 21.
    EXPECT_EQ(scene.model.opened, (std::vector<int>{21}));
    EXPECT_EQ(scene.screen.thumbnailFrame(21), (ui::Rect{20, 44, 80, 120}));
}

// Crossing the slop settles the gesture for good: coming back to the start does not make it a tap
// again.
TEST(GalleryScreenTest, AFingerThatMovesTheSlopIsNoTapEvenWhenItComesBack) {
    GalleryScene scene(10);
    const ui::Point at = scene.screen.thumbnailFrame(0).center();
    scene.host.fingerDown(1, at);
    // The move is sideways, where the list cannot scroll, and exactly the slop long: that distance
    // already counts as moved.
    scene.host.fingerMove(1, {at.x + ui::ScrollView::kTouchSlop, at.y});
    scene.host.fingerMove(1, at);
    scene.host.fingerUp(1);
    // Nearly the slop is still a tap.
    scene.host.fingerDown(1, at);
    scene.host.fingerMove(1, {at.x + ui::ScrollView::kTouchSlop - 1, at.y});
    scene.host.fingerUp(1);
    // One entry, from the second gesture; the first would have opened the same position and made
    // it two.
    EXPECT_EQ(scene.model.opened, (std::vector<int>{0}));
}

TEST(GalleryScreenTest, ZeitrafferStandsLeftOfTheCentredTitleAndAsksForTheTimelapse) {
    GalleryScene scene(3);
    const ui::Button& timelapse = *scene.screen.button("gallery_timelapse");
    const ui::Button& paint = *scene.screen.button("gallery_paint");
    // The title is centred at x 160 and keeps 60 points on either side: the left button must end
    // by x 100 and the right one begin no earlier than x 220.
    EXPECT_LE(timelapse.convertToWindow({timelapse.bounds().width, 0}).x, 160 - 60);
    EXPECT_GE(paint.convertToWindow({0, 0}).x, 160 + 60);
    scene.tapButton("gallery_timelapse");
    EXPECT_EQ(scene.model.commands, (std::vector<std::string>{"playTimelapse"}));
}

// --- Dragging -----------------------------------------------------------------------------------

TEST(GalleryScreenTest, TheContentFollowsTheFingerAfterTheSlopAndStopsAtBothEnds) {
    GalleryScene scene(30);  // 10 rows: 1420 points of content, 392 shown
    // 1420 - 392 = 1028 points.
    const float end = layout::contentHeight(30) - layout::kScrollArea.height;
    ASSERT_FLOAT_EQ(scene.screen.maxScrollOffset(), end);
    scene.host.fingerDown(1, {160, 400});
    scene.host.fingerMove(1, {160, 395});
    EXPECT_EQ(scene.screen.scrollOffset(), 0);  // within the slop
    scene.host.fingerMove(1, {160, 390});
    EXPECT_EQ(scene.screen.scrollOffset(), 0);  // the slop moves nothing
    // Counted from where the slop ended, not from where the finger came down: 390 - 290 = 100, not
    // 110.
    scene.host.fingerMove(1, {160, 290});
    EXPECT_FLOAT_EQ(scene.screen.scrollOffset(), 100);
    scene.host.fingerMove(1, {160, 340});
    EXPECT_FLOAT_EQ(scene.screen.scrollOffset(), 50);
    // Down past the top: the content stays at its top and follows again at once on the way
    // back.
    scene.host.fingerMove(1, {160, 500});
    // The finger is 110 points below where the slop ended, which would be an offset of -110; it is
    // held at 0.
    EXPECT_EQ(scene.screen.scrollOffset(), 0);
    scene.host.fingerMove(1, {160, 480});
    // The overshoot is dropped, not stored: 20 points back up from 500 scroll 20 points, without
    // first making up for the 110 lost.
    EXPECT_FLOAT_EQ(scene.screen.scrollOffset(), 20);
    scene.host.fingerMove(1, {160, -3000});
    EXPECT_FLOAT_EQ(scene.screen.scrollOffset(), end);
    // Resting before the lift takes the speed away, so the wait after it shows that the end
    // position holds by itself.
    scene.wait(0.2);
    scene.host.fingerUp(1);
    scene.wait(2);
    EXPECT_FLOAT_EQ(scene.screen.scrollOffset(), end);
    EXPECT_TRUE(scene.model.opened.empty());
}

TEST(GalleryScreenTest, AShortListDoesNotScroll) {
    GalleryScene scene(6);  // two rows: 300 points, less than the 392 shown
    // Held at 0, as 300 - 392 would be negative.
    EXPECT_EQ(scene.screen.maxScrollOffset(), 0);
    // Lifts without a rest, so that neither the drag nor any momentum after it may move the list.
    scene.drag({160, 400}, {160, 100}, 10, 0);
    scene.wait(3);
    EXPECT_EQ(scene.screen.scrollOffset(), 0);
}

// --- Momentum -----------------------------------------------------------------------------------

// Flicks up: from y 400, 20 points a frame for `frames` frames, and lifts at once.
void flick(GalleryScene& scene, int frames) {
    // No rest before the lift, which is what leaves the speed for the momentum. Six frames take
    // the finger from 400 to 280.
    scene.drag({160, 400}, {160, 400.0f - 20.0f * static_cast<float>(frames)}, frames, 0);
}

// The offsets are compared with the exact curve of an exponential slowdown, so a change to the
// deceleration's formula, not only to its constant, fails here.
TEST(GalleryScreenTest, AfterAFlickTheContentGoesOnSlowingDownAndComesToRest) {
    GalleryScene scene(1000);
    flick(scene, 6);
    const float lifted = scene.screen.scrollOffset();
    EXPECT_FLOAT_EQ(lifted, 110);  // 120 points moved, the first 10 the slop
    ASSERT_TRUE(scene.screen.isScrolling());
    // 20 points each 1/60 second: 1200 points a second upwards.
    const double speed = 1200;
    // The factor per millisecond turned into a rate per second: the speed after t seconds is speed
    // * exp(k * t). The factor is below 1, so k is negative.
    const double k = 1000 * std::log(ui::ScrollView::kDecelerationPerMillisecond);
    std::vector<float> offsets{lifted};
    for (int i = 0; i < 4; ++i) {
        scene.wait(0.1);
        offsets.push_back(scene.screen.scrollOffset());
    }
    // Index 0 is the lift itself, so offsets[i] was taken i tenths of a second later. The expected
    // value is the integral of the speed from the lift to that moment.
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        const double expected =
            lifted + speed * (std::exp(k * 0.1 * static_cast<double>(i)) - 1) / k;
        EXPECT_NEAR(offsets[i], expected, 0.01) << "after " << i << " tenths";
    }
    // Each tenth of a second goes less far than the one before.
    for (std::size_t i = 2; i < offsets.size(); ++i) {
        EXPECT_LT(offsets[i] - offsets[i - 1], offsets[i - 1] - offsets[i - 2]);
    }
    scene.wait(10);
    EXPECT_FALSE(scene.screen.isScrolling());
    // As t grows, exp(k * t) goes to 0 and the distance to -speed / k, which is positive because k
    // is negative. The tolerance is wider than above because the motion ends after a finite time,
    // a little short of that limit.
    EXPECT_NEAR(scene.screen.scrollOffset(), lifted - speed / k, 0.5);
    // At rest the program asks for no more frames and has nothing to wake for.
    const ui::Host::Frame frame = scene.host.tick();
    EXPECT_FALSE(frame.animating);
    EXPECT_EQ(frame.wakeIn, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(scene.model.opened.empty());
}

TEST(GalleryScreenTest, AFlickStopsAtTheEndOfTheList) {
    GalleryScene scene(12);  // 4 rows: 580 points, at most 188 scrolled
    // At the lift 110 of the 188 points are used up, so the momentum has to be cut short after 78
    // more.
    flick(scene, 6);
    scene.wait(0.5);
    EXPECT_FLOAT_EQ(scene.screen.scrollOffset(), scene.screen.maxScrollOffset());
    // Reaching the end finishes the momentum at once; otherwise frames would be asked for while
    // nothing moves.
    EXPECT_FALSE(scene.screen.isScrolling());
    EXPECT_FALSE(scene.host.tick().animating);
}

TEST(GalleryScreenTest, AFingerThatRestsBeforeItLiftsLeavesNoMomentum) {
    GalleryScene scene(1000);
    // The same path as flick(scene, 6), so the rest alone makes the difference.
    scene.drag({160, 400}, {160, 280}, 6, 0.15);
    EXPECT_FLOAT_EQ(scene.screen.scrollOffset(), 110);
    EXPECT_FALSE(scene.screen.isScrolling());
    scene.wait(1);
    EXPECT_FLOAT_EQ(scene.screen.scrollOffset(), 110);
}

TEST(GalleryScreenTest, ATapWhileTheContentMovesStopsItAndOpensNothing) {
    GalleryScene scene(1000);
    flick(scene, 6);
    scene.wait(0.1);
    ASSERT_TRUE(scene.screen.isScrolling());
    const float moving = scene.screen.scrollOffset();
    // Worked out before the tap, from the offset at which the finger will catch the content:
    // screen y 200 less the 44 of the bar, plus the offset. x 160 is in the middle column.
    const int under = layout::positionAt({160, 200 - 44 + moving}, 1000);
    // If a gap lay under the finger, the tap would open nothing in any case and the checks below
    // would prove nothing.
    ASSERT_GE(under, 0);
    scene.tap({160, 200});
    EXPECT_FALSE(scene.screen.isScrolling());
    scene.wait(1);
    // Exactly equal: the touch holds the content where it was, without a last step or a snap to a
    // row.
    EXPECT_EQ(scene.screen.scrollOffset(), moving);
    EXPECT_TRUE(scene.model.opened.empty());
    // The next tap is a tap again.
    scene.tap({160, 200});
    EXPECT_EQ(scene.model.opened, (std::vector<int>{under}));
}

// --- Only what is visible -----------------------------------------------------------------------

TEST(GalleryScreenTest, OnlyThumbnailsNearTheVisibleRowsHaveViewsOrAskForCells) {
    GalleryScene few(10);
    GalleryScene many(1000);
    // At the top: rows 0 to 2 show (the third in part), row 3 is the margin below.
    EXPECT_EQ(many.screen.visiblePositions(), range(0, 9));
    // Three visible rows and the margin row make 12 views; with only 10 artworks the count is the
    // limit.
    EXPECT_EQ(many.screen.shownPositions(), range(0, 12));
    EXPECT_EQ(many.model.cellRequests.size(), 12u);
    EXPECT_EQ(many.screen.thumbnailViewCount(), 12);
    EXPECT_EQ(few.screen.thumbnailViewCount(), 10);

    // All the way down and back, a tenth of a screen at a time.
    int views = 0;
    // 1000 artworks make 334 rows, 46780 points of content and at most 46388 scrolled; 120 steps
    // of 400 are 48000, enough to reach the end.
    for (int step = 0; step < 120; ++step) {
        many.scrollBy(400);
        views = std::max(views, many.screen.thumbnailViewCount());
    }
    EXPECT_FLOAT_EQ(many.screen.scrollOffset(), many.screen.maxScrollOffset());
    // The last row holds only position 999. The 392 points shown begin at 46388, inside row 331
    // (46360 to 46480), whose first position is 331 * 3 = 993.
    EXPECT_EQ(many.screen.visiblePositions(), range(993, 1000));
    for (int step = 0; step < 120; ++step) {
        many.scrollBy(-400);
        views = std::max(views, many.screen.thumbnailViewCount());
    }
    EXPECT_EQ(many.screen.scrollOffset(), 0);
    // Never more views than six rows; the content holds them and the current artwork's frame.
    EXPECT_LE(views, 18);
    // Compared with the highest count seen on the way, not with what the top needs now, so the
    // content must still hold that many views after the return.
    EXPECT_EQ(many.screen.scrollView().contentView().subviews().size(),
              static_cast<std::size_t>(views) + 1);
    // Each position was asked for its cells once on the way down and at most once more on the
    // way back up: a position is asked when it comes near, not at every frame.
    for (const auto& [position, requests] : many.model.cellRequests) {
        EXPECT_LE(requests, 2) << "position " << position;
    }
}

TEST(GalleryScreenTest, AThumbnailIsAPlaceholderUntilItsCellsArrive) {
    // Starts empty so that the views are first made while the cells are still being read;
    // thumbnails made earlier would already have theirs.
    GalleryScene scene(0);
    // Must come before setCount, which makes the gallery ask for cells at once.
    scene.model.reading = true;
    scene.model.setCount(4);
    const ui::GridView* view = scene.screen.thumbnailView(2);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->cells().empty());
    const ui::Color placeholder = view->backgroundColor();
    // The same view is looked at before and after, so the arriving cells have to fill the existing
    // view rather than a new one.
    scene.model.cellsArrived();
    ASSERT_EQ(view->cells().size(), static_cast<std::size_t>(artwork::kCells));
    // Position 2 has its coloured block from column 12 and row 12 on, so its first cell is white.
    EXPECT_EQ(view->cells()[0], ui::Color::whiteColor());
    EXPECT_EQ(view->backgroundColor(), ui::Color::darkGrayColor());
    EXPECT_NE(placeholder, view->backgroundColor());
}

// --- The model changes --------------------------------------------------------------------------

TEST(GalleryScreenTest, FewerArtworksKeepTheScrollWithinTheContent) {
    GalleryScene scene(1000);
    scene.scrollBy(20000);
    ASSERT_FLOAT_EQ(scene.screen.scrollOffset(), 20000);
    scene.model.setCount(30);  // 1420 points of content: at most 1028 scrolled
    // The offset is pulled back to 1420 - 392, the new end, as soon as the model reports the
    // change.
    EXPECT_FLOAT_EQ(scene.screen.scrollOffset(), 1028);
    // From content y 1028 on, row 7 (1000 to 1120) is the first still in view: 7 * 3 = 21.
    EXPECT_EQ(scene.screen.visiblePositions(), range(21, 30));
    // The margin rows count here too: none may ask the model for a position past the new end.
    for (int position : scene.screen.shownPositions()) {
        EXPECT_LT(position, 30);
    }
    scene.model.setCount(2);
    EXPECT_EQ(scene.screen.scrollOffset(), 0);
    EXPECT_EQ(scene.screen.visiblePositions(), range(0, 2));
    EXPECT_EQ(scene.screen.emptyNote().alpha(), 0);
    scene.model.setCount(0);
    EXPECT_EQ(scene.screen.visiblePositions(), range(0, 0));
    // The note appears only for an empty list; two artworks leave it hidden although they fill
    // less than a row.
    EXPECT_EQ(scene.screen.emptyNote().alpha(), 1);
    EXPECT_EQ(scene.screen.emptyNote().text(), texts::kGalleryEmpty);
}

TEST(GalleryScreenTest, AFrameMarksTheCurrentArtworkAndNoneWithoutOne) {
    GalleryScene scene(10);
    scene.model.current = 4;
    // The count stays the same; the call is there to report a change, so that the gallery reads
    // `current` again.
    scene.model.setCount(10);
    const ui::Rect thumbnail = scene.screen.thumbnailFrame(4);
    // One mark serves throughout: the reference stays in use below, where the mark is hidden by
    // its alpha rather than removed.
    const ui::View& mark = scene.screen.currentMark();
    EXPECT_EQ(mark.alpha(), 1);
    const ui::Point topLeft = mark.convertToWindow({0, 0});
    const ui::Point bottomRight = mark.convertToWindow({mark.bounds().width, mark.bounds().height});
    EXPECT_LT(topLeft.x, thumbnail.x);
    EXPECT_LT(topLeft.y, thumbnail.y);
    EXPECT_GT(bottomRight.x, thumbnail.x + thumbnail.width);
    EXPECT_GT(bottomRight.y, thumbnail.y + thumbnail.height);
    // Within the gaps around it.
    EXPECT_GT(topLeft.x, thumbnail.x - layout::kGap / 2);
    // Less than half a gap, 10 points, beyond the thumbnail, so the mark stays on its own side of
    // the gap to the next one.
    EXPECT_LT(bottomRight.y, thumbnail.y + thumbnail.height + layout::kGap / 2);
    scene.model.current = -1;
    scene.model.setCount(10);
    EXPECT_EQ(mark.alpha(), 0);
}

// --- The bars' buttons --------------------------------------------------------------------------

struct ButtonCase {
    const char* name;
    const char* identifier;
    std::string_view title;
    // Spelled as FakeGalleryModel records it.
    const char* command;
};

class GalleryButtonTest : public testing::TestWithParam<ButtonCase> {};

TEST_P(GalleryButtonTest, EachButtonCallsItsCommandOfTheModel) {
    const ButtonCase& c = GetParam();
    GalleryScene scene(5);
    const ui::Button* button = scene.screen.button(c.identifier);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->title(), c.title);
    scene.tapButton(c.identifier);
    // The whole list is compared, so a second call would fail as well. After "delete" the notice
    // is still up, so forgetDeleted is not in the list yet.
    EXPECT_EQ(scene.model.commands, (std::vector<std::string>{c.command}));
}

// The paint button leads back to the canvas by closing the gallery, hence closeGallery. The
// timelapse button has its own test above.
INSTANTIATE_TEST_SUITE_P(
    Buttons, GalleryButtonTest,
    testing::Values(ButtonCase{"paint", "gallery_paint", texts::kGalleryPaint, "closeGallery"},
                    ButtonCase{"new", "gallery_new", texts::kGalleryNew, "createArtwork"},
                    ButtonCase{"copy", "gallery_copy", texts::kGalleryCopy, "copyCurrent"},
                    ButtonCase{"delete", "gallery_delete", texts::kGalleryDelete, "deleteCurrent"},
                    ButtonCase{"export", "gallery_export", texts::kGalleryExport, "exportCurrent"}),
    CaseName());

TEST(GalleryScreenTest, TheButtonsLieInTheBarsAndTheBottomOnesShareItsWidth) {
    GalleryScene scene(5);
    const ui::Button* paint = scene.screen.button("gallery_paint");
    EXPECT_EQ(paint->convertToWindow(paint->bounds().center()).y, layout::kBarHeight / 2);
    EXPECT_GT(paint->convertToWindow(paint->bounds().center()).x, 240);
    float x = 0;
    for (const char* identifier :
         {"gallery_new", "gallery_copy", "gallery_delete", "gallery_export"}) {
        const ui::Button* button = scene.screen.button(identifier);
        // The bottom bar begins where the scroll area ends, 44 + 392 = 436, and four buttons of 80
        // points fill the width of 320.
        EXPECT_EQ(button->convertToWindow({0, 0}), (ui::Point{x, 436})) << identifier;
        x += 80;
    }
}

// --- The deletion's notice ----------------------------------------------------------------------

TEST(GalleryScreenTest, ATapOnTheDeletionsNoticeUndoesIt) {
    GalleryScene scene(5);
    scene.tapButton("gallery_delete");
    const ui::Notice* notice = scene.application.visibleNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), texts::kArtworkDeleted);
    scene.wait(4.9);
    ASSERT_NE(scene.application.visibleNotice(), nullptr);
    scene.tap(ui::Notice::kFrame.center());
    EXPECT_EQ(scene.application.visibleNotice(), nullptr);
    // Well past the time at which the notice would have run out: once undone, the deletion must
    // not be forgotten later.
    scene.wait(10);
    EXPECT_EQ(scene.model.commands, (std::vector<std::string>{"deleteCurrent", "undoDelete"}));
    // The tap on the notice must not reach a thumbnail as well.
    EXPECT_TRUE(scene.model.opened.empty());
}

TEST(GalleryScreenTest, WhenTheDeletionsNoticeTimesOutTheArtworkIsForgotten) {
    GalleryScene scene(5);
    scene.tapButton("gallery_delete");
    const ui::Host::Frame frame = scene.host.tick();
    // The notice asks for one wake-up at its end and no frames until then, so the program can
    // sleep while it is shown.
    EXPECT_NEAR(frame.wakeIn, gallery::GalleryScreen::kUndoSeconds, 1e-9);
    EXPECT_FALSE(frame.animating);
    scene.wait(gallery::GalleryScreen::kUndoSeconds - 0.01);
    EXPECT_NE(scene.application.visibleNotice(), nullptr);
    EXPECT_TRUE(std::find(scene.model.commands.begin(), scene.model.commands.end(),
                          "forgetDeleted") == scene.model.commands.end());
    // Goes from 0.01 seconds before the end to 0.01 after it, so the timeout is pinned to
    // kUndoSeconds from both sides.
    scene.wait(0.02);
    EXPECT_EQ(scene.application.visibleNotice(), nullptr);
    EXPECT_EQ(scene.model.commands, (std::vector<std::string>{"deleteCurrent", "forgetDeleted"}));
    // Where the notice was, the bar's title lies again: a tap there does nothing more.
    scene.tap(ui::Notice::kFrame.center());
    EXPECT_EQ(scene.model.commands.size(), 2u);
}

// The first notice would end near 5 seconds; the second starts at 3 and ends near 8. At 6 nothing
// may be forgotten yet, and at 8.1 exactly one forgetDeleted has come, although there were two
// deletions.
TEST(GalleryScreenTest, ASecondDeletionReplacesTheNoticeAndOnlyItsTimeoutForgets) {
    GalleryScene scene(5);
    scene.tapButton("gallery_delete");
    scene.wait(3);
    scene.tapButton("gallery_delete");
    scene.wait(3);  // past the first notice's end
    EXPECT_NE(scene.application.visibleNotice(), nullptr);
    // Being replaced is not a timeout: the first notice goes without calling forgetDeleted.
    EXPECT_EQ(scene.model.commands, (std::vector<std::string>{"deleteCurrent", "deleteCurrent"}));
    scene.wait(2.1);
    EXPECT_EQ(scene.model.commands,
              (std::vector<std::string>{"deleteCurrent", "deleteCurrent", "forgetDeleted"}));
}

TEST(GalleryScreenTest, WithoutACurrentArtworkDeletingDoesNothing) {
    GalleryScene scene(5);
    // Set without reporting a change, so the gallery has to ask for the current position when the
    // button is tapped, not rely on one it read earlier.
    scene.model.current = -1;
    scene.tapButton("gallery_delete");
    EXPECT_TRUE(scene.model.commands.empty());
    EXPECT_EQ(scene.application.visibleNotice(), nullptr);
}

}  // namespace

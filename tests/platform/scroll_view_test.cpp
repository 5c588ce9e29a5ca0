/*
 * Checks dragging, momentum and taps of the scroll view, and the display link that steps once a
 * frame. Scroller puts a scroll view in a window over a manual clock: touches go in through the
 * app, and wait() alternates clock steps with app.advance(), which moves the momentum on. Touch
 * calls do not move the clock, so a test sets the speed of a drag by the frames it waits between
 * moves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/display_link.h"
#include "platform/scroll_view.h"
#include "platform/view.h"
#include "platform/window.h"

namespace {

// A scroll view over the whole screen with 10,000 points of content, alone in a window; time
// moves in frames of the given length.
struct Scroller {
    explicit Scroller(double frame = 1.0 / 60.0) : frame(frame) {
        window.addSubview(root);
        window.makeKeyAndVisible();
        scroll.setContentHeight(10000);
        scroll.setTapHandler([this](ui::Point content) { taps.push_back(content); });
    }

    void wait(double seconds) {
        const double end = clock.now() + seconds;
        // Only whole frames pass: wait(0.07) at 60 frames a second takes four, about 0.067 s. The
        // 1e-9 absorbs rounding, without which 0.1 s could come out as five frames and not six.
        while (clock.now() + frame <= end + 1e-9) {
            clock.advance(frame);
            app.advance();
        }
    }
    // The finger moves up by `step` points each frame for `frames` frames from y 400.
    void dragUp(int finger, float step, int frames) {
        float y = 400;
        app.touchDown(finger, {160, y});
        // The frame passes before the move, so 10 points at 1/60 s make 600 points a second. The
        // finger is still down afterwards, for the caller to lift or cancel.
        for (int i = 0; i < frames; ++i) {
            wait(frame);
            y -= step;
            app.touchMove(finger, {160, y});
        }
    }

    double frame;
    // app takes the clock, and window and scroll take app, so they must be declared in this order.
    ui::ManualClock clock;
    ui::Application app{clock, VORLANE_SOURCE_DIR "/resources"};
    ui::Window window{app, ui::Application::applicationFrame()};
    ui::View root{ui::Application::applicationFrame()};
    ui::ScrollView& scroll =
        root.addSubview(std::make_unique<ui::ScrollView>(app, ui::Application::applicationFrame()));
    std::vector<ui::Point> taps;
};

// Turns the factor per millisecond, k, into the c of speed(t) = v * e^(c * t), with t in seconds.
// For k below 1 it is negative, and the whole way from speed v adds up to v / -c. With k = 0.998,
// say, c is about -2.002 and 1,800 points a second run on for about 899 points.
double decelerationExponent() {
    return 1000 * std::log(ui::ScrollView::kDecelerationPerMillisecond);
}

TEST(ScrollViewTest, TheMomentumPassesTheSamePlacesWhateverTheFrameRate) {
    Scroller slow(1.0 / 30.0);
    Scroller fast(1.0 / 240.0);
    for (Scroller* s : {&slow, &fast}) {
        s->dragUp(1, 10, 3);  // in the first 0.1 s: 30 points by either
        // The slow one has used up 0.1 s with its three frames, the fast one only 0.0125 s.
        // Resting for the remainder brings both to the last move at the same time and place.
        s->wait(0.1 - 3 * s->frame);
        s->app.touchMove(1, {160, 360});
        s->app.touchUp(1);
    }
    ASSERT_TRUE(slow.scroll.isDecelerating());
    ASSERT_TRUE(fast.scroll.isDecelerating());
    for (int i = 0; i < 6; ++i) {
        // 3 frames for the slow one, 24 for the fast one.
        slow.wait(0.1);
        fast.wait(0.1);
        EXPECT_NEAR(slow.scroll.contentOffset(), fast.scroll.contentOffset(), 0.01) << i;
    }
}

TEST(ScrollViewTest, TheSpeedIsThatOfTheDragsLastTenthOfASecond) {
    Scroller s;
    // A slow second, one point a frame, then six fast frames of 30 points.
    s.dragUp(1, 1, 60);
    s.app.touchMove(1, {160, 340});
    for (int i = 0; i < 6; ++i) {
        s.wait(s.frame);
        // Six frames of 30 points are 180 points in 0.1 s, 1,800 a second. Averaged over the whole
        // drag, 240 points in 1.1 s, it would be only about 218.
        s.app.touchMove(1, {160, 340.0f - 30.0f * static_cast<float>(i + 1)});
    }
    s.app.touchUp(1);
    const float lifted = s.scroll.contentOffset();
    s.wait(20);
    EXPECT_FALSE(s.scroll.isDecelerating());
    EXPECT_FALSE(s.app.isAnimating());
    EXPECT_NEAR(s.scroll.contentOffset(), lifted + 1800 / -decelerationExponent(), 0.5);
}

TEST(ScrollViewTest, AFlickFasterThanTheLimitMovesAtTheLimit) {
    Scroller s;
    s.dragUp(1, 400, 6);  // 24,000 points a second
    s.app.touchUp(1);
    const float lifted = s.scroll.contentOffset();
    s.wait(20);
    EXPECT_NEAR(s.scroll.contentOffset(),
                lifted + ui::ScrollView::kMaxSpeed / -decelerationExponent(), 0.5);
}

TEST(ScrollViewTest, MovesThatTookNoTimeGiveNoMomentum) {
    Scroller s;
    s.app.touchDown(1, {160, 400});
    s.app.touchMove(1, {160, 300});
    // The clock has not moved since the finger landed, so distance over time would divide by zero.
    s.app.touchUp(1);
    // The finger went 100 points, but the first 10 only make it a drag.
    EXPECT_FLOAT_EQ(s.scroll.contentOffset(), 90);
    EXPECT_FALSE(s.scroll.isDecelerating());
    EXPECT_FALSE(s.app.isAnimating());
}

TEST(ScrollViewTest, ASecondFingerChangesNothingWhileTheFirstDrags) {
    Scroller s;
    s.app.touchDown(1, {160, 400});
    s.app.touchMove(1, {160, 300});
    s.app.touchDown(2, {100, 100});
    s.app.touchMove(2, {100, 400});
    s.app.touchUp(2);
    EXPECT_FLOAT_EQ(s.scroll.contentOffset(), 90);
    EXPECT_TRUE(s.scroll.isDragging());
    EXPECT_TRUE(s.taps.empty());
    s.app.touchUp(1);
    EXPECT_FALSE(s.scroll.isDragging());
}

TEST(ScrollViewTest, ACancelledTouchLeavesNoMomentumAndNoTap) {
    Scroller s;
    s.dragUp(1, 20, 6);
    // At 20 points a frame, 1,200 a second, an ordinary lift would start the momentum.
    s.app.touchCancel(1);
    EXPECT_FALSE(s.scroll.isDecelerating());
    s.app.touchDown(2, {50, 50});
    s.app.touchCancel(2);
    EXPECT_TRUE(s.taps.empty());
}

TEST(ScrollViewTest, ATapGivesItsPointInTheContent) {
    Scroller s;
    s.scroll.setContentOffset(250);
    s.app.touchDown(1, {40, 60});
    s.app.touchMove(1, {45, 62});
    s.app.touchUp(1);
    ASSERT_EQ(s.taps.size(), 1u);
    // The place of the lift counts, not of the landing: y 62 plus the offset of 250 is 312. Moving
    // by 5 and 2 points is too little to make it a drag.
    EXPECT_EQ(s.taps[0], (ui::Point{45, 312}));
}

TEST(ScrollViewTest, SettingTheOffsetEndsTheMomentumAndKeepsWithinTheContent) {
    Scroller s;
    s.dragUp(1, 20, 6);
    s.app.touchUp(1);
    ASSERT_TRUE(s.scroll.isDecelerating());
    s.scroll.setContentOffset(1e9f);
    EXPECT_FALSE(s.scroll.isDecelerating());
    // The largest offset is the content height less the 480 points in view.
    EXPECT_FLOAT_EQ(s.scroll.contentOffset(), 10000 - 480);
    s.scroll.setContentOffset(-5);
    EXPECT_EQ(s.scroll.contentOffset(), 0);
    // A shorter content takes the offset with it.
    s.scroll.setContentOffset(5000);
    s.scroll.setContentHeight(1000);
    EXPECT_FLOAT_EQ(s.scroll.contentOffset(), 520);
    // The content view is shifted up by the offset, so its point at y 520 is at the top of the
    // window.
    EXPECT_EQ(s.scroll.contentView().convertToWindow({0, 520}), (ui::Point{0, 0}));
}

TEST(ScrollViewTest, AFingerAtNoNumberOrAtInfinityLeavesTheOffsetANumber) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Where the finger goes after landing at (160, 300), 0.07 s apart; the last lifts at
    // infinity after a move there within the speed's window: infinity less infinity.
    const std::vector<std::vector<ui::Point>> paths{{{4, inf}, {160, 250}},
                                                    {{nan, 300}, {160, 250}},
                                                    {{160, nan}, {160, 250}},
                                                    {{160, inf}, {160, inf}}};
    for (const std::vector<ui::Point>& path : paths) {
        Scroller s;
        s.scroll.setContentOffset(500);
        s.app.touchDown(1, {160, 300});
        for (const ui::Point at : path) {
            s.wait(0.07);
            s.app.touchMove(1, at);
            EXPECT_FALSE(std::isnan(s.scroll.contentOffset()));
        }
        s.app.touchUp(1);
        s.wait(10);
        // A NaN speed would show here: comparing it with a stopping speed is false, so the
        // momentum could run on for ever.
        EXPECT_FALSE(s.scroll.isDecelerating()) << "the momentum never ends";
        EXPECT_FALSE(std::isnan(s.scroll.contentOffset()));
    }
}

TEST(DisplayLinkTest, StepsAtEveryFrameWithItsTimeOnlyWhileRunning) {
    ui::ManualClock clock;
    ui::Application app(clock, VORLANE_SOURCE_DIR "/resources");
    std::vector<double> times;
    ui::DisplayLink link(app, [&](double now) {
        times.push_back(now);
        if (times.size() == 3) {
            // Stops the link from inside its own step; the fourth and fifth frames must add
            // nothing.
            link.stop();
        }
    });
    EXPECT_FALSE(app.isAnimating());
    link.start();
    link.start();  // once is enough
    EXPECT_TRUE(app.isAnimating());
    for (int i = 0; i < 5; ++i) {
        clock.advance(0.5);
        app.advance();
    }
    // Had the second start() registered the link again, the times would appear twice.
    EXPECT_EQ(times, (std::vector<double>{0.5, 1.0, 1.5}));
    EXPECT_FALSE(app.isAnimating());
}

TEST(DisplayLinkTest, ALinkThatGoesAwayStopsAsking) {
    ui::ManualClock clock;
    ui::Application app(clock, VORLANE_SOURCE_DIR "/resources");
    {
        ui::DisplayLink link(app, [](double) {});
        link.start();
        EXPECT_TRUE(app.isAnimating());
    }
    EXPECT_FALSE(app.isAnimating());
    // The link is destroyed by now, so a step still registered would call into a dead object.
    app.advance();
}

}  // namespace

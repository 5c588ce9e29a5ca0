/*
 * Tests the two-finger pinch recogniser, mostly through an application with a window and a root
 * view. Touches sent to the app reach the recogniser, whose callback fills reports, and the
 * controller, whose log shows which touches it was given. Once the pinch begins, the controller
 * gets a cancel for its two fingers and hears no more of them. The scale is the present finger
 * distance over a reference distance, normally that at the second touch down. The last test drives
 * a recogniser directly, without an app.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "platform/alert.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/gesture.h"
#include "platform/touch.h"
#include "platform/view.h"
#include "platform/view_controller.h"
#include "platform/window.h"
#include "tests/support/recording_controller.h"

namespace {

using State = ui::GestureRecognizer::State;

using recording::Delivery;
using recording::Phase;
using recording::RecordingController;

struct Report {
    State state;
    float scale;
    // Compares the scale exactly. That works because dividing whole distances by 100 gives the
    // same nearest float as the literal: 110 / 100 is 1.1f.
    bool operator==(const Report&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it in failure messages; without it
// a Report would be printed as raw bytes.
void PrintTo(const Report& r, std::ostream* out) {
    *out << "{state " << static_cast<int>(r.state) << ", scale " << r.scale << "}";
}

// A root view with a pinch recogniser that records what it reports.
struct Screen {
    // The order of the members matters: app takes the clock, window takes app, and root refers
    // into controller.
    ui::ManualClock clock;
    ui::Application app{clock, VORLANE_SOURCE_DIR "/resources"};
    ui::Window window{app, {0, 0, 320, 480}};
    RecordingController controller;
    ui::View& root = controller.view();
    std::vector<Report> reports;
    ui::PinchGestureRecognizer* pinch = nullptr;

    // The recogniser's callback keeps this pointer, so a Screen must stay where it was built and
    // not be copied or moved.
    Screen() {
        auto recognizer =
            std::make_unique<ui::PinchGestureRecognizer>([this](ui::PinchGestureRecognizer& r) {
                reports.push_back({r.state(), r.scale()});
            });
        // Has to be read before the move below, which hands the recogniser to the view and leaves
        // the unique_ptr empty.
        pinch = recognizer.get();
        root.addGestureRecognizer(std::move(recognizer));
        window.addSubview(root);
        window.makeKeyAndVisible();
    }
    // Needs at least one delivery: back() on an empty log is undefined.
    const Delivery& last() const { return controller.log.back(); }
};

TEST(PinchTest, StatesHaveTheirPlatformNumbers) {
    // Pins the numeric values, so reordering the enum breaks this test.
    EXPECT_EQ(static_cast<int>(State::began), 1);
    EXPECT_EQ(static_cast<int>(State::changed), 2);
    EXPECT_EQ(static_cast<int>(State::ended), 3);
    EXPECT_EQ(static_cast<int>(State::cancelled), 4);
}

TEST(PinchTest, BeginsOnceTheFingerDistanceHasChangedByThreePoints) {
    struct Case {
        float secondX;  // the second finger moves here from 200; the first stays at 100
        bool begins;
    };
    // The distance starts at 100. 202 and 198 change it by 2, too little; 203 and 197 change it by
    // exactly 3, which is enough.
    const Case cases[] = {{202, false}, {203, true}, {198, false}, {197, true}, {250, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "second finger to x " << c.secondX);
        Screen s;
        s.app.touchDown(1, {100, 100});
        s.app.touchDown(2, {200, 100});
        s.app.touchMove(2, {c.secondX, 100});
        if (!c.begins) {
            EXPECT_TRUE(s.reports.empty());
            // Until the pinch begins, the controller gets the moves of both fingers as usual.
            EXPECT_EQ(s.last().phase, Phase::moved);
            EXPECT_EQ(s.last().all, (std::vector<int>{1, 2}));
            continue;
        }
        // Scale: the distance now over the distance when the second finger went down.
        EXPECT_EQ(s.reports, (std::vector<Report>{{State::began, (c.secondX - 100) / 100.0f}}));
        // Its two touches are taken from the view controller at once.
        EXPECT_EQ(s.last().phase, Phase::cancelled);
        EXPECT_EQ(s.last().changed, (std::vector<int>{1, 2}));
    }
}

TEST(PinchTest, ReportsMovementsThenEndsWhenAFingerLifts) {
    Screen s;
    s.app.touchDown(1, {100, 100});
    s.app.touchDown(2, {200, 100});
    s.app.touchMove(2, {210, 100});
    // Counted after the pinch began, so the cancel for its two fingers is already in.
    const std::size_t deliveries = s.controller.log.size();
    s.app.touchMove(1, {90, 100});
    s.app.touchMove(2, {190, 100});
    EXPECT_EQ(s.controller.log.size(), deliveries);  // no touchesMoved for its fingers
    s.app.touchUp(2);
    // The distances are 110, 120 and 100, over the 100 at the start. Lifting a finger ends the
    // pinch with the scale last reported.
    EXPECT_EQ(s.reports, (std::vector<Report>{{State::began, 1.1f},
                                              {State::changed, 1.2f},
                                              {State::changed, 1.0f},
                                              {State::ended, 1.0f}}));
    // The finger left behind still belongs to the finished gesture.
    s.app.touchMove(1, {50, 300});
    s.app.touchUp(1);
    EXPECT_EQ(s.controller.log.size(), deliveries);
    EXPECT_EQ(s.reports.size(), 4u);

    // 2 -> 1 -> 0 fingers leaves it ready for the next pinch.
    s.reports.clear();
    s.app.touchDown(3, {100, 100});
    s.app.touchDown(4, {100, 200});
    s.app.touchMove(4, {100, 150});
    EXPECT_EQ(s.reports, (std::vector<Report>{{State::began, 0.5f}}));
}

TEST(PinchTest, ACancelledTouchCancelsTheGesture) {
    Screen s;
    s.app.touchDown(1, {100, 100});
    s.app.touchDown(2, {200, 100});
    s.app.touchMove(2, {220, 100});
    s.app.touchCancel(1);
    // The cancel repeats the last scale, 120 / 100; it measures nothing new.
    EXPECT_EQ(s.reports, (std::vector<Report>{{State::began, 1.2f}, {State::cancelled, 1.2f}}));
    s.app.touchMove(2, {300, 100});
    s.app.touchUp(2);
    EXPECT_EQ(s.reports.size(), 2u);

    s.app.touchDown(3, {0, 0});
    s.app.touchDown(4, {30, 40});
    // On a slant this time: the distance goes from 50 to 100.
    s.app.touchMove(4, {60, 80});
    EXPECT_EQ(s.reports.back(), (Report{State::began, 2.0f}));
}

TEST(PinchTest, AThirdFingerBeforeItBeginsMakesItFailAndTheControllerSeesThreeTouches) {
    Screen s;
    s.app.touchDown(1, {100, 100});
    s.app.touchDown(2, {200, 100});
    s.app.touchDown(3, {150, 300});
    // Read from the recogniser itself, because failing calls no callback and leaves reports empty.
    EXPECT_EQ(s.pinch->state(), State::failed);
    EXPECT_EQ(s.last().phase, Phase::began);
    EXPECT_EQ(s.last().all, (std::vector<int>{1, 2, 3}));
    // With only two fingers down this would have begun a pinch of scale 2.
    s.app.touchMove(2, {300, 100});
    s.app.touchMove(1, {10, 100});
    EXPECT_TRUE(s.reports.empty());
    EXPECT_EQ(s.last().phase, Phase::moved);
    EXPECT_EQ(s.last().changed, (std::vector<int>{1}));
    EXPECT_EQ(s.last().all, (std::vector<int>{1, 2, 3}));
    s.app.touchUp(1);
    s.app.touchUp(2);
    s.app.touchUp(3);
    EXPECT_EQ(s.last().phase, Phase::ended);

    // Every finger lifted: the next two fingers pinch again.
    s.app.touchDown(4, {100, 100});
    s.app.touchDown(5, {200, 100});
    s.app.touchMove(5, {250, 100});
    EXPECT_EQ(s.reports, (std::vector<Report>{{State::began, 1.5f}}));
}

TEST(PinchTest, AThirdFingerAfterItBeganBelongsToTheControllerAndThePinchGoesOn) {
    Screen s;
    s.app.touchDown(1, {100, 100});
    s.app.touchDown(2, {200, 100});
    s.app.touchMove(2, {210, 100});
    s.app.touchDown(3, {150, 300});
    // Only the new finger changed, but the event holds all three, the pinch's two first.
    EXPECT_EQ(s.last().phase, Phase::began);
    EXPECT_EQ(s.last().changed, (std::vector<int>{3}));
    EXPECT_EQ(s.last().all, (std::vector<int>{1, 2, 3}));
    s.app.touchMove(3, {160, 300});
    EXPECT_EQ(s.last().phase, Phase::moved);
    EXPECT_EQ(s.last().changed, (std::vector<int>{3}));
    EXPECT_EQ(s.last().all, (std::vector<int>{1, 2, 3}));
    s.app.touchMove(2, {220, 100});
    s.app.touchUp(3);
    EXPECT_EQ(s.last().phase, Phase::ended);
    EXPECT_EQ(s.last().changed, (std::vector<int>{3}));
    s.app.touchMove(1, {80, 100});
    s.app.touchUp(1);
    s.app.touchUp(2);
    // The distances are 110, 120 and 140, over 100. The third finger adds no report, and neither
    // does finger 2 when it lifts after the pinch has ended.
    EXPECT_EQ(s.reports, (std::vector<Report>{{State::began, 1.1f},
                                              {State::changed, 1.2f},
                                              {State::changed, 1.4f},
                                              {State::ended, 1.4f}}));
}

TEST(PinchTest, TwoFingersAtTheSamePointDoNotDivideByZero) {
    Screen s;
    s.app.touchDown(1, {100, 100});
    s.app.touchDown(2, {100, 100});
    s.app.touchMove(2, {100.5f, 100});  // still too close to measure from
    // These 10 points become the reference, so nothing begins yet although the distance has
    // changed by more than 3. The next move makes it 20 / 10, which begins the pinch at scale 2.
    s.app.touchMove(2, {110, 100});     // measured from here
    EXPECT_TRUE(s.reports.empty());
    s.app.touchMove(2, {120, 100});
    ASSERT_EQ(s.reports.size(), 1u);
    EXPECT_EQ(s.reports[0], (Report{State::began, 2.0f}));
    s.app.touchMove(2, {100, 100});  // back together: scale 0, not a division
    EXPECT_EQ(s.reports.back(), (Report{State::changed, 0.0f}));
    for (const Report& r : s.reports) {
        EXPECT_TRUE(std::isfinite(r.scale));
    }
    s.app.touchUp(1);
    s.app.touchUp(2);
}

TEST(PinchTest, AMovementWithNoFiniteScaleIsIgnored) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // NaN and infinity both occur, so ruling out just one of them in the recogniser would not be
    // enough.
    for (const ui::Point odd : {ui::Point{kNaN, 100}, ui::Point{100, kNaN}, ui::Point{kInf, 100},
                                ui::Point{-kInf, kNaN}}) {
        SCOPED_TRACE(testing::Message() << "(" << odd.x << ", " << odd.y << ")");
        Screen s;
        s.app.touchDown(1, {100, 100});
        s.app.touchDown(2, {200, 100});
        s.app.touchMove(2, odd);  // before it began
        EXPECT_TRUE(s.reports.empty());
        // Begins at 110 / 100: the odd position did not replace the reference distance of 100.
        s.app.touchMove(2, {210, 100});
        s.app.touchMove(2, odd);  // while it runs
        s.app.touchMove(2, {220, 100});
        s.app.touchMove(1, odd);
        // Finger 1 is back and the distance is 120 again. A scale equal to the last one gives no
        // second report.
        s.app.touchMove(1, {100, 100});  // the distance already reported
        s.app.touchUp(2);
        EXPECT_EQ(s.reports,
                  (std::vector<Report>{
                      {State::began, 1.1f}, {State::changed, 1.2f}, {State::ended, 1.2f}}));
        s.app.touchUp(1);
    }
}

TEST(PinchTest, FingersWithNoMeasurableDistanceMeasureFromTheirFirstRealOne) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    std::vector<Report> reports;
    // One recogniser serves both cases, so it must also be ready again after the first. Its
    // callback refers to reports, which therefore has to be declared before it.
    ui::PinchGestureRecognizer pinch([&](ui::PinchGestureRecognizer& r) {
        reports.push_back({r.state(), r.scale()});
    });
    // Further apart than a float can measure, or not a position at all.
    for (const auto& [a, b] : {std::pair{ui::Point{-3e38f, 0}, ui::Point{3e38f, 0}},
                               std::pair{ui::Point{kNaN, 0}, ui::Point{100, 0}}}) {
        reports.clear();
        ui::Touch first(1, nullptr, a);
        ui::Touch second(2, nullptr, b);
        pinch.touchBegan(first);
        pinch.touchBegan(second);
        // Both touches move before the recogniser is told, so the first distance it can measure is
        // 100. Told after the first move alone, it would see 3e38 in the first case, which a float
        // can hold, and could take that as its reference.
        first.moveTo({0, 0});
        second.moveTo({100, 0});
        // Sets the reference to 100 and reports nothing; 150 / 100 then begins the pinch.
        pinch.touchMoved(first);
        EXPECT_TRUE(reports.empty());
        second.moveTo({150, 0});
        pinch.touchMoved(second);
        EXPECT_EQ(reports, (std::vector<Report>{{State::began, 1.5f}}));
        // Both touches end before they go out of scope, which readies the recogniser for the next
        // case. Whatever this reports is cleared at the top of the loop.
        pinch.touchEnded(first);
        pinch.touchEnded(second);
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <utility>

#include "app/keys.h"
#include "platform/mouse.h"
#include "tests/support/screen_test.h"

namespace {

using Controller = painting::PaintingScreen;
using State = ui::GestureRecognizer::State;

ui::PinchGestureRecognizer& pinchOf(Controller& c) {
    for (const auto& recognizer : c.root().gestureRecognizers()) {
        if (auto* pinch = dynamic_cast<ui::PinchGestureRecognizer*>(recognizer.get())) {
            return *pinch;
        }
    }
    throw std::runtime_error("the root view has no pinch recogniser");
}

// The zoom a run of pinch callbacks must give: each callback adds the change of the scale since
// the previous one to 1 (in double, narrowed to float) and scales the transform by it in float.
struct ExpectedZoom {
    float zoom;
    double lastScale = 1.0;

    // A step to a zoom of 0, infinity or NaN is left out.
    void callback(float scale) {
        const auto factor = static_cast<float>(1.0 - (lastScale - static_cast<double>(scale)));
        if (const float next = zoom * factor; std::isfinite(next) && next != 0) {
            zoom = next;
        }
        lastScale = static_cast<double>(scale);
    }
    void ended() { lastScale = 1.0; }
};

void expectZoom(const Controller& c, float zoom) {
    EXPECT_EQ(c.canvas().transform().sx, zoom);
    EXPECT_EQ(c.canvas().transform().sy, zoom);
}

// Two fingers resting on the grey background below the artwork, so that a third one pans.
void restTwoFingers(TestProgram& program) {
    program.down(1, {5, 440});
    program.down(2, {315, 440});
}

void lift(TestProgram& program, std::initializer_list<int> fingers) {
    for (const int finger : fingers) {
        program.up(finger);
    }
}

// Three fingers on the grey background at the start view; the third one moves by the delta.
void panOnBackground(TestProgram& program, ui::Point delta) {
    restTwoFingers(program);
    program.down(3, {315, 10});
    program.move(3, {315 + delta.x, 10 + delta.y});
    lift(program, {3, 2, 1});
}

int paintedCells(TestProgram& program) {
    int count = 0;
    for (const ui::Color& cell : program.artwork().cells()) {
        count += cell == ui::Color::clearColor() ? 0 : 1;
    }
    return count;
}

TEST(ZoomTest, PinchCallbacksAddTheScaleChangeToOne) {
    TestProgram program;
    Controller& c = program.screen();
    ui::PinchGestureRecognizer& pinch = pinchOf(c);
    ASSERT_EQ(c.lastPinchScale(), 1.0);
    expectZoom(c, 7.0f);

    ExpectedZoom expected{7.0f};
    const std::array<std::pair<State, float>, 3> steps{
        {{State::began, 1.0f}, {State::changed, 1.2f}, {State::changed, 1.5f}}};
    for (const auto& [state, scale] : steps) {
        pinch.report(state, scale);
        expected.callback(scale);
        expectZoom(c, expected.zoom);
        EXPECT_EQ(c.lastPinchScale(), static_cast<double>(scale));
    }
    // Factors 1, 1.2 and 1.3: 7 * 1.2 * 1.3, not 7 * 1.5.
    EXPECT_NEAR(c.canvas().transform().sx, 10.92, 1e-5);
    EXPECT_EQ(c.canvas().center(), (ui::Point{160, 225}));

    pinch.report(State::ended, 1.5f);
    expectZoom(c, expected.zoom);
    EXPECT_EQ(c.lastPinchScale(), 1.0);
}

TEST(ZoomTest, ACancelledPinchAppliesItsFactorAndKeepsItsScale) {
    TestProgram program;
    Controller& c = program.screen();
    ui::PinchGestureRecognizer& pinch = pinchOf(c);
    ExpectedZoom expected{7.0f};
    pinch.report(State::began, 1.0f);
    expected.callback(1.0f);
    pinch.report(State::changed, 1.2f);
    expected.callback(1.2f);
    pinch.report(State::cancelled, 1.4f);
    expected.callback(1.4f);
    expectZoom(c, expected.zoom);
    EXPECT_EQ(c.lastPinchScale(), static_cast<double>(1.4f));

    // The next gesture's first factor is 1 - (1.4 - 1.0): about 0.6.
    pinch.report(State::began, 1.0f);
    expected.callback(1.0f);
    expectZoom(c, expected.zoom);
    EXPECT_NEAR(c.canvas().transform().sx, 7 * 1.2 * 1.2 * 0.6, 1e-5);
}

TEST(ZoomTest, PinchingInFromOneToHalfHalvesTheZoom) {
    TestProgram program;
    Controller& c = program.screen();
    ui::PinchGestureRecognizer& pinch = pinchOf(c);
    pinch.report(State::began, 1.0f);
    pinch.report(State::changed, 0.5f);
    expectZoom(c, 3.5f);
    pinch.report(State::ended, 0.5f);
    expectZoom(c, 3.5f);
}

TEST(ZoomTest, ATouchpadPinchZoomsLikeTheRecogniserReportsIt) {
    TestProgram program;
    Controller& c = program.screen();
    connectInput(program.host(), c, {});
    ExpectedZoom expected{7.0f};
    program.host().touchpadPinch(1.2f);
    expected.callback(1.0f);
    expected.callback(1.2f);
    expected.ended();
    program.host().touchpadPinch(1.5f);
    expected.callback(1.0f);
    expected.callback(1.5f);
    expected.ended();
    expectZoom(c, expected.zoom);
    EXPECT_EQ(c.lastPinchScale(), 1.0);
}

TEST(ZoomTest, AStepToAZoomOfZeroInfinityOrNaNLeavesTheZoomAsItWas) {
    struct Case {
        const char* name;
        // Plays the steps and the callbacks they must give.
        void (*play)(TestProgram&, ExpectedZoom&);
    };
    static constexpr int kNotches = 1000;
    const Case cases[] = {
        {"fingers 10 points apart spread to 100 and close to 90: a factor of exactly 0",
         [](TestProgram& program, ExpectedZoom& expected) {
             program.pinch(std::array{0.1f, 1.0f, 0.9f});
             expected.callback(10.0f);  // distance 100 / 10
             expected.callback(9.0f);   // factor 1 - (10 - 9) = 0
             expected.ended();
         }},
        {"fingers moving a sky-high distance apart and back: infinite factors",
         [](TestProgram& program, ExpectedZoom& expected) {
             ui::PinchGestureRecognizer& pinch = pinchOf(program.screen());
             for (const float scale : {1.0f, 1e38f, 0.9f}) {
                 pinch.report(scale == 1.0f ? State::began : State::changed, scale);
                 expected.callback(scale);
             }
             pinch.report(State::ended, 0.9f);
             expected.ended();
         }},
        {"a scale that is not a number, then good ones",
         [](TestProgram& program, ExpectedZoom& expected) {
             ui::PinchGestureRecognizer& pinch = pinchOf(program.screen());
             const float nan = std::numeric_limits<float>::quiet_NaN();
             for (const float scale : {1.0f, nan, 1.5f, 2.0f}) {
                 pinch.report(scale == 1.0f ? State::began : State::changed, scale);
                 expected.callback(scale);
             }
             pinch.report(State::ended, 2.0f);
             expected.ended();
         }},
        // The wheel stops at its limits (see navigation_test.cpp); a touchpad's pinch, as any
        // pinch, has none.
        {"a thousand touchpad pinches in",
         [](TestProgram& program, ExpectedZoom& expected) {
             connectInput(program.host(), program.screen(), {});
             for (int i = 0; i < kNotches; ++i) {
                 program.host().touchpadPinch(ui::Mouse::kZoomIn);
                 expected.callback(1.0f);
                 expected.callback(ui::Mouse::kZoomIn);
                 expected.ended();
             }
         }},
        {"a thousand touchpad pinches out",
         [](TestProgram& program, ExpectedZoom& expected) {
             connectInput(program.host(), program.screen(), {});
             for (int i = 0; i < kNotches; ++i) {
                 program.host().touchpadPinch(ui::Mouse::kZoomOut);
                 expected.callback(1.0f);
                 expected.callback(ui::Mouse::kZoomOut);
                 expected.ended();
             }
         }},
        {"a negative zoom is a zoom like any other",
         [](TestProgram& program, ExpectedZoom& expected) {
             ui::PinchGestureRecognizer& pinch = pinchOf(program.screen());
             for (const float scale : {1.0f, 3.0f, 0.5f}) {
                 pinch.report(scale == 1.0f ? State::began : State::changed, scale);
                 expected.callback(scale);
             }
             pinch.report(State::ended, 0.5f);
             expected.ended();
             EXPECT_EQ(expected.zoom, -31.5f);  // 7 x 3 x (1 - (3 - 0.5))
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram program;
        Controller& controller = program.screen();
        ExpectedZoom expected{7.0f};
        c.play(program, expected);
        expectZoom(controller, expected.zoom);
        EXPECT_TRUE(std::isfinite(expected.zoom) && expected.zoom != 0);
        EXPECT_EQ(controller.canvas().center(), (ui::Point{160, 225}));
        EXPECT_EQ(controller.lastPinchScale(), 1.0);
        // The next pinch zooms from there, back towards the start.
        const float back = std::fabs(expected.zoom) > 1 ? 0.5f : 2.0f;
        connectInput(program.host(), controller, {});
        program.host().touchpadPinch(back);
        expectZoom(controller, expected.zoom * back);
    }
}

TEST(ZoomTest, OneToOneSetsTheModelAtOnceAndMovesTheScreenOverHalfASecond) {
    TestProgram program;
    Controller& c = program.screen();
    panOnBackground(program, {30, 40});
    ASSERT_EQ(c.canvas().center(), (ui::Point{190, 265}));
    program.wait(0.3);

    program.tapItem(4);
    expectZoom(c, 1.0f);
    EXPECT_EQ(c.canvas().center(), (ui::Point{160, 225}));
    const double start = program.application.now();
    ui::ViewState shown = c.canvas().presentation(start);
    EXPECT_EQ(shown.transform.sx, 7.0f);
    EXPECT_EQ(shown.center, (ui::Point{190, 265}));

    program.wait(0.25);
    shown = c.canvas().presentation(program.application.now());
    EXPECT_GT(shown.transform.sx, 1.0f);
    EXPECT_LT(shown.transform.sx, 7.0f);
    EXPECT_GT(shown.center.x, 160.0f);
    EXPECT_LT(shown.center.x, 190.0f);
    EXPECT_TRUE(program.application.isAnimating());

    program.wait(0.25);
    EXPECT_EQ(c.canvas().presentation(program.application.now()), c.canvas().model());
    EXPECT_FALSE(program.application.isAnimating());
    // The transition leaves the pinch state alone.
    EXPECT_EQ(c.lastPinchScale(), 1.0);
    EXPECT_EQ(c.canvas().frame(), (ui::Rect{140, 195, 40, 60}));
}

TEST(ZoomTest, APinchAfterOneToOneZoomsFromOne) {
    TestProgram program;
    Controller& c = program.screen();
    program.tapItem(4);
    program.wait(0.5);
    ui::PinchGestureRecognizer& pinch = pinchOf(c);
    pinch.report(State::began, 1.0f);
    pinch.report(State::changed, 2.0f);
    expectZoom(c, 2.0f);
    pinch.report(State::ended, 2.0f);
}

TEST(ZoomTest, TwoRealFingersZoomOnceTheirDistanceChangedByThreePoints) {
    TestProgram program;
    Controller& c = program.screen();
    // Both fingers on the artwork: the first paints cell (11, 26) until the pinch begins.
    program.down(1, {100, 200});
    program.down(2, {200, 200});
    program.move(2, {202, 200});
    expectZoom(c, 7.0f);
    EXPECT_EQ(paintedCells(program), 1);

    ExpectedZoom expected{7.0f};
    program.move(2, {203, 200});
    expected.callback(103.0f / 100.0f);
    expectZoom(c, expected.zoom);

    // Its fingers no longer reach the touch handling: moving one over other cells paints nothing.
    program.move(1, {97, 200});
    expected.callback(106.0f / 100.0f);
    expectZoom(c, expected.zoom);
    program.move(1, {60, 100});
    EXPECT_EQ(paintedCells(program), 1);
    expected.callback(std::hypot(60.0f - 203.0f, 100.0f - 200.0f) /
                      100.0f);  // distance now / at the start
    expectZoom(c, expected.zoom);

    // Lifting one finger ends the gesture; the other one still belongs to it.
    program.up(2);
    expectZoom(c, expected.zoom);
    EXPECT_EQ(c.lastPinchScale(), 1.0);
    program.move(1, {150, 300});
    expectZoom(c, expected.zoom);
    EXPECT_EQ(paintedCells(program), 1);
    program.up(1);

    // Afterwards touches paint again, and the next pinch starts from scale 1.
    program.tapCell(30, 40);
    EXPECT_EQ(paintedCells(program), 2);
    program.down(3, {100, 200});
    program.down(4, {200, 200});
    program.move(4, {210, 200});
    ExpectedZoom next{expected.zoom};
    next.callback(110.0f / 100.0f);
    expectZoom(c, next.zoom);
    program.up(3);
    program.up(4);
}

TEST(ZoomTest, ThreeRestingFingersLeaveTheCentreWhereItIs) {
    TestProgram program;
    Controller& c = program.screen();
    // One by one, then resting: each touch-down and each move is a pan step of zero.
    restTwoFingers(program);
    program.down(3, {315, 10});
    program.move(3, {315, 10});
    program.move(1, {5, 440});
    EXPECT_EQ(c.canvas().center(), (ui::Point{160, 225}));
    lift(program, {1, 2, 3});

    // All three in one event, on the artwork this time.
    const std::array<ui::Application::TouchPoint, 3> fingers{
        {{4, {100, 100}}, {5, {200, 100}}, {6, {150, 300}}}};
    program.application.touchesDown(fingers);
    program.application.touchesMove(fingers);
    EXPECT_EQ(c.canvas().center(), (ui::Point{160, 225}));
    expectZoom(c, 7.0f);
    program.application.touchesUp(std::array{4, 5, 6});
}

TEST(ZoomTest, AThreeFingerDragOnTheBackgroundMovesTheArtworkPointForPoint) {
    TestProgram program;
    Controller& c = program.screen();
    restTwoFingers(program);
    program.down(3, {315, 10});
    program.move(3, {300, 30});
    EXPECT_EQ(c.canvas().center(), (ui::Point{145, 245}));
    program.move(3, {290.5f, 52.25f});
    EXPECT_EQ(c.canvas().center(), (ui::Point{135.5f, 267.25f}));
    // The other fingers' moves are not the pan touch.
    program.move(1, {50, 400});
    EXPECT_EQ(c.canvas().center(), (ui::Point{135.5f, 267.25f}));
    expectZoom(c, 7.0f);
    EXPECT_EQ(paintedCells(program), 0);
    lift(program, {1, 2, 3});
}

TEST(ZoomTest, APanTouchOnTheArtworkMovesInTheArtworksOwnCoordinates) {
    TestProgram program;
    Controller& c = program.screen();
    restTwoFingers(program);
    program.down(3, {160, 225});  // (20, 30) on the artwork
    program.move(3, {167, 225});  // (21, 30): one point of the artwork
    EXPECT_EQ(c.canvas().center(), (ui::Point{161, 225}));
    // The next step is measured where the moved artwork now lies.
    const ui::Point there = c.canvas().convertFromWindow({174, 225});
    program.move(3, {174, 225});
    EXPECT_EQ(c.canvas().center().x,
              static_cast<float>(161.0 + (static_cast<double>(there.x) - 21.0)));
    EXPECT_NEAR(c.canvas().center().x, 161 + 6.0 / 7.0, 1e-4);
    EXPECT_EQ(c.canvas().center().y, 225.0f);
    lift(program, {1, 2, 3});
}

TEST(ZoomTest, NewArtworkYesAfterPinchAndPanRestoresTheStartViewAtOnce) {
    TestProgram program;
    Controller& c = program.screen();
    panOnBackground(program, {-25, 35});
    ui::PinchGestureRecognizer& pinch = pinchOf(c);
    pinch.report(State::began, 1.0f);
    pinch.report(State::changed, 1.7f);
    pinch.report(State::ended, 1.7f);
    ASSERT_NE(c.canvas().transform().sx, 7.0f);
    ASSERT_EQ(c.canvas().center(), (ui::Point{135, 260}));

    // Rubber group, then the fill group beside it: flood-fill mode with icon_erase_all on screen.
    program.tapItem(2);
    program.wait(0.25);
    program.tapItem(3);
    program.wait(0.25);
    ASSERT_EQ(c.tool(), painting::Tool::floodFill);
    program.tapButton(c.optionButton("icon_erase_all"));
    answerAlert(program, 1);
    expectZoom(c, 7.0f);
    EXPECT_EQ(c.canvas().center(), (ui::Point{160, 225}));
    EXPECT_EQ(c.canvas().presentation(program.application.now()), c.canvas().model());
    EXPECT_EQ(c.tool(), painting::Tool::draw);
    EXPECT_EQ(c.canvas().frame(), (ui::Rect{20, 15, 280, 420}));
}

// Two fingers pinch, a third lands on the grey background and moves: the event holds all three,
// so the artwork moves with the third and nothing is painted; back at two fingers the pinch goes
// on.
TEST(ZoomTest, AThirdFingerDuringAPinchPansAndThePinchGoesOnWithoutIt) {
    TestProgram program;
    Controller& c = program.screen();
    program.down(1, {100, 200});  // paints cell (11, 26) until the pinch begins
    program.down(2, {200, 200});
    program.move(2, {210, 200});
    ExpectedZoom expected{7.0f};
    expected.callback(1.1f);
    expectZoom(c, expected.zoom);
    const int painted = paintedCells(program);

    program.down(3, {315, 10});
    program.move(3, {305, 30});
    program.move(3, {300.5f, 42.25f});
    EXPECT_EQ(c.canvas().center(), (ui::Point{145.5f, 257.25f}));
    expectZoom(c, expected.zoom);
    EXPECT_EQ(paintedCells(program), painted);
    program.up(3);

    program.move(2, {220, 200});
    expected.callback(1.2f);
    expectZoom(c, expected.zoom);
    EXPECT_EQ(c.canvas().center(), (ui::Point{145.5f, 257.25f}));
    EXPECT_EQ(paintedCells(program), painted);
    lift(program, {1, 2});
}

// Fingers resting on the toolbar are fingers on the screen too: with two there, a third on the
// artwork moves it instead of painting.
TEST(ZoomTest, TwoFingersOnTheToolbarMakeAThirdOnTheArtworkPan) {
    TestProgram program;
    Controller& c = program.screen();
    program.down(1, {220, 465});  // the flexible space
    program.down(2, {230, 470});
    program.down(3, {160, 225});  // (20, 30) on the artwork
    program.move(3, {167, 225});  // one point of the artwork
    EXPECT_EQ(c.canvas().center(), (ui::Point{161, 225}));
    expectZoom(c, 7.0f);
    EXPECT_EQ(paintedCells(program), 0);
    lift(program, {3, 2, 1});
    EXPECT_EQ(paintedCells(program), 0);
}

// A pinch finger moved to a position that is not a number gives no scale: the zoom stays finite
// and the next real movement zooms as usual.
TEST(ZoomTest, APinchFingerAtNoRealPositionChangesNothing) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (const ui::Point odd : {ui::Point{kNaN, 200}, ui::Point{kInf, 200}, ui::Point{-kInf, kNaN},
                                ui::Point{kNaN, kNaN}}) {
        SCOPED_TRACE(testing::Message() << "(" << odd.x << ", " << odd.y << ")");
        TestProgram program;
        Controller& c = program.screen();
        program.down(1, {100, 200});
        program.down(2, {200, 200});
        program.move(2, {210, 200});
        ExpectedZoom expected{7.0f};
        expected.callback(1.1f);
        program.move(2, odd);
        expectZoom(c, expected.zoom);
        program.move(2, {220, 200});
        expected.callback(1.2f);
        expectZoom(c, expected.zoom);
        lift(program, {1, 2});
    }
}

// "Ja" puts the start view on screen at once, even while the 1:1 transition is still moving the
// artwork towards scale 1.
TEST(ZoomTest, NewArtworkYesDuringOneToOneShowsTheStartViewAtOnce) {
    TestProgram program;
    Controller& c = program.screen();
    panOnBackground(program, {30, 40});
    program.tapItem(4);
    program.wait(0.1);
    ASSERT_TRUE(c.canvas().isAnimating(program.application.now()));
    program.tapItem(2);
    program.tapButton(c.optionButton("icon_erase_all"));
    answerAlert(program, 1);
    const ui::ViewState start{{160, 225}, {40, 60}, ui::Transform::makeScale(7, 7), 1};
    EXPECT_EQ(c.canvas().model(), start);
    EXPECT_EQ(c.canvas().presentation(program.application.now()), start);
    program.wait(0.2);
    EXPECT_EQ(c.canvas().presentation(program.application.now()), start);
}

TEST(ZoomTest, NewArtworkCancelLeavesZoomAndCentre) {
    TestProgram program;
    Controller& c = program.screen();
    panOnBackground(program, {10, 10});
    ui::PinchGestureRecognizer& pinch = pinchOf(c);
    pinch.report(State::began, 1.0f);
    pinch.report(State::changed, 0.8f);
    pinch.report(State::ended, 0.8f);
    const ui::Transform zoomed = c.canvas().transform();
    program.tapItem(2);
    program.wait(0.25);
    program.tapButton(c.optionButton("icon_erase_all"));
    answerAlert(program, 0);
    EXPECT_EQ(c.canvas().transform(), zoomed);
    EXPECT_EQ(c.canvas().center(), (ui::Point{170, 235}));
}

}  // namespace

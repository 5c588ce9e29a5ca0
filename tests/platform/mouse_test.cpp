#include "platform/mouse.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/screen_test.h"
#include "tests/support/test_program.h"

namespace {

// The mouse as every backend turns it into fingers.
class MouseFingersTest : public testing::Test {
protected:
    TestProgram program;
    ui::MouseFingers mouse{program.application};
};

TEST_F(MouseFingersTest, TheLeftButtonIsOneFingerThatPaints) {
    mouse.leftButton(true, program.cellOnScreen(3, 3));
    mouse.moveTo(program.cellOnScreen(6, 3));
    mouse.leftButton(false, program.cellOnScreen(6, 3));
    for (int column = 3; column <= 6; ++column) {
        EXPECT_TRUE(program.cell(column, 3) == kStartColor) << column;
    }
    EXPECT_EQ(program.application.touchCount(), 0);
}

TEST_F(MouseFingersTest, TheRightButtonPansLikeThreeFingersAndPaintsNothing) {
    mouse.rightButton(true, {10, 10});
    EXPECT_EQ(program.application.touchCount(), 3);
    mouse.moveTo({40, 30});
    mouse.rightButton(false, {40, 30});
    EXPECT_TRUE(program.controller().canvas->center() == (ui::Point{190, 245}));
    EXPECT_TRUE(program.cell(10, 10) == ui::Color::clearColor());
    EXPECT_EQ(program.application.touchCount(), 0);
}

TEST_F(MouseFingersTest, TheRightButtonMovesTheArtworkPointForPointWhereverItStarts) {
    // Starting on the artwork, the pan fingers still measure in screen points.
    const ui::Point start = program.cellOnScreen(20, 30);
    mouse.rightButton(true, start);
    for (int step = 1; step <= 5; ++step) {
        mouse.moveTo({start.x + 7.0f * static_cast<float>(step), start.y - 3.0f * step});
    }
    mouse.rightButton(false, {start.x + 35, start.y - 15});
    EXPECT_TRUE(program.controller().canvas->center() == (ui::Point{195, 210}));
    EXPECT_TRUE(program.cellOnScreen(20, 30) == (ui::Point{start.x + 35, start.y - 15}));
    EXPECT_TRUE(program.cell(20, 30) == ui::Color::clearColor());
}

// Where a press lands: a toolbar item, an option button, the question's "Ja".
struct PressCase {
    const char* name;
    void (*prepare)(TestProgram&);
    ui::Point (*place)(TestProgram&);
    bool (*pressed)(TestProgram&);
};

const PressCase kPressCases[] = {
    {"PaletteItem", [](TestProgram&) {},
     [](TestProgram& p) { return p.toolbar().convertToWindow(p.toolbar().itemFrame(7).center()); },
     [](TestProgram& p) {
         return p.controller().paintMode == vorlaneViewController::kColorPicker;
     }},
    {"LineButton",
     [](TestProgram& p) {
         p.tapItem(1);
         p.wait(0.3);
     },
     [](TestProgram& p) { return p.controller().icon_line->center(); },
     [](TestProgram& p) { return p.controller().paintMode == vorlaneViewController::kLine; }},
    {"QuestionsYes",
     [](TestProgram& p) {
         p.tapItem(2);
         p.wait(0.3);
         p.tapButton(p.controller().icon_erase_all);
     },
     [](TestProgram& p) { return p.application.visibleAlert()->buttonFrame(1).center(); },
     [](TestProgram& p) { return p.application.visibleAlert() == nullptr; }},
};

class MousePressTest : public testing::TestWithParam<PressCase> {};

TEST_P(MousePressTest, OnlyTheLeftButtonPresses) {
    const PressCase& press = GetParam();
    for (const bool left : {false, true}) {
        TestProgram program;
        ui::MouseFingers mouse{program.application};
        press.prepare(program);
        const ui::Point place = press.place(program);
        if (left) {
            mouse.leftButton(true, place);
            mouse.leftButton(false, place);
        } else {
            mouse.rightButton(true, place);
            mouse.moveTo({place.x + 1, place.y});
            mouse.rightButton(false, {place.x + 1, place.y});
        }
        program.wait(0.3);
        EXPECT_EQ(press.pressed(program), left) << (left ? "left" : "right");
    }
}

INSTANTIATE_TEST_SUITE_P(Places, MousePressTest, testing::ValuesIn(kPressCases), CaseName());

TEST_F(MouseFingersTest, WheelNotchesAddUpToWholeStepsAtMostFiveAtOnce) {
    EXPECT_EQ(mouse.wheelSteps(1), 1);
    EXPECT_EQ(mouse.wheelSteps(-2), -2);
    EXPECT_EQ(mouse.wheelSteps(0.5f), 0);
    EXPECT_EQ(mouse.wheelSteps(0.75f), 1);
    EXPECT_EQ(mouse.wheelSteps(-0.5f), 0);  // what was left of the turn up, turned back
    EXPECT_EQ(mouse.wheelSteps(-0.5f), 0);
    EXPECT_EQ(mouse.wheelSteps(-0.75f), -1);
    EXPECT_EQ(mouse.wheelSteps(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(mouse.wheelSteps(-1000), -5);
    EXPECT_EQ(mouse.wheelSteps(std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(mouse.wheelSteps(0.75f), 0);  // nothing is left of the turn beyond five steps
}

TEST_F(MouseFingersTest, AWholePinchEndsAndIgnoresScalesThatAreNoZoom) {
    mouse.pinch(1.25f);
    EXPECT_EQ(program.controller().canvas->transform().sx, 8.75f);
    EXPECT_EQ(program.controller().lastScale, 1.0);
    mouse.pinch(0);
    mouse.pinch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(program.controller().canvas->transform().sx, 8.75f);
    EXPECT_EQ(program.controller().lastScale, 1.0);
}

TEST_F(MouseFingersTest, CancelLiftsWhatTheButtonsHold) {
    mouse.leftButton(true, {100, 100});
    mouse.rightButton(true, {100, 100});
    EXPECT_EQ(program.application.touchCount(), 4);
    mouse.cancel();
    EXPECT_EQ(program.application.touchCount(), 0);
    EXPECT_FALSE(mouse.isLeftDown());
    EXPECT_FALSE(mouse.isRightDown());
}

}  // namespace

#include "platform/mouse.h"

#include <gtest/gtest.h>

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

TEST_F(MouseFingersTest, AWheelNotchZoomsByATenthAndEndsItsPinch) {
    mouse.wheel(1);
    EXPECT_EQ(program.controller().canvas->transform().sx,
              7.0f * static_cast<float>(1.0 - (1.0 - static_cast<double>(1.1f))));
    EXPECT_EQ(program.controller().lastScale, 1.0);
    mouse.wheel(0);
    mouse.wheel(std::numeric_limits<float>::quiet_NaN());
    mouse.pinch(0);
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

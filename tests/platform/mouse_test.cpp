/*
 * Drives the mouse entry points of the host and checks what reaches the painting screen. The left
 * button becomes one finger and so presses and paints; the right button drags the artwork without
 * a touch; wheel and touchpad zoom it. Events go in through host, wired to the screen by
 * connectInput(), and results are read from the program's canvas, tool and touch count. The press
 * cases run with both buttons to show that only the left one presses.
 */
#include "platform/mouse.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/keys.h"
#include "tests/support/screen_test.h"
#include "tests/support/test_program.h"

namespace {

using Button = ui::Host::MouseButton;

// The mouse as every backend hands it to the host.
class MouseTest : public testing::Test {
protected:
    MouseTest() { connectInput(host, program.screen(), {}); }

    TestProgram program;
    // Refers into program, so it has to be declared after it.
    ui::Host& host = program.host();
};

TEST_F(MouseTest, TheLeftButtonIsOneFingerThatPaints) {
    host.mouseButton(Button::left, true, program.cellOnScreen(3, 3));
    host.mouseMove(program.cellOnScreen(6, 3));
    host.mouseButton(Button::left, false, program.cellOnScreen(6, 3));
    // Only columns 3 and 6 get an event; 4 and 5 show that the stroke fills the gap between two
    // positions.
    for (int column = 3; column <= 6; ++column) {
        EXPECT_TRUE(program.cell(column, 3) == kStartColor) << column;
    }
    EXPECT_EQ(program.application.touchCount(), 0);
}

TEST_F(MouseTest, TheRightButtonDragsTheArtworkAndPaintsNothing) {
    host.mouseButton(Button::right, true, {10, 10});
    EXPECT_EQ(program.application.touchCount(), 0);  // no finger: nothing is pressed or painted
    host.mouseMove({40, 30});
    host.mouseButton(Button::right, false, {40, 30});
    // The drag went 30 right and 20 down, so the centre came from (160, 225).
    EXPECT_TRUE(program.screen().canvas().center() == (ui::Point{190, 245}));
    EXPECT_TRUE(program.cell(10, 10) == ui::Color::clearColor());
    EXPECT_EQ(program.application.touchCount(), 0);
}

TEST_F(MouseTest, TheRightButtonMovesTheArtworkPointForPointWhereverItStarts) {
    // Starting on the artwork, the drag still measures in screen points.
    const ui::Point start = program.cellOnScreen(20, 30);
    host.mouseButton(Button::right, true, start);
    for (int step = 1; step <= 5; ++step) {
        // Five steps of (7, -3) add up to (35, -15), which takes the centre from (160, 225) to
        // (195, 210).
        host.mouseMove({start.x + 7.0f * static_cast<float>(step), start.y - 3.0f * step});
    }
    host.mouseButton(Button::right, false, {start.x + 35, start.y - 15});
    EXPECT_TRUE(program.screen().canvas().center() == (ui::Point{195, 210}));
    EXPECT_TRUE(program.cellOnScreen(20, 30) == (ui::Point{start.x + 35, start.y - 15}));
    EXPECT_TRUE(program.cell(20, 30) == ui::Color::clearColor());
}

// Dragging the artwork is no touch: it leaves the undo snapshot for the stroke before it, and
// presses and picks nothing, the colour picker open or not.
TEST_F(MouseTest, TheRightButtonsDragLeavesUndoAndThePickerAsTheyAre) {
    host.mouseButton(Button::left, true, program.cellOnScreen(3, 3));
    host.mouseButton(Button::left, false, program.cellOnScreen(3, 3));
    host.mouseButton(Button::right, true, {10, 10});
    host.mouseMove({30, 20});
    host.mouseButton(Button::right, false, {30, 20});
    // The stroke must still be the last thing to undo. Had the drag taken a snapshot of its own,
    // this undo would bring back the artwork with the stroke on it and the cell would stay
    // painted.
    program.tapItem(5);  // undo
    EXPECT_TRUE(program.cell(3, 3) == ui::Color::clearColor()) << "undo took back the drag";

    program.tapItem(8);
    program.wait(0.3);
    const ui::Color drawing = program.screen().drawingColor();
    host.mouseButton(Button::right, true, {100, 300});
    host.mouseMove({120, 320});
    host.mouseButton(Button::right, false, {120, 320});
    program.wait(0.3);
    EXPECT_EQ(program.screen().tool(), painting::Tool::colorPicker);
    EXPECT_TRUE(program.screen().drawingColor() == drawing);
}

// Where a press lands: a toolbar item, an option button, the question's "Ja".
struct PressCase {
    const char* name;
    // Brings the program to the state in which the target can be pressed.
    void (*prepare)(TestProgram&);
    // Asked only after prepare(), as the question's button can be located only while the question
    // is shown.
    ui::Point (*place)(TestProgram&);
    // Tells by the outcome whether the press took effect: a tool chosen or the question gone.
    bool (*pressed)(TestProgram&);
};

const PressCase kPressCases[] = {
    {"PaletteItem", [](TestProgram&) {},
     [](TestProgram& p) { return p.toolbar().convertToWindow(p.toolbar().itemFrame(7).center()); },
     [](TestProgram& p) { return p.screen().tool() == painting::Tool::colorPicker; }},
    {"LineButton",
     [](TestProgram& p) {
         p.tapItem(1);
         p.wait(0.3);
     },
     [](TestProgram& p) { return p.screen().optionButton("icon_line")->center(); },
     [](TestProgram& p) { return p.screen().tool() == painting::Tool::line; }},
    {"QuestionsYes",
     [](TestProgram& p) {
         p.tapItem(2);
         p.wait(0.3);
         p.tapButton(p.screen().optionButton("icon_erase_all"));
     },
     [](TestProgram& p) { return p.application.visibleAlert()->buttonFrame(1).center(); },
     [](TestProgram& p) { return p.application.visibleAlert() == nullptr; }},
};

class MousePressTest : public testing::TestWithParam<PressCase> {};

TEST_P(MousePressTest, OnlyTheLeftButtonPresses) {
    const PressCase& press = GetParam();
    for (const bool left : {false, true}) {
        // A fresh program in both rounds keeps the effect of one button out of the other's result.
        TestProgram program;
        ui::Host& host = program.host();
        connectInput(host, program.screen(), {});
        press.prepare(program);
        const ui::Point place = press.place(program);
        const Button button = left ? Button::left : Button::right;
        host.mouseButton(button, true, place);
        if (!left) {
            // The right button also gets a move while held, so it drags by a point and does not
            // merely click; even so the target must not react.
            host.mouseMove({place.x + 1, place.y});
        }
        host.mouseButton(button, false, {place.x + 1, place.y});
        program.wait(0.3);
        EXPECT_EQ(press.pressed(program), left) << (left ? "left" : "right");
    }
}

INSTANTIATE_TEST_SUITE_P(Places, MousePressTest, testing::ValuesIn(kPressCases), CaseName());

TEST_F(MouseTest, WheelNotchesAddUpToWholeStepsAtMostFiveAtOnce) {
    ui::Mouse mouse{program.application};
    EXPECT_EQ(mouse.wheelSteps(1), 1);
    EXPECT_EQ(mouse.wheelSteps(-2), -2);
    EXPECT_EQ(mouse.wheelSteps(0.5f), 0);
    // 0.5 was kept from the call before: 0.5 + 0.75 = 1.25 gives one step and leaves 0.25. The
    // next two calls take that to -0.25 and -0.75, still no whole step, and -0.75 more makes -1.5:
    // one step down, -0.5 left.
    EXPECT_EQ(mouse.wheelSteps(0.75f), 1);
    EXPECT_EQ(mouse.wheelSteps(-0.5f), 0);  // what was left of the turn up, turned back
    EXPECT_EQ(mouse.wheelSteps(-0.5f), 0);
    EXPECT_EQ(mouse.wheelSteps(-0.75f), -1);
    EXPECT_EQ(mouse.wheelSteps(std::numeric_limits<float>::quiet_NaN()), 0);
    // Cut to five steps, and the rest of the turn is dropped; kept, it would show up in the last
    // call below.
    EXPECT_EQ(mouse.wheelSteps(-1000), -5);
    EXPECT_EQ(mouse.wheelSteps(std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(mouse.wheelSteps(0.75f), 0);  // nothing is left of the turn beyond five steps
}

TEST_F(MouseTest, AWholePinchEndsAndIgnoresScalesThatAreNoZoom) {
    host.touchpadPinch(1.25f);
    EXPECT_EQ(program.screen().canvas().transform().sx, 8.75f);
    // Back at 1 although no further call ended the pinch: one touchpadPinch() is a whole gesture.
    // The zoom above is 1.25 times the start zoom of 7.
    EXPECT_EQ(program.screen().lastPinchScale(), 1.0);
    // A factor of 0 would shrink the artwork to nothing and NaN would spoil the transform, so
    // neither may reach it.
    host.touchpadPinch(0);
    host.touchpadPinch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(program.screen().canvas().transform().sx, 8.75f);
    EXPECT_EQ(program.screen().lastPinchScale(), 1.0);
}

// A zoom from the wheel or the touchpad waits for every finger to lift (a stroke or a pinch goes
// on) and for the question to be answered; the right button's drag waits for the question too.
TEST_F(MouseTest, WheelTouchpadAndDragWaitWhileFingersAreDownOrTheQuestionIsShown) {
    const auto zoom = [&] { return program.screen().canvas().transform().sx; };
    program.down(1, {100, 100});
    program.down(2, {200, 100});
    host.mouseWheel(1, {160, 240});
    host.touchpadPinch(2.0f);
    EXPECT_EQ(zoom(), 7.0f);
    program.up(1);
    program.up(2);

    program.tapItem(2);
    program.wait(0.3);
    program.tapButton(program.screen().optionButton("icon_erase_all"));
    ASSERT_NE(program.application.visibleAlert(), nullptr);
    const ui::Point center = program.screen().canvas().center();
    host.mouseWheel(1, {160, 240});
    host.touchpadPinch(2.0f);
    host.mouseButton(Button::right, true, {10, 10});
    host.mouseMove({60, 60});
    host.mouseButton(Button::right, false, {60, 60});
    EXPECT_EQ(zoom(), 7.0f);
    EXPECT_TRUE(program.screen().canvas().center() == center);

    program.application.pressAlertButton(0);
    host.touchpadPinch(2.0f);
    // 7 times 2: the zooms sent while fingers were down or the question was shown were dropped,
    // not saved up for now.
    EXPECT_EQ(zoom(), 14.0f);
}

TEST_F(MouseTest, CancelLiftsWhatTheButtonsHold) {
    host.mouseButton(Button::left, true, {100, 100});
    host.mouseButton(Button::right, true, {100, 100});
    // Two buttons are down, but only the left one counts as a touch.
    EXPECT_EQ(program.application.touchCount(), 1);
    host.mouseCancel();
    EXPECT_EQ(program.application.touchCount(), 0);
    EXPECT_FALSE(host.isMouseDown(Button::left));
    EXPECT_FALSE(host.isMouseDown(Button::right));
    // A move after the cancel drags nothing.
    const ui::Point center = program.screen().canvas().center();
    // From (100, 100) this would shift the centre by (50, 50) if the right button were still held.
    host.mouseMove({150, 150});
    EXPECT_TRUE(program.screen().canvas().center() == center);
}

}  // namespace

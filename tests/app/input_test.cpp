/*
 * Feeds keys, wheel turns, pinches and mouse buttons to the host of a whole test program and
 * checks what the painting screen makes of them. The fixture connects the host to the screen and
 * hands over callbacks that only count, so commands such as quit or save show up as numbers. What
 * press returns matters as much as its effect: true means the key was taken, false that it is left
 * to the backend. The start view is zoom 7 with the centre at (160, 225), and the expected
 * positions and zooms are worked out from there. A parameterized test repeats the zoom steps for
 * several screen scales.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/keys.h"
#include "platform/mouse.h"
#include "platform/view.h"
#include "platform/window.h"
#include "tests/support/case_names.h"
#include "tests/support/screen_test.h"

namespace {

// Throws for a name that is no key, so a misspelling in a test cannot pass for a key the program
// left alone.
ui::Key key(const char* name) {
    const std::optional<ui::Key> named = ui::Key::named(name);
    if (!named) {
        throw std::invalid_argument(std::string("no key ") + name);
    }
    return *named;
}

// The whole program with the keys and the wheel connected, and the extras counted.
class InputTest : public ScreenTest {
protected:
    InputTest() {
        // The callbacks go by position: quit, close, save, export, gallery, timelapse.
        connectInput(program.host(), vc(),
                     {[this] { ++quits; }, [this] { ++closes; }, [this] { ++saves; },
                      [this] { ++exports; }, [this] { ++galleries; }, [this] { ++timelapses; }});
    }

    // `repeated` marks the presses that come from a key being held down.
    bool press(const char* name, bool repeated = false) {
        return program.host().key(key(name), repeated);
    }
    // The horizontal scale only. The limit tests check the vertical one as well.
    float zoom() { return vc().canvas().transform().sx; }
    ui::Point centre() { return vc().canvas().center(); }
    // Shows the new-artwork question, as the rubber row's button does.
    void askQuestion() {
        program.tapItem(2);
        // Gives the row time to open before its button is tapped.
        program.wait(0.3);
        program.tapButton(vc().optionButton("icon_erase_all"));
        ASSERT_NE(program.application.visibleAlert(), nullptr);
    }

    int quits = 0;
    int closes = 0;
    int saves = 0;
    int exports = 0;
    int galleries = 0;
    int timelapses = 0;
};

// Tries a tool key, an extra, a zoom key and an arrow, each while something is down, so no kind of
// key can slip through. The checks after the last release show that none of them was kept for
// later.
TEST_F(InputTest, KeysWaitWhileAFingerOrAMouseButtonIsDown) {
    program.down(1, {10, 10});
    EXPECT_FALSE(press("p"));
    EXPECT_FALSE(press("ctrl+s"));
    program.up(1);
    program.host().mouseButton(ui::Host::MouseButton::right, true, {10, 10});
    EXPECT_FALSE(press("+"));
    program.host().mouseButton(ui::Host::MouseButton::right, false, {10, 10});
    program.host().mouseButton(ui::Host::MouseButton::left, true, {10, 10});
    EXPECT_FALSE(press("right"));
    program.host().mouseButton(ui::Host::MouseButton::left, false, {10, 10});
    EXPECT_EQ(vc().tool(), painting::Tool::draw);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(zoom(), 7.0f);
    EXPECT_TRUE(centre() == (ui::Point{160, 225}));

    // The same key that was refused at first now works, with all buttons and fingers up.
    EXPECT_TRUE(press("p"));
    EXPECT_EQ(vc().tool(), painting::Tool::colorPicker);
}

TEST_F(InputTest, WhileTheQuestionIsShownOnlyItsAnswersAndTheExtrasAct) {
    program.tapCell(5, 5);
    askQuestion();
    const painting::Tool mode = vc().tool();
    for (const char* name : {"b", "p", "ctrl+z", "+", "left", "1"}) {
        EXPECT_TRUE(press(name)) << name;  // taken, as a tap on the toolbar is, and nothing done
    }
    // Longer than the half second a move of the view takes, so one that had been started wrongly
    // would show by now.
    program.wait(0.6);
    EXPECT_EQ(vc().tool(), mode);
    EXPECT_EQ(zoom(), 7.0f);
    EXPECT_TRUE(centre() == (ui::Point{160, 225}));
    EXPECT_TRUE(program.cell(5, 5) == kStartColor);
    // Extras go past the question: the save is counted, and the question stays up.
    EXPECT_TRUE(press("ctrl+s"));
    EXPECT_EQ(saves, 1);
    ASSERT_NE(program.application.visibleAlert(), nullptr);

    EXPECT_TRUE(press("escape"));  // "Abbrechen"
    EXPECT_EQ(program.application.visibleAlert(), nullptr);
    // Cancelling leaves the draw tool chosen, though the question was reached through the rubber's
    // row.
    EXPECT_EQ(vc().tool(), painting::Tool::draw);
    EXPECT_TRUE(program.cell(5, 5) == kStartColor);

    // Brings the zoom to 14, so that its return to 7 after "Ja" can be seen.
    program.host().touchpadPinch(2);
    askQuestion();
    EXPECT_TRUE(press("return"));  // "Ja"
    EXPECT_EQ(program.application.visibleAlert(), nullptr);
    // 2400 cells are 40 columns by 60 rows.
    EXPECT_TRUE(artworkIs(std::vector<ui::Color>(2400, ui::Color::clearColor())));
    EXPECT_EQ(zoom(), 7.0f);
    EXPECT_TRUE(press("ctrl+z"));  // the snapshot taken as the question came up
    EXPECT_TRUE(program.cell(5, 5) == kStartColor);
}

TEST_F(InputTest, EscapeAndReturnWithoutAQuestionAreLeftToTheBackend) {
    program.tapItem(1);
    EXPECT_FALSE(press("escape"));
    EXPECT_FALSE(press("return"));
    EXPECT_FALSE(press("x"));
    program.wait(0.3);
    // Full opacity means the row is open, so Escape did not close it.
    EXPECT_EQ(vc().optionButton("icon_line")->alpha(), 1.0f);  // the draw row is still open
}

TEST_F(InputTest, AHeldToolKeyActsOnceAndAHeldArrowKeepsMoving) {
    EXPECT_TRUE(press("p"));
    // The repeat is taken but does nothing; acting on it again could close the picker that the
    // first press opened.
    EXPECT_TRUE(press("p", true));
    program.wait(0.3);
    EXPECT_EQ(vc().colorPicker().alpha(), 1.0f);
    EXPECT_EQ(vc().tool(), painting::Tool::colorPicker);
    EXPECT_TRUE(press("right"));
    EXPECT_TRUE(press("right", true));
    EXPECT_TRUE(press("+", true));
    // Two moves of one cell at zoom 7: 160 + 7 + 7 = 174. The + that follows zooms about the
    // centre and so leaves it there.
    EXPECT_TRUE(centre() == (ui::Point{174, 225}));
    EXPECT_EQ(zoom(), 8.75f);
}

// In is 1.25 and out is 0.8, each the inverse of the other, so equal numbers of steps cancel: two
// steps out give 7 x 0.8 x 0.8 = 4.48, and two steps in lead back to 7.
TEST_F(InputTest, PlusAndMinusArePinchStepsAboutTheCentre) {
    EXPECT_TRUE(press("+"));
    EXPECT_EQ(zoom(), 7.0f * 1.25f);
    EXPECT_EQ(vc().lastPinchScale(), 1.0);  // the pinch ended
    EXPECT_TRUE(centre() == (ui::Point{160, 225}));
    EXPECT_TRUE(press("-"));
    EXPECT_EQ(zoom(), 7.0f);
    EXPECT_TRUE(press("-"));
    EXPECT_TRUE(press("-"));
    EXPECT_EQ(zoom(), 7.0f * 0.8f * 0.8f);
    EXPECT_TRUE(press("+"));
    EXPECT_TRUE(press("+"));
    EXPECT_EQ(zoom(), 7.0f);
}

TEST_F(InputTest, ArrowsMoveTheArtworkByOneCellAndLeaveTheRowAndTheUndoSnapshotAlone) {
    struct Step {
        const char* key;
        ui::Point centre;
    };
    program.tapCell(3, 3);
    program.tapItem(1);  // the draw row opens
    program.wait(0.3);
    // At zoom 7 a cell is 7 points wide, so each arrow moves the centre by 7, and the four
    // together come back to the start.
    for (const Step& step : {Step{"right", {167, 225}}, Step{"down", {167, 232}},
                             Step{"left", {160, 232}}, Step{"up", {160, 225}}}) {
        EXPECT_TRUE(press(step.key));
        EXPECT_TRUE(centre() == step.centre) << step.key;
    }
    EXPECT_TRUE(press("+"));
    EXPECT_TRUE(press("left"));
    // A move follows the zoom: after one + a cell is 8.75 points wide.
    EXPECT_TRUE(centre() == (ui::Point{160 - 8.75f, 225}));
    program.wait(0.3);
    EXPECT_EQ(vc().optionButton("icon_line")->alpha(), 1.0f);
    // Undo takes back the tap and not a move, so the arrows left the snapshot as it was.
    EXPECT_TRUE(press("ctrl+z"));
    EXPECT_TRUE(program.cell(3, 3) == ui::Color::clearColor());
}

TEST_F(InputTest, KeysBeyondTheScreenCallTheExtrasOrAreLeftToTheBackend) {
    for (const char* name : {"ctrl+q", "ctrl+w", "ctrl+s", "ctrl+e", "ctrl+o", "ctrl+t"}) {
        EXPECT_TRUE(press(name)) << name;
    }
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(exports, 1);
    EXPECT_EQ(galleries, 1);
    EXPECT_EQ(timelapses, 1);

    TestProgram browser;  // keeps its own Ctrl+Q, Ctrl+W, Ctrl+S, Ctrl+E, Ctrl+O and Ctrl+T
    // With no callbacks given, the keys for the extras are not taken and the browser can act on
    // them.
    connectInput(browser.host(), browser.screen(), {});
    for (const char* name : {"ctrl+q", "ctrl+w", "ctrl+s", "ctrl+e", "ctrl+o", "ctrl+t"}) {
        EXPECT_FALSE(browser.host().key(key(name))) << name;
    }
    // Undo belongs to the screen itself and needs no callback.
    EXPECT_TRUE(browser.host().key(key("ctrl+z")));
}

// While another screen (the gallery) is in the window, the painting screen's keys, the wheel
// and the right button do nothing; Ctrl keys still reach the program.
TEST_F(InputTest, ThePaintingScreensKeysWaitWhileAnotherScreenIsShown) {
    ui::View other(ui::Application::applicationFrame());
    program.launched->window->replaceSubview(vc().view(), other);
    const ui::Point before = centre();
    EXPECT_FALSE(press("ctrl+z"));
    EXPECT_FALSE(press("b"));
    EXPECT_FALSE(press("left"));
    EXPECT_TRUE(centre() == before);
    // An extra does not depend on which view is in the window.
    EXPECT_TRUE(press("ctrl+o"));
    EXPECT_EQ(galleries, 1);
    // Brings the painting view back, and takes `other` out of the window before it is destroyed at
    // the end of the test.
    program.launched->window->replaceSubview(other, vc().view());
    EXPECT_TRUE(press("left"));
}

// named() accepts only the program's own spelling and name() gives the same text back. pressed()
// is the forgiving way in for what a backend reports.
TEST(KeyTest, NamesAreTheProgramsOwnAndBackendsSpellingsMapOntoThem) {
    for (const char* name : {"a", "z", "0", "9", "+", "-", "escape", "return", "left", "right",
                             "up", "down", "ctrl+z", "ctrl+escape", "ctrl++"}) {
        ASSERT_TRUE(ui::Key::named(name).has_value()) << name;
        EXPECT_EQ(ui::Key::named(name)->name(), name);
    }
    for (const char* name : {"", "B", "ctrl+", "ctrl", "ctrl+ctrl+z", "shift+b", "enter", "=",
                             "escpae", "f1", "ü", " b"}) {
        EXPECT_FALSE(ui::Key::named(name).has_value()) << name;
    }
    // Capitals are folded to small letters, and = counts as +, so zooming in needs no Shift where
    // both share a key.
    EXPECT_EQ(ui::Key::pressed("B", false), ui::Key::named("b"));
    EXPECT_EQ(ui::Key::pressed("=", false), ui::Key::named("+"));
    EXPECT_EQ(ui::Key::pressed("enter", false), ui::Key::named("return"));
    EXPECT_EQ(ui::Key::pressed("Z", true), ui::Key::named("ctrl+z"));
    // A modifier on its own is no key.
    EXPECT_FALSE(ui::Key::pressed("Shift", false).has_value());
}

// --- The wheel ---

TEST_F(InputTest, AWheelStepInAndOneOutComeBackToTheSameZoom) {
    const ui::Point pointer{100, 300};
    program.host().mouseWheel(1, pointer);
    EXPECT_EQ(zoom(), 8.75f);
    program.host().mouseWheel(-1, pointer);
    EXPECT_EQ(zoom(), 7.0f);
    // Three notches in one turn count as three steps: 7 x 0.8 x 0.8 x 0.8 = 3.584, and three steps
    // in bring back 7 exactly.
    program.host().mouseWheel(-3, pointer);
    program.host().mouseWheel(3, pointer);
    EXPECT_EQ(zoom(), 7.0f);
    // A touchpad's small turns add up to whole steps.
    program.host().mouseWheel(0.4f, pointer);
    // 0.4 of a notch is kept but is no step yet; the next 0.6 completes one.
    EXPECT_EQ(zoom(), 7.0f);
    program.host().mouseWheel(0.6f, pointer);
    EXPECT_EQ(zoom(), 8.75f);
    // A sum that took in a NaN would stay NaN and no later turn would count, so it has to be
    // dropped. The step out after it still works: 8.75 x 0.8 = 7.
    program.host().mouseWheel(std::nanf(""), pointer);
    program.host().mouseWheel(-1, pointer);
    EXPECT_EQ(zoom(), 7.0f);
}

TEST_F(InputTest, TheWheelKeepsThePointUnderThePointerWhereItIs) {
    // On the artwork, on the grey beside it, on the toolbar; zooming in and out.
    struct Turn {
        ui::Point pointer;
        float notches;
    };
    // The turns follow one another without a reset, so each starts from the zoom and position the
    // one before left.
    for (const Turn turn : {Turn{{100, 300}, 1}, Turn{{20, 40}, 2}, Turn{{300, 465}, -1},
                            Turn{{160, 225}, -2}, Turn{{231.5f, 17.25f}, 1}}) {
        // The spot on the artwork under the pointer, in the canvas's own coordinates. Converted
        // back after the turn, it has to land on the pointer again.
        const ui::Point anchor = vc().canvas().convertFromWindow(turn.pointer);
        const float before = zoom();
        program.host().mouseWheel(turn.notches, turn.pointer);
        // Without this, a turn that did nothing would pass the checks below.
        EXPECT_NE(zoom(), before);
        const ui::Point after = vc().canvas().convertToWindow(anchor);
        EXPECT_NEAR(after.x, turn.pointer.x, 1e-3) << turn.pointer.x << ", " << turn.pointer.y;
        EXPECT_NEAR(after.y, turn.pointer.y, 1e-3) << turn.pointer.x << ", " << turn.pointer.y;
    }
}

TEST_F(InputTest, TheWheelKeepsTheUndoSnapshotAndTheOpenRow) {
    program.tapCell(3, 3);
    program.tapItem(3);
    program.wait(0.3);
    program.host().mouseWheel(1, {100, 100});
    program.wait(0.3);
    EXPECT_EQ(vc().optionButton("icon_3d")->alpha(), 1.0f);
    // Undo still takes back the tap, so the zoom did not become a step of its own.
    EXPECT_TRUE(press("ctrl+z"));
    EXPECT_TRUE(program.cell(3, 3) == ui::Color::clearColor());
}

TEST_F(InputTest, TheWheelDoesNothingWhileTheQuestionIsShown) {
    askQuestion();
    program.host().mouseWheel(2, {50, 50});
    EXPECT_EQ(zoom(), 7.0f);
    EXPECT_TRUE(centre() == (ui::Point{160, 225}));
}

// The wheel and the + and - keys zoom between one screen pixel per cell and one cell as high as
// the screen, and land on a limit exactly; the screen's pixels per point set the lower one.
struct ZoomLimitCase {
    const char* name;
    // Pixels per point. The lower limit is one over this: 0.5 at scale 2.
    float screenScale;
    int steps;  // + in, - out; one notch or key press each
    bool keys;
    float zoom;
};

class ZoomLimitTest : public InputTest, public testing::WithParamInterface<ZoomLimitCase> {};

TEST_P(ZoomLimitTest, StepsStopAtTheLimitAndKeepThePointUnderThePointer) {
    const ZoomLimitCase& c = GetParam();
    // Set before the first step, as the lower limit depends on it.
    program.application.setScreenScale(c.screenScale);
    const ui::Point pointer{100, 300};
    const ui::Point anchor = vc().canvas().convertFromWindow(pointer);
    for (int step = 0; step < std::abs(c.steps); ++step) {
        if (c.keys) {
            EXPECT_TRUE(press(c.steps > 0 ? "+" : "-"));
        } else {
            program.host().mouseWheel(c.steps > 0 ? 1.0f : -1.0f, pointer);
        }
    }
    EXPECT_EQ(zoom(), c.zoom);
    EXPECT_EQ(vc().canvas().transform().sy, c.zoom);
    // The wheel zooms about the pointer, the keys about the artwork's centre, so each way has its
    // own point that must not move.
    if (!c.keys) {
        const ui::Point after = vc().canvas().convertToWindow(anchor);
        EXPECT_NEAR(after.x, pointer.x, 0.01);
        EXPECT_NEAR(after.y, pointer.y, 0.01);
    } else {
        EXPECT_TRUE(centre() == (ui::Point{160, 225}));
    }
    // One step back from the limit is an ordinary step again.
    const float limit = zoom();
    // From exactly 480 a step out gives 480 x 0.8 = 384. A limit missed by a little would not
    // spoil this, but the exact comparison above would catch it.
    program.host().mouseWheel(c.steps > 0 ? -1.0f : 1.0f, pointer);
    EXPECT_EQ(zoom(), limit * (c.steps > 0 ? ui::Mouse::kZoomOut : ui::Mouse::kZoomIn));
}

using cases::PrintTo;
// The counts go well past the limits, so many of the steps fall on a zoom that may not change any
// more. Going in, 18 steps reach 7 x 1.25^18 = about 389, and the nineteenth would pass 480. Going
// out at scale 2, the twelfth step would fall below 0.5. The upper limit is the same at every
// scale.
INSTANTIATE_TEST_SUITE_P(
    Limits, ZoomLimitTest,
    testing::Values(ZoomLimitCase{"forty_notches_out", 1, -40, false, 1.0f},
                    ZoomLimitCase{"forty_notches_out_at_scale_2", 2, -40, false, 0.5f},
                    ZoomLimitCase{"forty_notches_out_at_scale_3", 3, -40, false, 1.0f / 3},
                    ZoomLimitCase{"forty_notches_out_in_a_page_at_ratio_2_25", 2.25f, -40, false,
                                  1.0f / 2.25f},
                    ZoomLimitCase{"a_thousand_notches_in", 1, 1000, false, 480.0f},
                    ZoomLimitCase{"a_thousand_notches_in_at_scale_4", 4, 1000, false, 480.0f},
                    ZoomLimitCase{"forty_minus_keys", 1, -40, true, 1.0f},
                    ZoomLimitCase{"a_thousand_plus_keys", 2, 1000, true, 480.0f},
                    // Eight steps out reach 7 x 0.8^8 = 1.17; the ninth would pass 1 and stops
                    // there.
                    ZoomLimitCase{"nine_notches_out", 1, -9, false, 1.0f}),
    CaseName());

TEST_F(InputTest, ALimitHoldsForAMirroredZoomByItsSize) {
    // Turns 7 into -7. The limits go by size, so the steps end at -1 and -480 and the artwork
    // stays mirrored.
    vc().zoomBy(-1.0f);  // a pinch can turn the artwork over
    for (int notch = 0; notch < 40; ++notch) {
        program.host().mouseWheel(-1, {160, 225});
    }
    EXPECT_EQ(zoom(), -1.0f);
    EXPECT_EQ(vc().canvas().transform().sy, -1.0f);
    for (int notch = 0; notch < 1000; ++notch) {
        EXPECT_TRUE(press("+"));
    }
    EXPECT_EQ(zoom(), -480.0f);
}

// A pinch is not limited; from beyond a limit a step leads back and never further out.
TEST_F(InputTest, FromBeyondALimitAStepOnlyLeadsBack) {
    // Brings the zoom to about 0.7, below the lower limit of 1.
    program.host().touchpadPinch(0.1f);
    const float small = zoom();
    ASSERT_LT(small, 1.0f);
    program.host().mouseWheel(-1, {100, 300});
    // The key counts as taken even though the zoom stays where it is.
    EXPECT_TRUE(press("-"));
    EXPECT_EQ(zoom(), small);
    EXPECT_TRUE(centre() == (ui::Point{160, 225}));
    program.host().mouseWheel(1, {160, 225});
    // About 0.875, still below 1: a step back is an ordinary one and does not jump to the limit.
    EXPECT_EQ(zoom(), small * ui::Mouse::kZoomIn);

    program.host().touchpadPinch(1000.0f);
    const float large = zoom();
    ASSERT_GT(large, 480.0f);
    program.host().mouseWheel(1, {100, 300});
    EXPECT_TRUE(press("+"));
    EXPECT_EQ(zoom(), large);
    // From about 875 a step out gives about 700, which is still beyond 480 and is not cut to it.
    EXPECT_TRUE(press("-"));
    EXPECT_EQ(zoom(), large * ui::Mouse::kZoomOut);
}

// 0 brings back the view the program starts with, from wherever zoom and pan took the artwork,
// moving there over half a second as 1:1 does.
TEST_F(InputTest, ZeroBringsBackTheStartView) {
    // model() is the view the canvas is heading for, presentation() the one shown at a given time.
    // They differ while a move runs.
    const ui::ViewState start = vc().canvas().model();
    program.host().touchpadPinch(3.5f);
    program.host().mouseWheel(-2, {20, 40});
    EXPECT_TRUE(press("right"));
    // A drag with the right button pans the artwork, here by 50 across and 80 down.
    program.host().mouseButton(ui::Host::MouseButton::right, true, {10, 10});
    program.host().mouseMove({60, 90});
    program.host().mouseButton(ui::Host::MouseButton::right, false, {60, 90});
    ASSERT_NE(vc().canvas().model(), start);
    const ui::ViewState moved = vc().canvas().presentation(program.application.now());
    EXPECT_TRUE(press("0"));
    // The goal is set at once, but what is shown has not moved yet.
    EXPECT_EQ(vc().canvas().model(), start);
    EXPECT_EQ(vc().canvas().presentation(program.application.now()), moved);
    // Halfway through the half second the view is still on its way; the second quarter ends the
    // move exactly at the start view.
    program.wait(0.25);
    EXPECT_NE(vc().canvas().presentation(program.application.now()), start);
    program.wait(0.25);
    EXPECT_EQ(vc().canvas().presentation(program.application.now()), start);
    EXPECT_EQ(zoom(), 7.0f);
    EXPECT_TRUE(centre() == (ui::Point{160, 225}));
}

}  // namespace

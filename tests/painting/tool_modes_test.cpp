/*
 * Drives the whole painting screen through toolbar taps, option buttons and direct command calls,
 * and checks the current tool, the previous tool and the placement of the option buttons. Most
 * tests are tables: a case names the commands and the expected values, and one shared body runs
 * it. Opening an option group starts a 0.25-second transition, and the group writes its own tool
 * when that ends, so the tests look once right after a command and again after a wait. Helpers
 * compare both tool variables, or all eight buttons, in one call. Where a test needs a particular
 * starting tool, a probe writes it straight into the screen.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/screen_test.h"

// The tool mode and the commands that change it, the late mode changes of the option groups, and
// the option buttons' end states after their transitions.
namespace tool_modes {
namespace {

using cases::PrintTo;

using VC = painting::PaintingScreen;
using Command = void (VC::*)();
using ButtonOf = const char*;

// Longer than the option buttons' 0.25-second transitions.
constexpr double kAfterTransition = 0.3;

// Two colours that differ in every component, so a pick or a recolouring cannot be mistaken for
// the other one.
const ui::Color kInk = ui::Color::rgb(0.25f, 0.5f, 0.75f, 1.0f);
const ui::Color kPaper = ui::Color::rgb(0.125f, 0.625f, 0.375f, 1.0f);

// The two mode variables right after a command, and once the transitions have ended; only the
// late mode may differ by then.
void expectModes(TestProgram& program, painting::Tool mode, painting::Tool last,
                 painting::Tool modeLater) {
    // Call this straight after the command: a wait in between would let a group's late change land
    // before the first pair of checks. The function itself advances the program's time by 0.3
    // seconds, so whatever follows it sees finished transitions.
    const VC& vc = program.screen();
    EXPECT_EQ(vc.tool(), mode);
    EXPECT_EQ(vc.previousTool(), last);
    program.wait(kAfterTransition);
    EXPECT_EQ(vc.tool(), modeLater);
    // The previous tool is compared with the same value as before the wait, because a group that
    // finishes appearing replaces the current tool without recording the one it replaced.
    EXPECT_EQ(vc.previousTool(), last);
}

// --- Each command's effect on the two mode variables ---

struct CommandCase {
    const char* name;
    Command command;
    // Both starting values are forced by the test. In most rows the old previous tool differs from
    // the expected one, so a command that failed to update it would show.
    painting::Tool fromMode;
    painting::Tool fromLast;
    painting::Tool mode;       // right after the command
    painting::Tool last;       // right after the command, and still after the transitions
    painting::Tool modeLater;  // once the transitions have ended
};

using CommandModes = ScreenTestWithParam<CommandCase>;

// The starting pair is written through the probe rather than reached by commands. Reaching it by
// commands could open a group, whose late change would then land during the wait and hide the
// effect of the command under test.
TEST_P(CommandModes, SetModeAndRememberThePreviousOne) {
    const CommandCase& c = GetParam();
    VC& vc = program.screen();
    painting::PaintingScreenProbe(vc).tool() = c.fromMode;
    painting::PaintingScreenProbe(vc).previousTool() = c.fromLast;

    (vc.*c.command)();

    expectModes(program, c.mode, c.last, c.modeLater);
}

// A choosing command moves the current tool into the previous one: "Paint" starts at outline/line
// and ends at draw/outline. It does so even when the tool is already chosen, so "BevelTwice" goes
// from bevel/outline to bevel/bevel. The palette toggle runs both ways: it opens from rubber/line
// to colorPicker/rubber, and closes from colorPicker/rubber to rubber/rubber, taking the tool from
// the previous one and leaving that as it is.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandModes,
    testing::Values(
        CommandCase{"Paint", &VC::chooseBrush, painting::Tool::outline, painting::Tool::line,
                    painting::Tool::draw, painting::Tool::outline, painting::Tool::draw},
        CommandCase{"Line", &VC::chooseLine, painting::Tool::outline, painting::Tool::draw,
                    painting::Tool::line, painting::Tool::outline, painting::Tool::line},
        CommandCase{"Rubber", &VC::chooseRubber, painting::Tool::outline, painting::Tool::line,
                    painting::Tool::rubber, painting::Tool::outline, painting::Tool::rubber},
        CommandCase{"Outline", &VC::chooseOutline, painting::Tool::floodFill, painting::Tool::line,
                    painting::Tool::outline, painting::Tool::floodFill, painting::Tool::outline},
        CommandCase{"Texture", &VC::chooseTexture, painting::Tool::outline, painting::Tool::line,
                    painting::Tool::texture, painting::Tool::outline, painting::Tool::texture},
        CommandCase{"Bevel", &VC::chooseBevel, painting::Tool::outline, painting::Tool::line,
                    painting::Tool::bevel, painting::Tool::outline, painting::Tool::bevel},
        CommandCase{"BevelTwice", &VC::chooseBevel, painting::Tool::bevel, painting::Tool::outline,
                    painting::Tool::bevel, painting::Tool::bevel, painting::Tool::bevel},
        CommandCase{"FloodFill", &VC::chooseFloodFill, painting::Tool::outline,
                    painting::Tool::line, painting::Tool::floodFill, painting::Tool::outline,
                    painting::Tool::floodFill},
        CommandCase{"Eyedropper", &VC::chooseEyedropper, painting::Tool::outline,
                    painting::Tool::line, painting::Tool::eyedropper, painting::Tool::outline,
                    painting::Tool::eyedropper},
        CommandCase{"EyedropperTwice", &VC::chooseEyedropper, painting::Tool::eyedropper,
                    painting::Tool::outline, painting::Tool::eyedropper, painting::Tool::eyedropper,
                    painting::Tool::eyedropper},
        CommandCase{"EyedropperInPicker", &VC::chooseEyedropper, painting::Tool::colorPicker,
                    painting::Tool::draw, painting::Tool::eyedropper, painting::Tool::colorPicker,
                    painting::Tool::eyedropper},
        // The fill item sets nothing at once; its group sets flood fill when it has appeared.
        CommandCase{"Fill", &VC::fillItem, painting::Tool::outline, painting::Tool::line,
                    painting::Tool::outline, painting::Tool::line, painting::Tool::floodFill},
        CommandCase{"FillInPicker", &VC::fillItem, painting::Tool::colorPicker,
                    painting::Tool::line, painting::Tool::colorPicker, painting::Tool::line,
                    painting::Tool::colorPicker},
        CommandCase{"PaletteOpens", &VC::toggleColorPicker, painting::Tool::rubber,
                    painting::Tool::line, painting::Tool::colorPicker, painting::Tool::rubber,
                    painting::Tool::colorPicker},
        CommandCase{"PaletteCloses", &VC::toggleColorPicker, painting::Tool::colorPicker,
                    painting::Tool::rubber, painting::Tool::rubber, painting::Tool::rubber,
                    painting::Tool::rubber},
        CommandCase{"PaletteClosesToEyedropper", &VC::toggleColorPicker,
                    painting::Tool::colorPicker, painting::Tool::eyedropper,
                    painting::Tool::eyedropper, painting::Tool::eyedropper,
                    painting::Tool::eyedropper},
        CommandCase{"LineInPicker", &VC::chooseLine, painting::Tool::colorPicker,
                    painting::Tool::draw, painting::Tool::line, painting::Tool::colorPicker,
                    painting::Tool::line},
        CommandCase{"PaintFromEyedropper", &VC::chooseBrush, painting::Tool::eyedropper,
                    painting::Tool::line, painting::Tool::draw, painting::Tool::eyedropper,
                    painting::Tool::draw},
        // Commands that open no group leave the mode alone once the transitions end.
        CommandCase{"Zoom11", &VC::zoomToActualSize, painting::Tool::texture, painting::Tool::line,
                    painting::Tool::texture, painting::Tool::line, painting::Tool::texture},
        CommandCase{"HideAllOptions", &VC::hideOptionButtons, painting::Tool::texture,
                    painting::Tool::line, painting::Tool::texture, painting::Tool::line,
                    painting::Tool::texture}),
    CaseName());

// --- An option group's appearance sets its mode late, over any command given meanwhile ---

struct LateCase {
    const char* name;
    // The two commands run with no wait between them, so the group opened by the first is still
    // appearing when the second sets its tool.
    Command first;
    Command second;
    painting::Tool mode;       // right after both
    painting::Tool last;       // right after both
    painting::Tool modeLater;  // the group's mode
};

using LateGroupMode = ScreenTestWithParam<LateCase>;

// Closing a group does not cancel its pending tool change: the second command's tool holds only
// until the first group's transition ends.
TEST_P(LateGroupMode, OverwritesACommandGivenBeforeTheGroupHasAppeared) {
    const LateCase& c = GetParam();
    VC& vc = program.screen();
    // Only the current tool is forced. The expected previous tool comes from the two commands
    // themselves, so its starting value does not matter.
    painting::PaintingScreenProbe(vc).tool() = painting::Tool::outline;

    (vc.*c.first)();
    (vc.*c.second)();

    expectModes(program, c.mode, c.last, c.modeLater);
}

// "PaintThenLine" traced as current/previous: outline at first, draw/outline after the brush,
// line/draw after the line command, then draw/draw when the draw group has appeared. With the fill
// item first, nothing is recorded until the second command, so outline is still the previous tool
// there.
INSTANTIATE_TEST_SUITE_P(
    Pairs, LateGroupMode,
    testing::Values(
        LateCase{"FillThenLine", &VC::fillItem, &VC::chooseLine, painting::Tool::line,
                 painting::Tool::outline, painting::Tool::floodFill},
        LateCase{"FillThenBevel", &VC::fillItem, &VC::chooseBevel, painting::Tool::bevel,
                 painting::Tool::outline, painting::Tool::floodFill},
        LateCase{"PaintThenLine", &VC::chooseBrush, &VC::chooseLine, painting::Tool::line,
                 painting::Tool::draw, painting::Tool::draw},
        LateCase{"PaintThenEyedropper", &VC::chooseBrush, &VC::chooseEyedropper,
                 painting::Tool::eyedropper, painting::Tool::draw, painting::Tool::draw},
        LateCase{"RubberThenOutline", &VC::chooseRubber, &VC::chooseOutline,
                 painting::Tool::outline, painting::Tool::rubber, painting::Tool::rubber},
        LateCase{"RubberThenPalette", &VC::chooseRubber, &VC::toggleColorPicker,
                 painting::Tool::colorPicker, painting::Tool::rubber, painting::Tool::rubber}),
    CaseName());

// The same through the screen: the line button of a draw group that is still appearing.
using LateGroupModeOnScreen = ScreenTest;

// There must be no wait between the two taps: after one, the draw group would already have set its
// tool and the line tool would stay.
TEST_F(LateGroupModeOnScreen, LineButtonTappedWhileTheDrawGroupAppears) {
    program.tapItem(1);
    program.tapButton(program.screen().optionButton("icon_line"));
    EXPECT_EQ(program.screen().tool(), painting::Tool::line);
    program.wait(kAfterTransition);
    EXPECT_EQ(program.screen().tool(), painting::Tool::draw);
}

// --- Option buttons: where each ends up ---

struct ButtonState {
    float alpha;
    ui::Point center;
    // Compares the floats exactly, with no tolerance. A button must therefore have reached its end
    // values, not merely be near them.
    friend bool operator==(const ButtonState&, const ButtonState&) = default;
};

// Closed buttons are gathered at one point and transparent, whichever group they belong to.
const ButtonState kHidden{0, {160, 470}};
// Where the eight buttons lie before any command has moved them: opaque, and in a different place
// from closed ones. A test that expects hidden buttons therefore has to run a command that closes
// them.
const ButtonState kAtStart{1, {186.5f, 496.5f}};

// In stacking order: icon_3d, icon_textur, icon_floodfill, icon_draw, icon_line, icon_outline,
// icon_erase, icon_erase_all.
using ButtonStates = std::array<ButtonState, 8>;
// The order fixes the meaning of every index in ButtonStates. The helpers below write to fixed
// indices, so reordering this list means changing them as well.
const std::array<ButtonOf, 8> kButtons{"icon_3d",    "icon_textur",   "icon_floodfill",
                                       "icon_draw",  "icon_line",     "icon_outline",
                                       "icon_erase", "icon_erase_all"};

// The fill and draw groups use the same three centres, x = 100, 160 and 220 at y = 400. The fill
// group runs from right to left in the list's order, with icon_3d at 220, while the draw group
// runs from left to right. The two rubber buttons sit at 140 and 200, evenly about 160.
const ButtonState kBevelShown{1, {220, 400}};
const ButtonState kTextureShown{1, {160, 400}};
const ButtonState kFloodFillShown{1, {100, 400}};
const ButtonState kDrawShown{1, {100, 400}};
const ButtonState kLineShown{1, {160, 400}};
const ButtonState kOutlineShown{1, {220, 400}};
const ButtonState kEraseShown{1, {140, 400}};
const ButtonState kEraseAllShown{1, {200, 400}};

// Gives the base state that the group helpers then overwrite. It is kHidden after a command that
// closes the groups and kAtStart when nothing has closed them.
ButtonStates allAt(const ButtonState& state) {
    ButtonStates states;
    states.fill(state);
    return states;
}

// Takes its argument by value and returns the changed copy, so the helpers can be nested to
// describe several groups open at once. Each writes its own indices (3 to 5 here, 0 to 2 for fill,
// 6 and 7 for rubber), so the nesting order does not affect the result.
ButtonStates withDraw(ButtonStates states) {
    states[3] = kDrawShown;
    states[4] = kLineShown;
    states[5] = kOutlineShown;
    return states;
}

ButtonStates withFill(ButtonStates states) {
    states[0] = kBevelShown;
    states[1] = kTextureShown;
    states[2] = kFloodFillShown;
    return states;
}

ButtonStates withRubber(ButtonStates states) {
    states[6] = kEraseShown;
    states[7] = kEraseAllShown;
    return states;
}

// Lets a failed comparison in buttonsAre print both states in readable form.
std::ostream& operator<<(std::ostream& out, const ButtonState& state) {
    return out << "alpha " << state.alpha << " at (" << state.center.x << ", " << state.center.y
               << ")";
}

// Compares each button twice: the state it has been given and the state shown at the program's
// current time. During a transition the two differ, so call this after a wait of kAfterTransition.
// It stops at the first button that differs and names it.
testing::AssertionResult buttonsAre(TestProgram& program, const ButtonStates& expected) {
    VC& vc = program.screen();
    const double now = program.application.now();
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const ui::Button* button = vc.optionButton(kButtons[i]);
        // This state jumps to its end value when a command runs, so on its own it would not show
        // that the transition has finished.
        const ButtonState model{button->alpha(), button->center()};
        const ui::ViewState shown = button->presentation(now);
        const ButtonState onScreen{shown.alpha, shown.center};
        if (!(model == expected[i]) || !(onScreen == expected[i])) {
            return testing::AssertionFailure()
                   << button->identifier() << " is " << model << " (on screen " << onScreen
                   << "), expected " << expected[i];
        }
    }
    return testing::AssertionSuccess();
}

struct EndStateCase {
    const char* name;
    // Run back to back, so a later command meets the transitions of the earlier ones still under
    // way. An empty list checks the start-up state.
    std::vector<Command> commands;
    ButtonStates buttons;
};

using OptionEndStates = ScreenTestWithParam<EndStateCase>;

// Where the buttons end must depend on the commands given, not on whether an earlier transition
// was allowed to finish.
TEST_P(OptionEndStates, AfterTheTransitions) {
    const EndStateCase& c = GetParam();
    for (const Command command : c.commands) {
        (program.screen().*command)();
    }
    program.wait(kAfterTransition);
    EXPECT_TRUE(buttonsAre(program, c.buttons));
}

// The base state tells whether a command closes the groups. "FillThenPaint" ends with the draw
// group alone, since the brush closes the fill group before opening its own, while "PaintThenFill"
// ends with both open. In "PaletteThenFill" the fill item opens nothing and closes the buttons,
// because the picker is open.
INSTANTIATE_TEST_SUITE_P(
    Commands, OptionEndStates,
    testing::Values(
        EndStateCase{"StartUp", {}, allAt(kAtStart)},
        EndStateCase{"HideAtStart", {&VC::hideOptionButtons}, allAt(kHidden)},
        EndStateCase{"HideTwice", {&VC::hideOptionButtons, &VC::hideOptionButtons}, allAt(kHidden)},
        EndStateCase{"Paint", {&VC::chooseBrush}, withDraw(allAt(kHidden))},
        EndStateCase{"Rubber", {&VC::chooseRubber}, withRubber(allAt(kHidden))},
        EndStateCase{"HideThenShowRubber",
                     {&VC::hideOptionButtons, &VC::showRubberOptions},
                     withRubber(allAt(kHidden))},
        // The fill item closes nothing: buttons never moved keep their start-up place.
        EndStateCase{"FillAtStart", {&VC::fillItem}, withFill(allAt(kAtStart))},
        EndStateCase{
            "PaintThenFill", {&VC::chooseBrush, &VC::fillItem}, withFill(withDraw(allAt(kHidden)))},
        EndStateCase{"RubberThenFill",
                     {&VC::chooseRubber, &VC::fillItem},
                     withFill(withRubber(allAt(kHidden)))},
        EndStateCase{
            "PaintThenRubber", {&VC::chooseBrush, &VC::chooseRubber}, withRubber(allAt(kHidden))},
        EndStateCase{"FillThenPaint", {&VC::fillItem, &VC::chooseBrush}, withDraw(allAt(kHidden))},
        EndStateCase{"PaintThenEyedropper",
                     {&VC::chooseBrush, &VC::chooseEyedropper},
                     withDraw(allAt(kHidden))},
        EndStateCase{"PaintThenLine", {&VC::chooseBrush, &VC::chooseLine}, allAt(kHidden)},
        EndStateCase{"PaintThenOutline", {&VC::chooseBrush, &VC::chooseOutline}, allAt(kHidden)},
        EndStateCase{"FillThenBevel", {&VC::fillItem, &VC::chooseBevel}, allAt(kHidden)},
        EndStateCase{"FillThenTexture", {&VC::fillItem, &VC::chooseTexture}, allAt(kHidden)},
        EndStateCase{"FillThenFloodFill", {&VC::fillItem, &VC::chooseFloodFill}, allAt(kHidden)},
        EndStateCase{
            "PaintThenPalette", {&VC::chooseBrush, &VC::toggleColorPicker}, allAt(kHidden)},
        EndStateCase{"PaintThenZoom11", {&VC::chooseBrush, &VC::zoomToActualSize}, allAt(kHidden)},
        EndStateCase{"PaintThenUndo", {&VC::chooseBrush, &VC::undo}, allAt(kHidden)},
        EndStateCase{"PaletteThenFill", {&VC::toggleColorPicker, &VC::fillItem}, allAt(kHidden)}),
    CaseName());

// Both groups shown at the same three places: the draw buttons lie on top and take the tap.
using OptionStacking = ScreenTest;

// Each group gets its own wait, so both late tool changes have landed before the tap. Otherwise
// one of them could replace the line tool afterwards.
TEST_F(OptionStacking, DrawGroupLiesOverTheFillGroup) {
    program.tapItem(1);
    program.wait(kAfterTransition);
    program.tapItem(3);
    program.wait(kAfterTransition);
    ASSERT_TRUE(buttonsAre(program, withFill(withDraw(allAt(kHidden)))));
    // Shows that the fill group's late change is done, so the tool seen after the tap comes from
    // the tapped button.
    ASSERT_EQ(program.screen().tool(), painting::Tool::floodFill);

    // This point is the centre of both kLineShown and kTextureShown. The resulting tool tells
    // which button took the tap: line for the upper one, texture for the lower one.
    program.tap({160, 400});  // icon_line over icon_textur
    EXPECT_EQ(program.screen().tool(), painting::Tool::line);
    program.wait(kAfterTransition);
    // A single tap closes both groups, not just the one whose button was hit.
    EXPECT_TRUE(buttonsAre(program, allAt(kHidden)));
}

// --- Toolbar items and option buttons call their commands ---

struct ItemCase {
    const char* name;
    int item;
    painting::Tool mode;
    // For the items that leave the previous tool alone (fill, 1:1 and undo) this is draw, the
    // value from start-up, since the test forces only the current tool.
    painting::Tool last;
    painting::Tool modeLater;
};

using ToolbarItemModes = ScreenTestWithParam<ItemCase>;

// The cases start from outline, which no toolbar item sets, so a changed tool must come from the
// tapped item.
TEST_P(ToolbarItemModes, TapCallsTheItemsCommand) {
    const ItemCase& c = GetParam();
    painting::PaintingScreenProbe(program.screen()).tool() = painting::Tool::outline;
    program.tapItem(c.item);

    expectModes(program, c.mode, c.last, c.modeLater);
}

INSTANTIATE_TEST_SUITE_P(
    Items, ToolbarItemModes,
    testing::Values(
        ItemCase{"Brush", 1, painting::Tool::draw, painting::Tool::outline, painting::Tool::draw},
        ItemCase{"Rubber", 2, painting::Tool::rubber, painting::Tool::outline,
                 painting::Tool::rubber},
        ItemCase{"Fill", 3, painting::Tool::outline, painting::Tool::draw,
                 painting::Tool::floodFill},
        ItemCase{"Zoom11", 4, painting::Tool::outline, painting::Tool::draw,
                 painting::Tool::outline},
        ItemCase{"Undo", 5, painting::Tool::outline, painting::Tool::draw, painting::Tool::outline},
        ItemCase{"Eyedropper", 7, painting::Tool::eyedropper, painting::Tool::outline,
                 painting::Tool::eyedropper},
        ItemCase{"Palette", 8, painting::Tool::colorPicker, painting::Tool::outline,
                 painting::Tool::colorPicker}),
    CaseName());

// The previous tool depends on both taps. For "Line", item 1 gives draw/outline and the button
// then gives line/draw. For "FloodFill", the group has already set flood fill by the time of the
// tap, so the button records flood fill as the previous tool too.
struct ButtonCase {
    const char* name;
    int openingItem;
    ButtonOf button;
    painting::Tool mode;  // after the tap, and still after the transitions
    painting::Tool last;
    // True for the erase-all button alone, which puts up an alert and leaves the rubber chosen.
    bool asksQuestion;
};

using OptionButtonCommands = ScreenTestWithParam<ButtonCase>;

// The group has fully appeared (its mode is set) before the tap; every button closes all groups.
TEST_P(OptionButtonCommands, TapCallsTheButtonsCommand) {
    const ButtonCase& c = GetParam();
    VC& vc = program.screen();
    painting::PaintingScreenProbe(vc).tool() = painting::Tool::outline;
    program.tapItem(c.openingItem);
    program.wait(kAfterTransition);

    // The opening group's late change landed during the wait above, so the tool must stay the same
    // through the second wait.
    program.tapButton(vc.optionButton(c.button));
    EXPECT_EQ(vc.tool(), c.mode);
    EXPECT_EQ(vc.previousTool(), c.last);
    EXPECT_EQ(program.application.visibleAlert() != nullptr, c.asksQuestion);
    program.wait(kAfterTransition);
    EXPECT_EQ(vc.tool(), c.mode);
    // The erase-all button closes the groups as well, even while its alert is still unanswered.
    EXPECT_TRUE(buttonsAre(program, allAt(kHidden)));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, OptionButtonCommands,
    testing::Values(
        // The draw and rubber buttons only close the groups: their mode was chosen already.
        ButtonCase{"Draw", 1, "icon_draw", painting::Tool::draw, painting::Tool::outline, false},
        ButtonCase{"Line", 1, "icon_line", painting::Tool::line, painting::Tool::draw, false},
        ButtonCase{"Outline", 1, "icon_outline", painting::Tool::outline, painting::Tool::draw,
                   false},
        ButtonCase{"Erase", 2, "icon_erase", painting::Tool::rubber, painting::Tool::outline,
                   false},
        ButtonCase{"EraseAll", 2, "icon_erase_all", painting::Tool::rubber, painting::Tool::outline,
                   true},
        ButtonCase{"Bevel", 3, "icon_3d", painting::Tool::bevel, painting::Tool::floodFill, false},
        ButtonCase{"Texture", 3, "icon_textur", painting::Tool::texture, painting::Tool::floodFill,
                   false},
        ButtonCase{"FloodFill", 3, "icon_floodfill", painting::Tool::floodFill,
                   painting::Tool::floodFill, false}),
    CaseName());

// --- Commands that leave the option buttons alone ---

using EyedropperKeepsGroup = ScreenTestWithParam<int>;

// The expected state is read from the buttons instead of being written out, because it depends on
// the item: the fill item leaves the other buttons at their start-up place, whereas the brush and
// the rubber hide them.
TEST_P(EyedropperKeepsGroup, ItemClosesNoGroup) {
    const int openingItem = GetParam();
    program.tapItem(openingItem);
    program.wait(kAfterTransition);
    ButtonStates before;
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const ui::Button* button = program.screen().optionButton(kButtons[i]);
        before[i] = {button->alpha(), button->center()};
    }
    // Without an open group the comparison at the end would prove nothing.
    ASSERT_FALSE(before == allAt(kHidden));

    program.tapItem(7);
    program.wait(kAfterTransition);
    EXPECT_EQ(program.screen().tool(), painting::Tool::eyedropper);
    EXPECT_TRUE(buttonsAre(program, before));
}

// The parameter is a bare int with no name field for CaseName to use, so a lambda turns the
// toolbar item number into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Groups, EyedropperKeepsGroup, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 1   ? "Draw"
                                                : info.param == 2 ? "Rubber"
                                                                  : "Fill");
                         });

// With the picker open the fill item only closes the option buttons.
using FillItemInPicker = ScreenTest;

TEST_F(FillItemInPicker, OnlyClosesTheOptionButtons) {
    VC& vc = program.screen();
    program.tapItem(8);
    program.wait(kAfterTransition);
    // Opens the draw group without choosing the brush, so the picker stays open. The group still
    // sets draw when it has appeared, which is why the tool is put back only after the wait.
    vc.showDrawOptions();
    program.wait(kAfterTransition);
    painting::PaintingScreenProbe(vc).tool() =
        painting::Tool::colorPicker;  // the draw group's appearance set draw mode
    // Texture is a value that neither the picker nor the draw group would leave here, so finding
    // it at the end shows that the fill item did not write the previous tool.
    painting::PaintingScreenProbe(vc).previousTool() = painting::Tool::texture;
    ASSERT_TRUE(buttonsAre(program, withDraw(allAt(kHidden))));

    program.tapItem(3);
    EXPECT_EQ(vc.tool(), painting::Tool::colorPicker);
    program.wait(kAfterTransition);
    EXPECT_TRUE(buttonsAre(program, allAt(kHidden)));
    // Checked again after the wait: with the picker open, no late change to flood fill may follow.
    EXPECT_EQ(vc.tool(), painting::Tool::colorPicker);
    EXPECT_EQ(vc.previousTool(), painting::Tool::texture);
    EXPECT_EQ(vc.colorPicker().alpha(), 1.0f);
}

// --- The option buttons fade in and out ---

struct FadeCase {
    const char* name;
    std::vector<Command> before;  // run, then the transitions end
    Command command;
    ButtonOf button;
    // Either 0 or 1; the test takes 1 - endAlpha as the alpha from which the fade must start.
    float endAlpha;
};

using OptionFade = ScreenTestWithParam<FadeCase>;

// Follows one button through a fade: at the opposite end before the command, strictly between the
// ends at 0.125 seconds, and at the end value after 0.275 seconds, just past the 0.25-second
// transition. The halfway check asks only for a value between 0 and 1, so it does not depend on
// the shape of the curve.
TEST_P(OptionFade, HalfwayTheButtonIsPartlyTransparent) {
    const FadeCase& c = GetParam();
    VC& vc = program.screen();
    for (const Command command : c.before) {
        (vc.*command)();
    }
    program.wait(kAfterTransition);
    const ui::Button* button = vc.optionButton(c.button);
    // A button already at its end value would have nothing to fade, so the test stops here.
    ASSERT_EQ(button->presentation(program.application.now()).alpha, 1.0f - c.endAlpha);

    (vc.*c.command)();
    EXPECT_EQ(button->alpha(), c.endAlpha);  // the end state is set at once
    program.wait(0.125);
    const float halfway = button->presentation(program.application.now()).alpha;
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    program.wait(0.15);
    EXPECT_EQ(button->presentation(program.application.now()).alpha, c.endAlpha);
}

// The appearing cases hide the buttons first because they are opaque at start-up; without that,
// the check of the starting alpha would fail.
INSTANTIATE_TEST_SUITE_P(
    Transitions, OptionFade,
    testing::Values(
        FadeCase{"DrawGroupAppears", {&VC::hideOptionButtons}, &VC::chooseBrush, "icon_line", 1.0f},
        FadeCase{
            "RubberGroupAppears", {&VC::hideOptionButtons}, &VC::chooseRubber, "icon_erase", 1.0f},
        FadeCase{"FillGroupAppears", {&VC::hideOptionButtons}, &VC::fillItem, "icon_3d", 1.0f},
        FadeCase{"DrawGroupCloses", {&VC::chooseBrush}, &VC::hideOptionButtons, "icon_draw", 0.0f},
        FadeCase{
            "FillGroupClosesByLine", {&VC::fillItem}, &VC::chooseLine, "icon_floodfill", 0.0f}),
    CaseName());

// --- The modes around the colour picker and the one-shot tools ---

using PickerModes = ScreenTest;

// The eyedropper is chosen while the picker is open, so the picker is its previous tool. Touching
// down picks the colour and goes back to the picker, and lifting the same finger then closes the
// picker and leaves draw as the tool. Both halves are checked separately, so the touch must not be
// replaced by a single tap.
TEST_F(PickerModes, EyedropperInPickerReturnsToThePickerUntilTheFingerLifts) {
    VC& vc = program.screen();
    program.tapItem(8);
    program.wait(kAfterTransition);
    program.tapItem(7);
    ASSERT_EQ(vc.previousTool(), painting::Tool::colorPicker);
    // The cell is set after the eyedropper is chosen and before the touch; the touch at (5.5, 5.5)
    // falls inside cell (5, 5) and must read this colour.
    program.setCell(5, 5, kInk);

    program.down(1, {5.5f, 5.5f});  // on the open picker, which measures in screen points
    EXPECT_EQ(vc.drawingColor(), kInk);
    EXPECT_EQ(vc.tool(), painting::Tool::colorPicker);
    EXPECT_EQ(vc.colorPicker().alpha(), 1.0f);

    program.up(1);
    EXPECT_EQ(vc.tool(), painting::Tool::draw);
    EXPECT_EQ(vc.colorPicker().alpha(), 0.0f);
}

// Whether a touch on the palette picks a colour or closes the picker depends on the current tool,
// not on the picker being visible. With the rubber chosen, the tap changes neither the drawing
// colour nor the picker.
TEST_F(PickerModes, CommandInPickerLeavesItOpenAndALiftDoesNotCloseIt) {
    VC& vc = program.screen();
    program.tapItem(8);
    program.wait(kAfterTransition);
    const ui::Color before = vc.drawingColor();

    program.tapItem(2);
    EXPECT_EQ(vc.tool(), painting::Tool::rubber);
    EXPECT_EQ(vc.previousTool(), painting::Tool::colorPicker);
    program.tap({160, 300});  // on the palette
    // Lets the rubber group finish appearing, so the checks below also cover its late tool change.
    program.wait(kAfterTransition);

    EXPECT_EQ(vc.tool(), painting::Tool::rubber);
    EXPECT_EQ(vc.colorPicker().alpha(), 1.0f);
    EXPECT_EQ(vc.drawingColor(), before);
}

using OneShotTools = ScreenTest;

// After a pick the tool goes back to the previous one. Choosing the eyedropper a second time makes
// the eyedropper its own previous tool, so it remains chosen after each pick.
TEST_F(OneShotTools, EyedropperChosenTwiceStaysOn) {
    VC& vc = program.screen();
    program.tapItem(7);
    program.tapItem(7);
    program.setCell(2, 2, kInk);
    program.setCell(4, 4, kPaper);

    program.tapCell(2, 2);
    EXPECT_EQ(vc.drawingColor(), kInk);
    EXPECT_EQ(vc.tool(), painting::Tool::eyedropper);
    // A second pick, of a different colour, shows that the tool is still working and not just
    // still named as current.
    program.tapCell(4, 4);
    EXPECT_EQ(vc.drawingColor(), kPaper);
    EXPECT_EQ(vc.tool(), painting::Tool::eyedropper);
    // Picking must read the cells without painting them.
    EXPECT_EQ(program.cell(2, 2), kInk);
    EXPECT_EQ(program.cell(4, 4), kPaper);
}

// The bevel counterpart of the test above: chosen twice, the bevel is its own previous tool. The
// two blocks are apart and differ in colour, so the second tap has a fresh region to work on.
TEST_F(OneShotTools, BevelChosenTwiceStaysOnAfterEachFill) {
    VC& vc = program.screen();
    paint(block({10, 10}, {13, 13}), kPaper);
    paint(block({20, 20}, {23, 23}), kInk);
    vc.chooseBevel();
    vc.chooseBevel();

    program.tapCell(11, 11);
    // The tap is inside the block, but the check is on its corner cell: a changed corner shows
    // that the bevel was drawn at the region's edge.
    EXPECT_NE(program.cell(10, 10), kPaper) << "no bevel";
    EXPECT_EQ(vc.tool(), painting::Tool::bevel);
    program.tapCell(21, 21);
    EXPECT_NE(program.cell(20, 20), kInk) << "no bevel";
    EXPECT_EQ(vc.tool(), painting::Tool::bevel);
}

}  // namespace
}  // namespace tool_modes

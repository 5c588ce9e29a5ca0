/*
 * Drives the controller by direct commands, toolbar taps and option button taps, and compares
 * paintMode, lastPaintMode and the buttons' alpha and centre with expected values. Values are
 * usually read twice, right after the action and again after waiting past the 0.25-second
 * transitions, because a group that has finished appearing writes its mode late. Parameterised
 * tables hold the cases, and small helpers compose the expected state of the eight option buttons
 * from a common base plus one or two groups. The closing tests follow whole sequences around the
 * colour picker, the eyedropper and the bevel tool. Whether a test waits between two steps is part
 * of what it checks.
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

using VC = vorlaneViewController;
using Command = void (VC::*)();
using ButtonOf = ui::Button* VC::*;

// Longer than the option buttons' 0.25-second transitions.
constexpr double kAfterTransition = 0.3;

// The components of both colours are multiples of one eighth, which a float holds exactly, so
// comparing with == involves no rounding. The two differ in red, green and blue, so one cannot
// pass for the other.
const ui::Color kInk = ui::Color::rgb(0.25f, 0.5f, 0.75f, 1.0f);
const ui::Color kPaper = ui::Color::rgb(0.125f, 0.625f, 0.375f, 1.0f);

// The two mode variables right after a command, and once the transitions have ended; only the
// late mode may differ by then.
void expectModes(TestProgram& program, int mode, int last, int modeLater) {
    // Held by reference, so the reads after the wait see the controller's current values and not a
    // copy from before.
    const VC& vc = program.controller();
    EXPECT_EQ(vc.paintMode, mode);
    EXPECT_EQ(vc.lastPaintMode, last);
    // This wait moves the program on for the caller too: when the helper returns, the transitions
    // started by the command are over.
    program.wait(kAfterTransition);
    EXPECT_EQ(vc.paintMode, modeLater);
    EXPECT_EQ(vc.lastPaintMode, last);
}

// --- Each command's effect on the two mode variables ---

struct CommandCase {
    const char* name;
    Command command;
    // fromMode and fromLast are written straight into the controller before the command runs, so a
    // row can start from a pair of modes without replaying the commands that lead there.
    int fromMode;
    int fromLast;
    int mode;       // right after the command
    int last;       // right after the command, and still after the transitions
    int modeLater;  // once the transitions have ended
};

using CommandModes = ScreenTestWithParam<CommandCase>;

// One table row is one run: seed both variables, call the command through its member pointer,
// check at once and again after the transitions. In the Paint row, kOutline/kLine becomes
// kDraw/kOutline: the old mode moves into lastPaintMode and the old lastPaintMode is dropped.
TEST_P(CommandModes, SetModeAndRememberThePreviousOne) {
    const CommandCase& c = GetParam();
    VC& vc = program.controller();
    vc.paintMode = c.fromMode;
    vc.lastPaintMode = c.fromLast;

    (vc.*c.command)();

    expectModes(program, c.mode, c.last, c.modeLater);
}

// The palette rows show the toggle. Opening from kRubber gives kColorPicker with kRubber
// remembered; closing from kColorPicker/kRubber takes the mode back from lastPaintMode and leaves
// that variable alone, so both end as kRubber. In the "Twice" rows the tool remembers itself, so
// both variables hold the same tool, which the one-shot tests at the end rely on.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandModes,
    testing::Values(
        CommandCase{"Paint", &VC::do_paint, VC::kOutline, VC::kLine, VC::kDraw, VC::kOutline,
                    VC::kDraw},
        CommandCase{"Line", &VC::do_line, VC::kOutline, VC::kDraw, VC::kLine, VC::kOutline,
                    VC::kLine},
        CommandCase{"Rubber", &VC::do_rubber, VC::kOutline, VC::kLine, VC::kRubber, VC::kOutline,
                    VC::kRubber},
        CommandCase{"Outline", &VC::do_outline, VC::kFloodFill, VC::kLine, VC::kOutline,
                    VC::kFloodFill, VC::kOutline},
        CommandCase{"Texture", &VC::do_textur, VC::kOutline, VC::kLine, VC::kTexture, VC::kOutline,
                    VC::kTexture},
        CommandCase{"Bevel", &VC::do_3d, VC::kOutline, VC::kLine, VC::k3D, VC::kOutline, VC::k3D},
        CommandCase{"BevelTwice", &VC::do_3d, VC::k3D, VC::kOutline, VC::k3D, VC::k3D, VC::k3D},
        CommandCase{"FloodFill", &VC::do_floodfill, VC::kOutline, VC::kLine, VC::kFloodFill,
                    VC::kOutline, VC::kFloodFill},
        CommandCase{"Eyedropper", &VC::do_getcolor, VC::kOutline, VC::kLine, VC::kEyedropper,
                    VC::kOutline, VC::kEyedropper},
        CommandCase{"EyedropperTwice", &VC::do_getcolor, VC::kEyedropper, VC::kOutline,
                    VC::kEyedropper, VC::kEyedropper, VC::kEyedropper},
        CommandCase{"EyedropperInPicker", &VC::do_getcolor, VC::kColorPicker, VC::kDraw,
                    VC::kEyedropper, VC::kColorPicker, VC::kEyedropper},
        // The fill item sets nothing at once; its group sets flood fill when it has appeared.
        CommandCase{"Fill", &VC::do_fill, VC::kOutline, VC::kLine, VC::kOutline, VC::kLine,
                    VC::kFloodFill},
        CommandCase{"FillInPicker", &VC::do_fill, VC::kColorPicker, VC::kLine, VC::kColorPicker,
                    VC::kLine, VC::kColorPicker},
        CommandCase{"PaletteOpens", &VC::do_palette, VC::kRubber, VC::kLine, VC::kColorPicker,
                    VC::kRubber, VC::kColorPicker},
        CommandCase{"PaletteCloses", &VC::do_palette, VC::kColorPicker, VC::kRubber, VC::kRubber,
                    VC::kRubber, VC::kRubber},
        CommandCase{"PaletteClosesToEyedropper", &VC::do_palette, VC::kColorPicker, VC::kEyedropper,
                    VC::kEyedropper, VC::kEyedropper, VC::kEyedropper},
        CommandCase{"LineInPicker", &VC::do_line, VC::kColorPicker, VC::kDraw, VC::kLine,
                    VC::kColorPicker, VC::kLine},
        CommandCase{"PaintFromEyedropper", &VC::do_paint, VC::kEyedropper, VC::kLine, VC::kDraw,
                    VC::kEyedropper, VC::kDraw},
        // Commands that open no group leave the mode alone once the transitions end.
        CommandCase{"Zoom11", &VC::do_zoom11, VC::kTexture, VC::kLine, VC::kTexture, VC::kLine,
                    VC::kTexture},
        CommandCase{"HideAllOptions", &VC::hideAllOptions, VC::kTexture, VC::kLine, VC::kTexture,
                    VC::kLine, VC::kTexture}),
    CaseName());

// --- An option group's appearance sets its mode late, over any command given meanwhile ---

struct LateCase {
    // No starting modes are listed here, because the test starts each pair from kOutline. The
    // modeLater value belongs to the group opened by the first command, not to the second command.
    const char* name;
    Command first;
    Command second;
    int mode;       // right after both
    int last;       // right after both
    int modeLater;  // the group's mode
};

using LateGroupMode = ScreenTestWithParam<LateCase>;

TEST_P(LateGroupMode, OverwritesACommandGivenBeforeTheGroupHasAppeared) {
    const LateCase& c = GetParam();
    VC& vc = program.controller();
    // Only paintMode is seeded. In each pair the second command writes lastPaintMode, so its
    // starting value cannot reach the checks.
    vc.paintMode = VC::kOutline;

    (vc.*c.first)();
    (vc.*c.second)();

    expectModes(program, c.mode, c.last, c.modeLater);
}

// PaintThenLine traced: paint gives kDraw/kOutline, line gives kLine/kDraw, and then the draw
// group finishes appearing and puts kDraw back, while lastPaintMode stays kDraw. In FillThenLine
// the fill item sets nothing at once, so line still finds kOutline to remember, and kFloodFill
// arrives late.
INSTANTIATE_TEST_SUITE_P(
    Pairs, LateGroupMode,
    testing::Values(
        LateCase{"FillThenLine", &VC::do_fill, &VC::do_line, VC::kLine, VC::kOutline,
                 VC::kFloodFill},
        LateCase{"FillThenBevel", &VC::do_fill, &VC::do_3d, VC::k3D, VC::kOutline, VC::kFloodFill},
        LateCase{"PaintThenLine", &VC::do_paint, &VC::do_line, VC::kLine, VC::kDraw, VC::kDraw},
        LateCase{"PaintThenEyedropper", &VC::do_paint, &VC::do_getcolor, VC::kEyedropper, VC::kDraw,
                 VC::kDraw},
        LateCase{"RubberThenOutline", &VC::do_rubber, &VC::do_outline, VC::kOutline, VC::kRubber,
                 VC::kRubber},
        LateCase{"RubberThenPalette", &VC::do_rubber, &VC::do_palette, VC::kColorPicker,
                 VC::kRubber, VC::kRubber}),
    CaseName());

// The same through the screen: the line button of a draw group that is still appearing.
using LateGroupModeOnScreen = ScreenTest;

TEST_F(LateGroupModeOnScreen, LineButtonTappedWhileTheDrawGroupAppears) {
    program.tapItem(1);
    // There must be no wait before this tap, since the group's late mode has to be still pending.
    // Once the group has fully appeared, the same tap keeps kLine, as the Line row of
    // OptionButtonCommands shows.
    program.tapButton(program.controller().icon_line);
    EXPECT_EQ(program.controller().paintMode, VC::kLine);
    program.wait(kAfterTransition);
    EXPECT_EQ(program.controller().paintMode, VC::kDraw);
}

// --- Option buttons: where each ends up ---

struct ButtonState {
    float alpha;
    ui::Point center;
    // Compares alpha and centre exactly, without tolerance, so a button that is still a little
    // short of its target counts as different. The array comparison in EyedropperKeepsGroup uses
    // it too.
    friend bool operator==(const ButtonState&, const ButtonState&) = default;
};

// A hidden button has both faded out and moved to one point shared by all eight. At start-up the
// buttons are opaque and share another point, so a button that was never hidden can be told from
// one that was.
const ButtonState kHidden{0, {160, 470}};
const ButtonState kAtStart{1, {186.5f, 496.5f}};

// In stacking order: icon_3d, icon_textur, icon_floodfill, icon_draw, icon_line, icon_outline,
// icon_erase, icon_erase_all.
using ButtonStates = std::array<ButtonState, 8>;
// The position in this array is the index used by withFill (0 to 2), withDraw (3 to 5) and
// withRubber (6 and 7). Reordering it without changing those helpers would compare buttons with
// each other's places.
const std::array<ButtonOf, 8> kButtons{&VC::icon_3d,    &VC::icon_textur,   &VC::icon_floodfill,
                                       &VC::icon_draw,  &VC::icon_line,     &VC::icon_outline,
                                       &VC::icon_erase, &VC::icon_erase_all};

// The fill and draw groups use the same three centres: bevel and outline at x 220, texture and
// line at 160, flood fill and draw at 100. The two rubber buttons stand between them at 140 and
// 200.
const ButtonState kBevelShown{1, {220, 400}};
const ButtonState kTextureShown{1, {160, 400}};
const ButtonState kFloodFillShown{1, {100, 400}};
const ButtonState kDrawShown{1, {100, 400}};
const ButtonState kLineShown{1, {160, 400}};
const ButtonState kOutlineShown{1, {220, 400}};
const ButtonState kEraseShown{1, {140, 400}};
const ButtonState kEraseAllShown{1, {200, 400}};

// The base for an expected state: all eight buttons alike. The with... helpers then overwrite the
// slots of one group, so calls can be nested, as in withFill(withDraw(allAt(kHidden))) for two
// open groups.
ButtonStates allAt(const ButtonState& state) {
    ButtonStates states;
    states.fill(state);
    return states;
}

// The array is taken by value, so the helper changes its own copy and returns it. The five slots
// outside the group keep what the base gave them.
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

// This group has two buttons, so six slots keep the state of the base.
ButtonStates withRubber(ButtonStates states) {
    states[6] = kEraseShown;
    states[7] = kEraseAllShown;
    return states;
}

// Has to stay in the same namespace as ButtonState: gtest's message streaming finds it there by
// argument-dependent lookup when buttonsAre reports a mismatch.
std::ostream& operator<<(std::ostream& out, const ButtonState& state) {
    return out << "alpha " << state.alpha << " at (" << state.center.x << ", " << state.center.y
               << ")";
}

// Checks each button twice, by its own alpha and centre and by what it presents on screen at this
// moment. The first are set to the end state at once, so during a fade they would already match
// while the screen does not. The first button that differs ends the check and is named in the
// message.
testing::AssertionResult buttonsAre(TestProgram& program, const ButtonStates& expected) {
    VC& vc = program.controller();
    // The time is read once, so the eight presentations belong to the same moment.
    const double now = program.application.now();
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const ui::Button* button = vc.*kButtons[i];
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

// The commands run in order with no wait between them, and the expected states hold once the
// transitions have ended. An empty list describes the untouched start-up layout.
struct EndStateCase {
    const char* name;
    std::vector<Command> commands;
    ButtonStates buttons;
};

using OptionEndStates = ScreenTestWithParam<EndStateCase>;

TEST_P(OptionEndStates, AfterTheTransitions) {
    const EndStateCase& c = GetParam();
    // Back-to-back calls mean that a later command can close a group that is still appearing. The
    // buttons must then end where the last command sends them, with no leftover from the
    // interrupted transition.
    for (const Command command : c.commands) {
        (program.controller().*command)();
    }
    program.wait(kAfterTransition);
    EXPECT_TRUE(buttonsAre(program, c.buttons));
}

// PaintThenFill and FillThenPaint differ on purpose. Paint hides all buttons before showing its
// group, so the fill group is gone afterwards; fill hides nothing, so slots 3 to 5 keep the draw
// group while 0 to 2 gain the fill group. With the palette open, fill shows no group and all eight
// end hidden.
INSTANTIATE_TEST_SUITE_P(
    Commands, OptionEndStates,
    testing::Values(
        EndStateCase{"StartUp", {}, allAt(kAtStart)},
        EndStateCase{"HideAtStart", {&VC::hideAllOptions}, allAt(kHidden)},
        EndStateCase{"HideTwice", {&VC::hideAllOptions, &VC::hideAllOptions}, allAt(kHidden)},
        EndStateCase{"Paint", {&VC::do_paint}, withDraw(allAt(kHidden))},
        EndStateCase{"Rubber", {&VC::do_rubber}, withRubber(allAt(kHidden))},
        EndStateCase{"HideThenShowRubber",
                     {&VC::hideAllOptions, &VC::showRubberOptions},
                     withRubber(allAt(kHidden))},
        // The fill item closes nothing: buttons never moved keep their start-up place.
        EndStateCase{"FillAtStart", {&VC::do_fill}, withFill(allAt(kAtStart))},
        EndStateCase{
            "PaintThenFill", {&VC::do_paint, &VC::do_fill}, withFill(withDraw(allAt(kHidden)))},
        EndStateCase{
            "RubberThenFill", {&VC::do_rubber, &VC::do_fill}, withFill(withRubber(allAt(kHidden)))},
        EndStateCase{
            "PaintThenRubber", {&VC::do_paint, &VC::do_rubber}, withRubber(allAt(kHidden))},
        EndStateCase{"FillThenPaint", {&VC::do_fill, &VC::do_paint}, withDraw(allAt(kHidden))},
        EndStateCase{
            "PaintThenEyedropper", {&VC::do_paint, &VC::do_getcolor}, withDraw(allAt(kHidden))},
        EndStateCase{"PaintThenLine", {&VC::do_paint, &VC::do_line}, allAt(kHidden)},
        EndStateCase{"PaintThenOutline", {&VC::do_paint, &VC::do_outline}, allAt(kHidden)},
        EndStateCase{"FillThenBevel", {&VC::do_fill, &VC::do_3d}, allAt(kHidden)},
        EndStateCase{"FillThenTexture", {&VC::do_fill, &VC::do_textur}, allAt(kHidden)},
        EndStateCase{"FillThenFloodFill", {&VC::do_fill, &VC::do_floodfill}, allAt(kHidden)},
        EndStateCase{"PaintThenPalette", {&VC::do_paint, &VC::do_palette}, allAt(kHidden)},
        EndStateCase{"PaintThenZoom11", {&VC::do_paint, &VC::do_zoom11}, allAt(kHidden)},
        EndStateCase{"PaintThenUndo", {&VC::do_paint, &VC::do_back}, allAt(kHidden)},
        EndStateCase{"PaletteThenFill", {&VC::do_palette, &VC::do_fill}, allAt(kHidden)}),
    CaseName());

// Both groups shown at the same three places: the draw buttons lie on top and take the tap.
using OptionStacking = ScreenTest;

// Opens the draw group first and the fill group second, so the order of opening would favour the
// fill buttons. The tap still has to reach the draw group.
TEST_F(OptionStacking, DrawGroupLiesOverTheFillGroup) {
    program.tapItem(1);
    program.wait(kAfterTransition);
    program.tapItem(3);
    program.wait(kAfterTransition);
    // Both groups must really be showing, or the tap below would say nothing about which one lies
    // on top.
    ASSERT_TRUE(buttonsAre(program, withFill(withDraw(allAt(kHidden)))));
    // The fill group appeared last and left kFloodFill, so kLine after the tap can only come from
    // the tap. If the texture button took it, the mode would be kTexture.
    ASSERT_EQ(program.controller().paintMode, VC::kFloodFill);

    program.tap({160, 400});  // icon_line over icon_textur
    EXPECT_EQ(program.controller().paintMode, VC::kLine);
    program.wait(kAfterTransition);
    EXPECT_TRUE(buttonsAre(program, allAt(kHidden)));
}

// --- Toolbar items and option buttons call their commands ---

struct ItemCase {
    const char* name;
    int item;
    int mode;
    int last;
    int modeLater;
};

using ToolbarItemModes = ScreenTestWithParam<ItemCase>;

// Goes through the screen and not through a member pointer, so it checks which command each
// toolbar item is connected to. The modes are then checked as for a direct call.
TEST_P(ToolbarItemModes, TapCallsTheItemsCommand) {
    const ItemCase& c = GetParam();
    // lastPaintMode is left at its start-up value. The rows that expect kDraw there are the items
    // that do not write the variable: fill, zoom and undo.
    program.controller().paintMode = VC::kOutline;
    program.tapItem(c.item);

    expectModes(program, c.mode, c.last, c.modeLater);
}

INSTANTIATE_TEST_SUITE_P(
    Items, ToolbarItemModes,
    testing::Values(ItemCase{"Brush", 1, VC::kDraw, VC::kOutline, VC::kDraw},
                    ItemCase{"Rubber", 2, VC::kRubber, VC::kOutline, VC::kRubber},
                    ItemCase{"Fill", 3, VC::kOutline, VC::kDraw, VC::kFloodFill},
                    ItemCase{"Zoom11", 4, VC::kOutline, VC::kDraw, VC::kOutline},
                    ItemCase{"Undo", 5, VC::kOutline, VC::kDraw, VC::kOutline},
                    ItemCase{"Eyedropper", 7, VC::kEyedropper, VC::kOutline, VC::kEyedropper},
                    ItemCase{"Palette", 8, VC::kColorPicker, VC::kOutline, VC::kColorPicker}),
    CaseName());

// One tap on one option button. The opening item selects the group that has to be on screen first,
// and the button is a member pointer because the controller does not exist yet when the table is
// built.
struct ButtonCase {
    const char* name;
    int openingItem;
    ButtonOf button;
    int mode;  // after the tap, and still after the transitions
    int last;
    bool asksQuestion;
};

using OptionButtonCommands = ScreenTestWithParam<ButtonCase>;

// The group has fully appeared (its mode is set) before the tap; every button closes all groups.
TEST_P(OptionButtonCommands, TapCallsTheButtonsCommand) {
    const ButtonCase& c = GetParam();
    VC& vc = program.controller();
    // Gives the opening item a known mode to remember: item 1 then leaves kDraw/kOutline and item
    // 2 leaves kRubber/kOutline.
    vc.paintMode = VC::kOutline;
    program.tapItem(c.openingItem);
    // Without this wait the group's late mode would arrive after the tap and overwrite the mode
    // that the button has just set.
    program.wait(kAfterTransition);

    program.tapButton(vc.*c.button);
    EXPECT_EQ(vc.paintMode, c.mode);
    EXPECT_EQ(vc.lastPaintMode, c.last);
    // Compares in both directions, so an alert shown by a button that should not ask fails the row
    // just as an absent question does.
    EXPECT_EQ(program.application.visibleAlert() != nullptr, c.asksQuestion);
    program.wait(kAfterTransition);
    EXPECT_EQ(vc.paintMode, c.mode);
    EXPECT_TRUE(buttonsAre(program, allAt(kHidden)));
}

// The Line row: item 1 gives kDraw/kOutline, then the button gives kLine/kDraw. The Draw button
// leaves kDraw/kOutline as it was. FloodFill ends with kFloodFill in both variables, because the
// group's appearance has already set that mode and the button then remembers it.
INSTANTIATE_TEST_SUITE_P(
    Buttons, OptionButtonCommands,
    testing::Values(
        // The draw and rubber buttons only close the groups: their mode was chosen already.
        ButtonCase{"Draw", 1, &VC::icon_draw, VC::kDraw, VC::kOutline, false},
        ButtonCase{"Line", 1, &VC::icon_line, VC::kLine, VC::kDraw, false},
        ButtonCase{"Outline", 1, &VC::icon_outline, VC::kOutline, VC::kDraw, false},
        ButtonCase{"Erase", 2, &VC::icon_erase, VC::kRubber, VC::kOutline, false},
        ButtonCase{"EraseAll", 2, &VC::icon_erase_all, VC::kRubber, VC::kOutline, true},
        ButtonCase{"Bevel", 3, &VC::icon_3d, VC::k3D, VC::kFloodFill, false},
        ButtonCase{"Texture", 3, &VC::icon_textur, VC::kTexture, VC::kFloodFill, false},
        ButtonCase{"FloodFill", 3, &VC::icon_floodfill, VC::kFloodFill, VC::kFloodFill, false}),
    CaseName());

// --- Commands that leave the option buttons alone ---

using EyedropperKeepsGroup = ScreenTestWithParam<int>;

// The expected state is recorded from the running program and not composed by the helpers, so one
// body serves all three groups, whatever places the buttons outside the group have.
TEST_P(EyedropperKeepsGroup, ItemClosesNoGroup) {
    const int openingItem = GetParam();
    program.tapItem(openingItem);
    program.wait(kAfterTransition);
    ButtonStates before;
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const ui::Button* button = program.controller().*kButtons[i];
        before[i] = {button->alpha(), button->center()};
    }
    // If no button were showing, "nothing changed" would hold trivially, so the test stops here in
    // that case.
    ASSERT_FALSE(before == allAt(kHidden));

    program.tapItem(7);
    program.wait(kAfterTransition);
    EXPECT_EQ(program.controller().paintMode, VC::kEyedropper);
    EXPECT_TRUE(buttonsAre(program, before));
}

INSTANTIATE_TEST_SUITE_P(Groups, EyedropperKeepsGroup, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // and they must differ within the suite.
                             return std::string(info.param == 1   ? "Draw"
                                                : info.param == 2 ? "Rubber"
                                                                  : "Fill");
                         });

// With the picker open the fill item only closes the option buttons.
using FillItemInPicker = ScreenTest;

TEST_F(FillItemInPicker, OnlyClosesTheOptionButtons) {
    VC& vc = program.controller();
    program.tapItem(8);
    program.wait(kAfterTransition);
    // Shows the draw buttons without running the paint command, so the picker stays open beneath
    // them. This gives the fill item something to close.
    vc.showDrawOptions();
    program.wait(kAfterTransition);
    vc.paintMode = VC::kColorPicker;  // the draw group's appearance set draw mode
    // A value that no step of this test would write by itself, so a change of lastPaintMode by the
    // fill item would show at the end.
    vc.lastPaintMode = VC::kTexture;
    ASSERT_TRUE(buttonsAre(program, withDraw(allAt(kHidden))));

    program.tapItem(3);
    EXPECT_EQ(vc.paintMode, VC::kColorPicker);
    program.wait(kAfterTransition);
    EXPECT_TRUE(buttonsAre(program, allAt(kHidden)));
    EXPECT_EQ(vc.paintMode, VC::kColorPicker);
    EXPECT_EQ(vc.lastPaintMode, VC::kTexture);
    // The fill item closes the option buttons but not the picker, which must still be fully
    // visible.
    EXPECT_EQ(vc.colorPicker->alpha(), 1.0f);
}

// --- The option buttons fade in and out ---

struct FadeCase {
    const char* name;
    std::vector<Command> before;  // run, then the transitions end
    Command command;
    ButtonOf button;
    // Also fixes the starting point: the button must present 1 - endAlpha before the command, so 0
    // for a group that appears and 1 for one that closes.
    float endAlpha;
};

using OptionFade = ScreenTestWithParam<FadeCase>;

// Follows one button of the group through its transition: the opposite alpha before, a value
// strictly between 0 and 1 halfway, and exactly the end value afterwards.
TEST_P(OptionFade, HalfwayTheButtonIsPartlyTransparent) {
    const FadeCase& c = GetParam();
    VC& vc = program.controller();
    for (const Command command : c.before) {
        (vc.*command)();
    }
    program.wait(kAfterTransition);
    const ui::Button* button = vc.*c.button;
    // A button already at its end value would have nothing to fade, so the run stops here unless
    // it starts from the opposite end.
    ASSERT_EQ(button->presentation(program.application.now()).alpha, 1.0f - c.endAlpha);

    (vc.*c.command)();
    EXPECT_EQ(button->alpha(), c.endAlpha);  // the end state is set at once
    // Half of the 0.25-second transition. The checks below ask only for a value between the ends,
    // so they do not depend on the shape of the fade.
    program.wait(0.125);
    const float halfway = button->presentation(program.application.now()).alpha;
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    // Brings the total to 0.275 seconds, just past the end of the transition.
    program.wait(0.15);
    EXPECT_EQ(button->presentation(program.application.now()).alpha, c.endAlpha);
}

// The rows where a group appears hide everything first, because at start-up the buttons are
// already opaque and there would be no fade from 0. The last row closes a group as a side effect
// of choosing a tool.
INSTANTIATE_TEST_SUITE_P(
    Transitions, OptionFade,
    testing::Values(
        FadeCase{"DrawGroupAppears", {&VC::hideAllOptions}, &VC::do_paint, &VC::icon_line, 1.0f},
        FadeCase{
            "RubberGroupAppears", {&VC::hideAllOptions}, &VC::do_rubber, &VC::icon_erase, 1.0f},
        FadeCase{"FillGroupAppears", {&VC::hideAllOptions}, &VC::do_fill, &VC::icon_3d, 1.0f},
        FadeCase{"DrawGroupCloses", {&VC::do_paint}, &VC::hideAllOptions, &VC::icon_draw, 0.0f},
        FadeCase{"FillGroupClosesByLine", {&VC::do_fill}, &VC::do_line, &VC::icon_floodfill, 0.0f}),
    CaseName());

// --- The modes around the colour picker and the one-shot tools ---

using PickerModes = ScreenTest;

// Picking a colour with the picker open happens in two stages: the touch-down takes the colour and
// returns to picker mode, and the lift then closes the picker and selects drawing.
TEST_F(PickerModes, EyedropperInPickerReturnsToThePickerUntilTheFingerLifts) {
    VC& vc = program.controller();
    program.tapItem(8);
    program.wait(kAfterTransition);
    program.tapItem(7);
    // The return to the picker depends on this remembered mode, so the test stops if the
    // eyedropper did not store it.
    ASSERT_EQ(vc.lastPaintMode, VC::kColorPicker);
    program.setCell(5, 5, kInk);

    program.down(1, {5.5f, 5.5f});  // on the open picker, which measures in screen points
    EXPECT_EQ(vc.currentColor, kInk);
    EXPECT_EQ(vc.paintMode, VC::kColorPicker);
    EXPECT_EQ(vc.colorPicker->alpha(), 1.0f);

    program.up(1);
    EXPECT_EQ(vc.paintMode, VC::kDraw);
    EXPECT_EQ(vc.colorPicker->alpha(), 0.0f);
}

// Counterpart of the test above: here the mode at the lift is kRubber and not kColorPicker, so the
// picker stays visible and the touch on the palette picks no colour.
TEST_F(PickerModes, CommandInPickerLeavesItOpenAndALiftDoesNotCloseIt) {
    VC& vc = program.controller();
    program.tapItem(8);
    program.wait(kAfterTransition);
    const ui::Color before = vc.currentColor;

    program.tapItem(2);
    EXPECT_EQ(vc.paintMode, VC::kRubber);
    EXPECT_EQ(vc.lastPaintMode, VC::kColorPicker);
    program.tap({160, 300});  // on the palette
    program.wait(kAfterTransition);

    EXPECT_EQ(vc.paintMode, VC::kRubber);
    EXPECT_EQ(vc.colorPicker->alpha(), 1.0f);
    EXPECT_EQ(vc.currentColor, before);
}

using OneShotTools = ScreenTest;

// After the second choice lastPaintMode is kEyedropper as well, so going back to the remembered
// mode after a pick lands on the eyedropper again.
TEST_F(OneShotTools, EyedropperChosenTwiceStaysOn) {
    VC& vc = program.controller();
    program.tapItem(7);
    program.tapItem(7);
    program.setCell(2, 2, kInk);
    // A second, different colour shows that the second tap really picks, and that currentColor is
    // not just left over from the first.
    program.setCell(4, 4, kPaper);

    program.tapCell(2, 2);
    EXPECT_EQ(vc.currentColor, kInk);
    EXPECT_EQ(vc.paintMode, VC::kEyedropper);
    program.tapCell(4, 4);
    EXPECT_EQ(vc.currentColor, kPaper);
    EXPECT_EQ(vc.paintMode, VC::kEyedropper);
    // Picking must only read the cells, so both keep the colours they were given.
    EXPECT_EQ(program.cell(2, 2), kInk);
    EXPECT_EQ(program.cell(4, 4), kPaper);
}

// The bevel counterpart: two calls leave k3D in both variables. The command is called directly,
// without opening the fill group, so no late kFloodFill can arrive between the taps.
TEST_F(OneShotTools, BevelChosenTwiceStaysOnAfterEachFill) {
    VC& vc = program.controller();
    paint(block({10, 10}, {13, 13}), kPaper);
    paint(block({20, 20}, {23, 23}), kInk);
    vc.do_3d();
    vc.do_3d();

    program.tapCell(11, 11);
    // The tap lands inside the block at (11, 11), but the check looks at its corner, a cell that
    // was not touched itself and changes only if the bevel reached the edge.
    EXPECT_NE(program.cell(10, 10), kPaper) << "no bevel";
    EXPECT_EQ(vc.paintMode, VC::k3D);
    program.tapCell(21, 21);
    EXPECT_NE(program.cell(20, 20), kInk) << "no bevel";
    EXPECT_EQ(vc.paintMode, VC::k3D);
}

}  // namespace
}  // namespace tool_modes

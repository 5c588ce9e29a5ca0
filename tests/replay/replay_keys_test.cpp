/*
 * Plays scripts through the replay and judges the files, exit status and messages they leave. One
 * table pairs a key with the tap that must match it: both are played from the same setup, in two
 * runs, and their outputs compared. A second table moves the view and reads it back from `state`,
 * whose numbers are compared as text. The single tests cover panning, refused key lines, the keys
 * that end a script and the return to the start screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/replay_script.h"
#include "tests/support/scratch_directory.h"

namespace {

// A key and the tap it stands for, from the same start: the screen in the middle of the
// transitions, at their end, and the state must be the same.
struct KeyCase {
    const char* name;
    // Put straight in front of the action, so a setup that is not empty has to end in a newline,
    // or its last line and the action would run together.
    const char* setup;
    const char* key;
    const char* tap;
};

const char* const kDrawRow = "item 1\nwait 0.3\n";
const char* const kFillRow = "item 3\nwait 0.3\n";
const char* const kQuestion = "tap 100 200\nitem 2\nwait 0.3\nbutton icon_erase_all\n";

const KeyCase kKeyCases[] = {
    {"Brush", "", "key b", "item 1"},
    {"Rubber", kDrawRow, "key e", "item 2"},
    {"Fill", kDrawRow, "key f", "item 3"},
    {"FillWithThePickerOpen", "item 8\nwait 0.3\n", "key f", "item 3"},
    {"OneToOne", "pinch 1 2\nitem 1\n", "key 1", "item 4"},
    {"Undo", "tap 100 200\ntap 110 210\n", "key ctrl+z", "item 5"},
    {"Eyedropper", kFillRow, "key i", "item 7"},
    {"Palette", kDrawRow, "key p", "item 8"},
    {"PaletteClosing", "item 2\nitem 8\nwait 0.3\n", "key p", "item 8"},
    {"Line", kDrawRow, "key l", "button icon_line"},
    {"Outline", kDrawRow, "key o", "button icon_outline"},
    {"Texture", kFillRow, "key t", "button icon_textur"},
    {"Bevel", kFillRow, "key d", "button icon_3d"},
    {"FloodFill", kFillRow, "key g", "button icon_floodfill"},
    {"Cancel", kQuestion, "key escape", "alert 0"},
    {"Yes", kQuestion, "key return", "alert 1"},
};

class ReplayKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(ReplayKeyTest, AKeyDoesWhatItsTapDoes) {
    const KeyCase& row = GetParam();
    ScratchDirectory folder;
    // Both runs share one folder, and the prefix keeps their files apart. The first shot comes 0.1
    // s after the action and the second at 0.7 s, so a change that ends right but moves
    // differently on the way still shows up.
    const auto play = [&](const std::string& action, const std::string& prefix) {
        const std::string script = std::string(row.setup) + action + "\nwait 0.1\nshot " +
                                   folder.file(prefix + "-middle.png") + "\nwait 0.6\nshot " +
                                   folder.file(prefix + "-end.png") + "\nstate " +
                                   folder.file(prefix + "-state.txt") + "\ncells " +
                                   folder.file(prefix + "-cells.txt") + "\n";
        const Outcome outcome = runScript(folder, script);
        EXPECT_EQ(outcome.status, 0) << outcome.stderrText;
    };
    play(row.key, "key");
    play(row.tap, "tap");
    for (const char* file : {"-middle.png", "-end.png", "-state.txt", "-cells.txt"}) {
        const std::string keyed = readFile(folder.file(std::string("key") + file));
        // Two empty texts would compare equal, so a run that wrote nothing has to fail here.
        EXPECT_FALSE(keyed.empty()) << file;
        // Comparing inside EXPECT_TRUE keeps the bytes of a PNG out of the failure message;
        // EXPECT_EQ would print them.
        EXPECT_TRUE(keyed == readFile(folder.file(std::string("tap") + file)))
            << file << " differs between '" << row.key << "' and '" << row.tap << "'";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, ReplayKeyTest, testing::ValuesIn(kKeyCases), CaseName());

TEST(ReplayKeysTest, ZoomAndPanKeysMoveTheViewAndAHeldFingerStopsThem) {
    ScratchDirectory folder;
    // From the start view, scale 7 and centre 160, 225, `+` gives 7 * 1.25 = 8.75, and an arrow
    // moves the centre by one scale: 160 + 8.75 = 168.75, 225 + 8.75 = 233.75. `-` goes back to 7
    // and leaves the centre, so `left` then gives 168.75 - 7 = 161.75.
    const Outcome outcome = runScript(
        folder, "key +\nkey right\nkey down\nstate " + folder.file("in.txt") +
                    "\nkey -\nkey left\nstate " + folder.file("back.txt") +
                    "\ndown 1 10 10\nkey +\nkey up\nup 1\nstate " + folder.file("held.txt") + "\n");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    const std::vector<std::string> in = readLines(folder.file("in.txt"));
    ASSERT_EQ(in.size(), 7u);
    EXPECT_EQ(in[3], "canvasScale 8.75");
    EXPECT_EQ(in[4], "canvasCenterX 168.75");
    EXPECT_EQ(in[5], "canvasCenterY 233.75");
    const std::vector<std::string> back = readLines(folder.file("back.txt"));
    ASSERT_EQ(back.size(), 7u);
    EXPECT_EQ(back[3], "canvasScale 7");
    EXPECT_EQ(back[4], "canvasCenterX 161.75");
    // With finger 1 down, `+` and `up` must change nothing: the state has to equal the one from
    // before the touch.
    EXPECT_EQ(readLines(folder.file("held.txt")), back);
}

TEST(ReplayKeysTest, AnUnknownKeyIsAMalformedLine) {
    ScratchDirectory folder;
    // A capital letter, a missing key and a second key are refused like an unknown name. The valid
    // `key b` ahead makes the refused line the second, as the message must say.
    for (const char* line : {"key ctrl+x+", "key Escape", "key", "key b c", "key f13"}) {
        const Outcome outcome = runScript(folder, std::string("key b\n") + line + "\n");
        EXPECT_EQ(outcome.status, 2) << line;
        EXPECT_NE(outcome.stderrText.find("script.txt:2: "), std::string::npos)
            << line << ": " << outcome.stderrText;
    }
    const Outcome unknown = runScript(folder, "key escpae\n");
    EXPECT_NE(unknown.stderrText.find("unknown key 'escpae'"), std::string::npos)
        << unknown.stderrText;
}

TEST(ReplayKeysTest, CtrlQAndCtrlWEndTheScriptAndCtrlSIsNoFileOfTheScripts) {
    ScratchDirectory folder;
    for (const char* quit : {"ctrl+q", "ctrl+w"}) {
        const std::string after = folder.file(std::string(quit) + ".txt");
        // The `state` line stands behind the quit key, so its file would exist had the script gone
        // on; no file together with status 0 means an orderly early end.
        const Outcome outcome = runScript(
            folder, std::string("key ctrl+s\nkey ctrl+e\nkey ") + quit + "\nstate " + after + "\n");
        EXPECT_EQ(outcome.status, 0) << outcome.stderrText;
        EXPECT_FALSE(exists(after)) << quit;
    }
}

// The view after the keys that zoom and the key that brings back the start, as `state` says it.
struct ViewCase {
    const char* name;
    std::string script;
    const char* options;  // the replay's pixels per point
    const char* scale;
    const char* centreX;
    const char* centreY;
};

std::string times(int count, const std::string& line) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += line;
    }
    return lines;
}

// A three-finger pan on the grey below the artwork, zoom keys and arrows: far from the start
// view, with nothing painted (a pinch's fingers would paint where they land).
const std::string kAway =
    "down 1 5 440\ndown 2 315 440\ndown 3 315 10\nmove 3 290 60\nup 3\nup 2\nup 1\n"
    "key +\nkey +\nkey +\nkey right\nkey down\n";

class ReplayViewTest : public testing::TestWithParam<ViewCase> {};

TEST_P(ReplayViewTest, TheStateShowsTheZoomAndTheCentre) {
    const ViewCase& c = GetParam();
    ScratchDirectory folder;
    const Outcome outcome =
        runScript(folder, c.script + "state " + folder.file("state.txt") + "\n", c.options);
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    const std::vector<std::string> state = readLines(folder.file("state.txt"));
    ASSERT_EQ(state.size(), 7u);
    EXPECT_EQ(state[3], std::string("canvasScale ") + c.scale);
    EXPECT_EQ(state[4], std::string("canvasCenterX ") + c.centreX);
    EXPECT_EQ(state[5], std::string("canvasCenterY ") + c.centreY);
}

// A step is a factor of 1.25. Nine steps out from 7 would give about 0.94, so forty are held at
// one pixel per cell, which is 1, 0.5 or a third of a point at scales 1 to 3. Nineteen steps in
// would give about 486, so a thousand are held at 480. Steps past a limit are not saved up: one
// `+` from 1 gives 1.25.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReplayViewTest,
    testing::Values(
        ViewCase{"StartViewAtOnceInTheModel", kAway + "key 0\n", "", "7", "160", "225"},
        ViewCase{"StartViewAfterItsMove", kAway + "key 0\nwait 0.6\n", "", "7", "160", "225"},
        ViewCase{"StartViewAfterOneToOne", "key 1\nwait 0.6\nkey 0\n", "", "7", "160", "225"},
        ViewCase{"FortyStepsOutStopAtOnePixelPerCell", times(40, "key -\n"), "", "1", "160", "225"},
        ViewCase{"AtScale2HalfAPoint", times(40, "key -\n"), "--scale 2", "0.5", "160", "225"},
        ViewCase{"AtScale3AThirdOfAPoint", times(40, "key -\n"), "--scale 3", "0.333333343", "160",
                 "225"},
        ViewCase{"AThousandStepsInStopAtTheScreensHeight", times(1000, "key +\n"), "", "480", "160",
                 "225"},
        ViewCase{"BackFromTheLimit", times(40, "key -\n") + "key +\n", "", "1.25", "160", "225"},
        ViewCase{"StartViewFromTheLimit", times(1000, "key +\n") + "key 0\n", "", "7", "160",
                 "225"}),
    CaseName());

// After 0 and its move the screen is the one the program starts with, pixel for pixel.
TEST(ReplayKeysTest, ZeroShowsTheStartScreenAgain) {
    ScratchDirectory folder;
    const Outcome outcome =
        runScript(folder, "shot " + folder.file("start.png") + "\n" + kAway +
                              "wait 0.3\nkey 0\nwait 0.6\nshot " + folder.file("again.png") + "\n");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    const std::string start = readFile(folder.file("start.png"));
    EXPECT_FALSE(start.empty());
    EXPECT_TRUE(start == readFile(folder.file("again.png")));
}

}  // namespace

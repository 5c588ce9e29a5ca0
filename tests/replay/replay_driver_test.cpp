/*
 * Runs replay scripts and checks the exit status, the exact error text and the files they leave
 * behind. Most tests hand a script to runScript() and compare its cell and state dumps with lines
 * built by the helpers at the top. Others work inside the test's own process: they call the driver
 * directly on a TestProgram, or pass replay::run() a stream and a Stage whose functions the test
 * supplies. Status 0 means the whole script ran, while the errors provoked here, such as a
 * malformed line, a button out of reach or an unreadable script, give status 2.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "backends/replay/driver.h"
#include "backends/replay/replay.h"
#include "platform/image.h"
#include "render/renderer.h"
#include "tests/support/painting_probe.h"
#include "tests/support/pixels.h"
#include "tests/support/replay_script.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_program.h"
#include "texts/texts.h"

namespace {

// Nine significant digits are enough to tell any two floats apart, so comparing the text compares
// the values exactly. Whole numbers come out bare: 7 gives "7", while 238 / 255 narrowed to float
// gives "0.933333337".
std::string formatFloat(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

std::string rgbLine(float r, float g, float b, float a) {
    return "rgb " + formatFloat(r) + " " + formatFloat(g) + " " + formatFloat(b) + " " +
           formatFloat(a);
}

std::vector<std::string> stateLines(int mode, int lastMode, const std::string& color, float scale,
                                    float x, float y, float pickerAlpha) {
    return {"paintMode " + std::to_string(mode),
            "lastPaintMode " + std::to_string(lastMode),
            "currentColor " + color,
            "canvasScale " + formatFloat(scale),
            "canvasCenterX " + formatFloat(x),
            "canvasCenterY " + formatFloat(y),
            "pickerAlpha " + formatFloat(pickerAlpha)};
}

// The colour a stroke has before any script picks another. The channels are divided as doubles and
// narrowed once; the last printed digit depends on this.
const std::string kStartColor =
    rgbLine(static_cast<float>(238 / 255.0), 0, static_cast<float>(22 / 255.0), 1);

TEST(ReplayDriverTest, EveryKindOfLineRunsAndTheDumpsHaveTheirFormats) {
    ScratchDirectory folder;
    const auto out = [&](const char* name) { return folder.file(name); };
    // The comments' cells follow from the start view, where a cell is 7 points wide and the middle
    // of the 40 x 60 cells lies at (160, 225). The artwork's corner is thus at (160 - 20 x 7, 225
    // - 30 x 7) = (20, 15), and point (100, 200) falls in column 80 / 7 = 11 and row 185 / 7 = 26,
    // both rounded down.
    const std::string script =
        "# every command once\n"
        "\n"
        "down 1 100 200   # cell (11, 26)\n"
        "move 1 107 200   # cell (12, 26)\n"
        "up 1\n"
        "cells " +
        out("cells1.txt") +
        "\n"
        "item 8\n"
        "tap 45 275\n"
        "wait 0.25\n"
        "state " +
        out("state1.txt") +
        "\n"
        "pinch 1 1.2 1.5\n"
        "state " +
        out("state2.txt") +
        "\n"
        "item 4\n"
        "wait 0.5\n"
        "state " +
        out("state3.txt") +
        "\n"
        "item 2\n"
        "wait 0.25\n"
        "button icon_erase_all\n"
        "alert 1\n"
        "state " +
        out("state4.txt") +
        "\n"
        "cells " +
        out("cells2.txt") +
        "\n"
        "down 2 160 225\n"
        "cancel 2\n"
        "    \n"
        "shot " +
        out("shot.png") + "\n";
    const Outcome outcome = runScript(folder, script);
    ASSERT_TRUE(outcome.exited);
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    EXPECT_EQ(outcome.stderrText, "");

    const std::vector<std::string> cells = readLines(out("cells1.txt"));
    // 40 columns by 60 rows, one line each. The size is asserted before the loop because a short
    // file would make the comparison meaningless.
    ASSERT_EQ(cells.size(), 2400u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Cells are stored row by row, so a cell's index is its column plus 40 times its row.
        const bool painted = i == 11 + 26 * 40 || i == 12 + 26 * 40;
        ASSERT_EQ(cells[i], painted ? kStartColor : "grey 0 0") << "cell " << i;
    }

    const std::string picked =
        rgbLine(static_cast<float>(241 / 255.0), static_cast<float>(178 / 255.0),
                static_cast<float>(2 / 255.0), 1);
    EXPECT_EQ(readLines(out("state1.txt")), stateLines(0, 0, picked, 7, 160, 225, 0));

    // The pinch's factors are 1, 1 + (1.2 - 1) and 1 + (1.5 - 1.2), each narrowed to float.
    float zoom = 7;
    double lastScale = 1.0;
    for (const float s : {1.0f, 1.2f, 1.5f}) {
        // Each step adds the difference from the last scale to 1 instead of taking the ratio of
        // the two: the factors are 1, 1.2 and 1.3, and the zoom ends near 7 x 1.2 x 1.3 = 10.92,
        // not 7 x 1.5 = 10.5. The subtraction is done in double and the product in float, since
        // the dump shows differences in the last digit.
        zoom *= static_cast<float>(1.0 - (lastScale - static_cast<double>(s)));
        lastScale = s;
    }
    EXPECT_EQ(readLines(out("state2.txt")), stateLines(0, 0, picked, zoom, 160, 225, 0));
    EXPECT_EQ(readLines(out("state3.txt")), stateLines(0, 0, picked, 1, 160, 225, 0));
    // Erasing with the answer 1 brings back the start zoom of 7 but keeps the picked colour.
    EXPECT_EQ(readLines(out("state4.txt")), stateLines(0, 0, picked, 7, 160, 225, 0));
    // The touch of finger 2 comes after this dump, so these cells show the erasing alone.
    EXPECT_EQ(readLines(out("cells2.txt")), std::vector<std::string>(2400, "grey 0 0"));
    EXPECT_EQ(pngSize(out("shot.png")), (std::pair<unsigned, unsigned>{320, 480}));
}

TEST(ReplayDriverTest, TheScaleOptionSizesTheShot) {
    ScratchDirectory folder;
    const Outcome outcome = runScript(folder, "shot " + folder.file("big.png") + "\n", "--scale 2");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    EXPECT_EQ(pngSize(folder.file("big.png")), (std::pair<unsigned, unsigned>{640, 960}));
}

TEST(ReplayDriverTest, ABadLineStopsTheScriptWithStatus2AndItsLineNumber) {
    const std::vector<std::string> plainStart = {"# a comment", "", "tap 10 10"};
    // Puts the question on the screen first, so that "alert 2" and "alert -1" are refused for
    // their number and not because no question is open.
    const std::vector<std::string> alertShown = {"item 2", "wait 0.25", "button icon_erase_all"};
    struct Case {
        std::vector<std::string> before;
        std::string bad;
    };
    const Case cases[] = {
        {plainStart, "frobnicate 1 2"},
        {plainStart, "DOWN 1 2 3"},
        {plainStart, "down 1 2"},
        {plainStart, "down 1 2 3 4"},
        {plainStart, "down 1 x 3"},
        {plainStart, "move one 2 3"},
        {plainStart, "move 1.5 2 3"},
        {plainStart, "up"},
        {plainStart, "cancel"},
        {plainStart, "tap 10"},
        {plainStart, "tap 1e 5"},
        {plainStart, "tap 10 10px"},
        {plainStart, "wait"},
        {plainStart, "wait -1"},
        {plainStart, "wait abc"},
        {plainStart, "wait nan"},
        {plainStart, "pinch"},
        {plainStart, "pinch 1 x"},
        {plainStart, "item"},
        {plainStart, "item 6"},
        {plainStart, "item 0"},
        {plainStart, "item 9"},
        {plainStart, "item two"},
        {plainStart, "item 99999999999999999999"},
        {plainStart, "button"},
        {plainStart, "button icon_nope"},
        {plainStart, "button icon_erase_all"},  // hidden until the rubber shows its options
        {plainStart, "alert 0"},
        {plainStart, "alert 1"},
        {alertShown, "alert 2"},
        {alertShown, "alert -1"},
        {plainStart, "shot"},
        {plainStart, "shot /nonexistent-folder/x.png"},
        {plainStart, "cells /nonexistent-folder/x.txt"},
        {plainStart, "state /nonexistent-folder/x.txt"},
        {plainStart, "save"},
        {plainStart, "save x.png 8 8"},
        {plainStart, "save x.png 0"},
        {plainStart, "save x.png 65"},
        {plainStart, "save x.png two"},
        {plainStart, "open"},
        {plainStart, "open a.png b.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        ScratchDirectory folder;
        std::string script;
        for (const std::string& line : c.before) {
            script += line + "\n";
        }
        script += c.bad + "\n";
        // A good line after the bad one: its file must not appear, which shows that the script
        // stopped.
        script += "state " + folder.file("after.txt") + "\n";
        const Outcome outcome = runScript(folder, script);
        ASSERT_TRUE(outcome.exited) << "crashed";
        EXPECT_EQ(outcome.status, 2);
        const std::string where =
            folder.file("script.txt") + ":" + std::to_string(c.before.size() + 1) + ": ";
        // rfind with position 0 can match only at the very start, so this checks that the error
        // text begins with the file and line number.
        EXPECT_EQ(outcome.stderrText.rfind(where, 0), 0u) << outcome.stderrText;
        // The text must be longer than the prefix and a line break together, so there is at least
        // one character of message.
        EXPECT_GT(outcome.stderrText.size(), where.size() + 1) << "no message";
        EXPECT_FALSE(exists(folder.file("after.txt"))) << "went on after the bad line";
    }
}

TEST(ReplayDriverTest, AHiddenButtonIsAnErrorThatNamesIt) {
    ScratchDirectory folder;
    // Item 2 brings its option buttons into view and item 1 puts them away again. The error has to
    // speak of a hidden button, a different message from the one for a button off the screen.
    const Outcome outcome = runScript(folder, "item 2\nwait 0.25\nitem 1\nbutton icon_erase\n");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.stderrText,
              folder.file("script.txt") + ":4: the button 'icon_erase' is hidden\n");
}

// A person taps only what they see: at start the option buttons wait below the screen, and a
// button under the toolbar or under another button is out of reach as well. The script stops at
// the line; the tap never lands on what lies there.
TEST(ReplayDriverTest, AButtonOffTheScreenIsAnErrorThatNamesIt) {
    // At the start all three wait at the same point, (186.5, 496.5), which is below the screen's
    // 480 points.
    for (const char* name : {"icon_line", "icon_erase_all", "icon_3d"}) {
        SCOPED_TRACE(name);
        ScratchDirectory folder;
        const Outcome outcome = runScript(
            folder, std::string("button ") + name + "\nstate " + folder.file("after.txt") + "\n");
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.stderrText, folder.file("script.txt") + ":1: " +
                                          texts::buttonOffScreen(name, "(186.5, 496.5)") + "\n");
        EXPECT_FALSE(exists(folder.file("after.txt")));
    }
}

TEST(ReplayDriverTest, AButtonUnderTheToolbarOrAnotherButtonIsOutOfReach) {
    struct Case {
        const char* name;
        const char* button;
        ui::Point centre;
        const char* over;  // another button moved over it, or null
        std::string message;
    };
    // The table covers the borders too. The toolbar's top edge at y = 450 already counts as
    // covered, and x = 320 is already off a screen 320 points wide, whose last column starts at
    // 319.
    const Case cases[] = {
        {"under the toolbar",
         "icon_line",
         {160, 465},
         nullptr,
         texts::buttonCovered("icon_line", texts::kTheToolbar, "(160, 465)")},
        {"on the toolbar's top edge",
         "icon_line",
         {30, 450},
         nullptr,
         texts::buttonCovered("icon_line", texts::kTheToolbar, "(30, 450)")},
        {"under a button made after it",
         "icon_3d",
         {100, 300},
         "icon_line",
         texts::buttonCovered("icon_3d", "'icon_line'", "(100, 300)")},
        {"right of the screen",
         "icon_outline",
         {320, 200},
         nullptr,
         texts::buttonOffScreen("icon_outline", "(320, 200)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram program;
        painting::PaintingScreenProbe probe(program.screen());
        probe.optionButton(c.button).setCenter(c.centre);
        if (c.over != nullptr) {
            // Both buttons now have the same centre, and the one made later lies on top.
            probe.optionButton(c.over).setCenter(c.centre);
        }
        const std::span<const ui::Color> cells = program.artwork().cells();
        // A copy, because cells() returns a view of the live artwork, and comparing that with
        // itself would hide a change.
        const std::vector<ui::Color> before(cells.begin(), cells.end());
        try {
            program.driver().tapButton(c.button);
            // Reached only if tapButton() returns without throwing, which would mean that the tap
            // went out.
            ADD_FAILURE() << "tapped";
        } catch (const replay::Error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        // The refused tap must not have landed on anything else: the tool, the cells and the
        // absence of a question are all as before.
        EXPECT_EQ(program.screen().tool(), painting::Tool::draw);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), program.artwork().cells().begin()));
        EXPECT_EQ(program.application.visibleAlert(), nullptr);
    }
    // Where nothing lies over it, the same button is tapped.
    TestProgram program;
    painting::PaintingScreenProbe(program.screen()).optionButton("icon_line").setCenter({160, 300});
    program.driver().tapButton("icon_line");
    program.wait(0.3);
    EXPECT_EQ(program.screen().tool(), painting::Tool::line);
}

// Every finger on the screen counts in an event: a third finger pans while two pinch or rest on
// the toolbar; and a pinch through positions that are not numbers zooms only where they are.
TEST(ReplayDriverTest, FingersOnTheScreenPanPinchAndIgnoreBrokenPositions) {
    // The zoom after a pinch of two fingers 100 points apart moving to 110, then 120 points.
    const float pinched =
        7.0f * 1.1f * static_cast<float>(1.0 - (static_cast<double>(1.1f) - 1.2f));
    // Each script's end state is worked out by hand. In the first case the zoom is 7 x 1.1 x 1.1,
    // about 8.47, because the second factor is 1 + (1.2 - 1.1). The centre has shifted by the
    // third finger's whole way from (315, 10) to (300, 52): 160 - 15 = 145 and 225 + 42 = 267. The
    // third case reaches 10.5 because only the step from 1 to 1.5 counts, 7 x 1.5.
    const struct {
        const char* name;
        std::string script;
        float scale;
        float x;
        float y;
        std::vector<std::size_t> painted;  // cell indices
    } cases[] = {
        {"a third finger during a pinch",
         "down 1 5 440\ndown 2 105 440\nmove 2 115 440\n"       // the pinch begins, on the grey
         "down 3 315 10\nmove 3 305 30\nmove 3 300 52\nup 3\n"  // the third finger pans
         "move 2 125 440\nup 1\nup 2\n",  // back at two fingers the pinch goes on
         pinched,
         145,
         267,
         {}},
        {"two fingers on the toolbar",
         "down 1 220 465\ndown 2 230 470\n"                     // the toolbar's flexible space
         "down 3 160 225\nmove 3 167 225\nup 3\nup 2\nup 1\n",  // one point of the artwork
         7,
         161,
         225,
         {}},
        // A pinch's first finger lands on cell (12, 32) and paints it before the pinch begins.
        {"pinches through broken positions",
         "pinch nan 1\npinch 1 nan\npinch 1 inf 1.5\n",
         10.5f,
         160,
         225,
         {12 + 32 * 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory folder;
        const Outcome outcome = runScript(folder, c.script + "state " + folder.file("state.txt") +
                                                      "\ncells " + folder.file("cells.txt") + "\n");
        ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
        EXPECT_EQ(readLines(folder.file("state.txt")),
                  stateLines(0, 0, kStartColor, c.scale, c.x, c.y, 0));
        // Starting from an empty artwork and filling in only the listed cells also catches strokes
        // that a pan or a pinch should not have left.
        std::vector<std::string> cells(2400, "grey 0 0");
        for (const std::size_t index : c.painted) {
            cells[index] = kStartColor;
        }
        EXPECT_EQ(readLines(folder.file("cells.txt")), cells);
    }
}

// "Ja" while the 1:1 transition still runs: the shot right after shows the start view, the
// artwork's edges at points 20 and 300 across.
TEST(ReplayDriverTest, YesDuringOneToOneShowsTheStartViewInTheNextShot) {
    ScratchDirectory folder;
    // There is no wait between the answer and the shot, so a transition still running would show
    // in the picture.
    const Outcome outcome = runScript(
        folder, "item 4\nwait 0.1\nitem 2\nbutton icon_erase_all\nalert 1\nshot " +
                    folder.file("shot.png") + "\nstate " + folder.file("state.txt") + "\n");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    EXPECT_EQ(readLines(folder.file("state.txt")), stateLines(0, 0, kStartColor, 7, 160, 225, 0));
    // The library is kept in a local variable because `shot` is only a reference to the picture
    // obtained from it.
    ui::ImageLibrary pictures(folder.path());
    const ui::Image& shot = *pictures.imageNamed("shot.png");
    ASSERT_EQ(pictures.error(), "");
    const Pixel grey{128, 128, 128, 255};
    const Pixel canvas{85, 85, 85, 255};
    // Each edge is checked from both sides. With 7 points to a cell the artwork spans 160 - 140 =
    // 20 to 160 + 140 = 300 across and begins at 225 - 210 = 15 down, so pixel 19 is still
    // surroundings and pixel 20 already canvas.
    EXPECT_EQ(pixelAt(shot, 19, 100), grey);
    EXPECT_EQ(pixelAt(shot, 20, 100), canvas);
    EXPECT_EQ(pixelAt(shot, 30, 100), canvas);
    EXPECT_EQ(pixelAt(shot, 299, 100), canvas);
    EXPECT_EQ(pixelAt(shot, 300, 100), grey);
    EXPECT_EQ(pixelAt(shot, 100, 14), grey);
    EXPECT_EQ(pixelAt(shot, 100, 15), canvas);
}

TEST(ReplayDriverTest, TapsNeverTakeTheFingerOfAScriptsTouch) {
    // The highest and lowest finger ids a script may name stay down across taps.
    for (const char* id : {"1000000", "-1000000", "0"}) {
        SCOPED_TRACE(id);
        ScratchDirectory folder;
        const std::string finger = id;
        // The taps come between the held finger's down and move. If a tap used the same finger id,
        // its lifting would end the held touch and the move could no longer paint cell (12, 26).
        // The taps fall on an empty part of the toolbar, so they leave no paint of their own.
        const std::string script = "down " + finger +
                                   " 100 200\n"     // cell (11, 26)
                                   "tap 220 465\n"  // the toolbar's flexible space
                                   "tap 221 466\n"
                                   "move " +
                                   finger +
                                   " 107 200\n"  // cell (12, 26)
                                   "up " +
                                   finger +
                                   "\n"
                                   "cells " +
                                   folder.file("cells.txt") + "\n";
        const Outcome outcome = runScript(folder, script);
        ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
        const std::vector<std::string> cells = readLines(folder.file("cells.txt"));
        ASSERT_EQ(cells.size(), 2400u);
        EXPECT_EQ(cells[11 + 26 * 40], kStartColor);
        EXPECT_EQ(cells[12 + 26 * 40], kStartColor);
    }
}

TEST(ReplayDriverTest, AScriptThatCannotBeReadIsAnError) {
    ScratchDirectory folder;
    // A file that is not there, a folder, and a file whose first read fails.
    for (const std::string& script :
         {folder.file("no-such-script.txt"), folder.path(), std::string("/proc/self/mem")}) {
        SCOPED_TRACE(script);
        // The command line is built here because runScript() writes its script into the folder
        // first, whereas these paths must be passed on as they are. Quotes keep paths with spaces
        // whole, and the error output goes to a file the test can read.
        const std::string command = std::string("'") + VORLANE_BINARY_DIR + "/vorlane' --replay '" +
                                    script + "' 2>'" + folder.file("stderr.txt") + "'";
        // std::system() returns a wait status, not the exit code. WEXITSTATUS has a meaning only
        // once WIFEXITED is known to hold.
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 2);
        EXPECT_NE(readFile(folder.file("stderr.txt")).find(script), std::string::npos)
            << readFile(folder.file("stderr.txt"));
    }
}

// Gives its text, then fails as a disk does midway through a file.
class FailingBuffer : public std::streambuf {
public:
    // The stream reads straight from m_text, so the pointers are set after the text has been moved
    // into the member, and the member must not change afterwards.
    explicit FailingBuffer(std::string text) : m_text(std::move(text)) {
        setg(m_text.data(), m_text.data(), m_text.data() + m_text.size());
    }

protected:
    // Called when the text is used up. The istream catches the exception and sets its bad bit,
    // which lets a reader tell a failed read from the ordinary end of a file.
    int_type underflow() override { throw std::ios_base::failure("read error"); }

private:
    std::string m_text;
};

TEST(ReplayDriverTest, AReadErrorMidwayStopsTheScriptAtTheLineItCouldNotRead) {
    struct Case {
        std::string text;
        std::string errors;
    };
    const Case cases[] = {
        {"item 8\nwait 0.25\n", "midway.txt:3: cannot read the script here\n"},
        {"item 8\nwait 0.2", "midway.txt:2: cannot read the script here\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestProgram program;
        const render::Renderer renderer;
        // An empty Program is enough, because these scripts neither dump nor save nor open
        // anything.
        const replay::Program nothing;
        const replay::Stage stage{program.clock, program.host(), renderer, nothing};
        FailingBuffer buffer(c.text);
        std::istream script(&buffer);
        std::ostringstream errors;
        EXPECT_EQ(replay::run(script, "midway.txt", stage, errors), 2);
        EXPECT_EQ(errors.str(), c.errors);
        // The lines read before the error ran: the colour picker is open.
        EXPECT_EQ(program.screen().tool(), painting::Tool::colorPicker);
    }
}

TEST(ReplayDriverTest, ShotsDumpsAndDocumentsGoWhereTheStageKeepsThem) {
    TestProgram program;
    const render::Renderer renderer;
    std::vector<std::string> opened;
    // The functions are given by position: the cell dump, the state dump, the document's bytes at
    // a scale, and the opening of a document. The third returns as many bytes as the scale, so
    // "save d 3" can be recognised by its three sevens.
    const replay::Program dumps{
        [](std::ostream& out) { out << "cells\n"; },
        [](std::ostream& out) { out << "state\n"; },
        [](int scale) { return std::vector<std::uint8_t>(static_cast<std::size_t>(scale), 7); },
        [&](std::span<const std::uint8_t> bytes, const std::string& name, std::string&) {
            opened.push_back(name + ":" + std::to_string(bytes.size()));
            return true;
        },
    };
    replay::Stage stage{program.clock, program.host(), renderer, dumps};
    std::map<std::string, std::vector<std::uint8_t>> files;
    // Stands in for the disk: files are kept in the map by name, and the name "refused" is
    // reported as a failed write.
    stage.write = [&](const std::string& path, std::span<const std::uint8_t> bytes) {
        files[path].assign(bytes.begin(), bytes.end());
        return path != "refused";
    };
    // A name that was not written before gives no bytes and a reason, which must turn up in the
    // script's error text.
    stage.read = [&](const std::string& path,
                     std::string& error) -> std::optional<std::vector<std::uint8_t>> {
        if (files.count(path) == 0) {
            error = "not kept";
            return std::nullopt;
        }
        return files[path];
    };
    std::istringstream script(
        "cells a\nstate b\nshot c\nsave d 3\nopen d\nopen e\ncells refused\ntap 1 1\n");
    std::ostringstream errors;
    EXPECT_EQ(replay::run(script, "s", stage, errors), 2);
    EXPECT_EQ(errors.str(), "s:6: cannot open e: not kept\ns:7: cannot write refused\n");
    EXPECT_EQ(files["a"].size(), 6u);
    EXPECT_EQ(files["b"].size(), 6u);
    // The shot: a PNG of 320 x 480 pixels (the width and height words of its header).
    const std::vector<std::uint8_t>& shot = files["c"];
    // Makes sure there is a complete header before its bytes are picked out below.
    ASSERT_GT(shot.size(), 24u);
    EXPECT_EQ(std::string(shot.begin(), shot.begin() + 8), "\x89PNG\r\n\x1a\n");
    // Both words have the highest byte first: 1 x 256 + 64 = 320 and 1 x 256 + 224 = 480.
    EXPECT_EQ(std::vector<std::uint8_t>(shot.begin() + 16, shot.begin() + 24),
              (std::vector<std::uint8_t>{0, 0, 1, 64, 0, 0, 1, 224}));
    EXPECT_EQ(files["d"], std::vector<std::uint8_t>(3, 7));
    EXPECT_EQ(opened, std::vector<std::string>{"d:3"});
}

TEST(ReplayDriverTest, StrangeButWellFormedInputRunsToTheEnd) {
    ScratchDirectory folder;
    // Each line is well formed, however odd its numbers: positions that are not finite, fingers
    // that were never put down, one finger put down twice, the lowest and highest ids. The erasing
    // at the end brings the view back to a known state whatever the gestures before it did.
    const std::string script =
        "down 1 nan nan\n"
        "move 1 inf -inf\n"
        "up 1\n"
        "tap 1e30 -1e30\n"
        "tap -0.5 -0.5\n"
        "move 77 1 1\n"
        "up 77\n"
        "cancel 77\n"
        "down 5 100 200\n"
        "down 5 110 200\n"  // the same finger twice
        "up 5\n"
        "down -1000000 5 5\n"
        "down 1000000 6 6\n"
        "tap 300 300\n"
        "up -1000000\n"
        "up 1000000\n"
        "wait 0\n"
        "pinch 1\n"
        "pinch 0\n"
        "shot " +
        folder.file("zero.png") +
        "\n"
        "tap 160 225\n"
        "pinch nan 1\n"
        "pinch inf\n"
        "pinch 1e38 1e-38\n"
        "shot " +
        folder.file("broken.png") +
        "\n"
        "down 1 5 440\n"
        "down 2 315 440\n"
        "down 3 315 10\n"
        "move 3 inf nan\n"
        "move 3 1e30 1e30\n"
        "up 1\n"
        "up 2\n"
        "up 3\n"
        "item 8\n"
        "down 9 45 275\n"
        "move 9 nan 300\n"
        "move 9 -1e30 1e30\n"
        "up 9\n"
        "item 2\n"
        "wait 0.25\n"
        "button icon_erase_all\n"
        "alert 1\n"
        "state " +
        folder.file("state.txt") + "\n";
    const Outcome outcome = runScript(folder, script);
    ASSERT_TRUE(outcome.exited) << "crashed";
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    // Only the mode, the zoom and the centre are compared, the centre and zoom being those of the
    // start view. The colour is left out, since the script also touches the colour picker.
    const std::vector<std::string> state = readLines(folder.file("state.txt"));
    ASSERT_EQ(state.size(), 7u);
    EXPECT_EQ(state[0], "paintMode 0");
    EXPECT_EQ(state[3], "canvasScale 7");
    EXPECT_EQ(state[4], "canvasCenterX 160");
    EXPECT_EQ(state[5], "canvasCenterY 225");
    // This shot was taken right after the pinches with infinite and extreme scales, so a picture
    // of the right size shows that drawing coped with them.
    EXPECT_EQ(pngSize(folder.file("broken.png")), (std::pair<unsigned, unsigned>{320, 480}));
}

// The README's picture is what its committed script draws today.
TEST(ReplayDriverTest, TheReadmePictureIsWhatItsScriptDraws) {
    ScratchDirectory folder;
    // The script names its picture relative to the working directory. Running it in the scratch
    // folder, with a docs folder made there, keeps it from writing over the committed picture it
    // is compared with.
    const std::string command = "cd '" + folder.path() + "' && mkdir docs && '" +
                                VORLANE_BINARY_DIR + "/vorlane' --replay '" + VORLANE_SOURCE_DIR +
                                "/tools/readme_screen.replay' --scale 2 2>stderr.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << readFile(folder.file("stderr.txt"));
    const std::string drawn = readFile(folder.file("docs/screen.png"));
    EXPECT_EQ(pngSize(folder.file("docs/screen.png")), (std::pair<unsigned, unsigned>{640, 960}));
    // The files are compared byte for byte. EXPECT_TRUE on the comparison, instead of EXPECT_EQ,
    // keeps a mismatch from printing two whole PNG files.
    EXPECT_TRUE(drawn == readFile(VORLANE_SOURCE_DIR "/docs/screen.png"))
        << "docs/screen.png is out of date: run tools/make_readme_picture.sh";
}

}  // namespace

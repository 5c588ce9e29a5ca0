/*
 * Checks undo by copying the colours of all cells, changing the artwork through the screen,
 * tapping the undo item and comparing cell by cell. The controller's back vector holds the single
 * snapshot: it is empty at start-up, is replaced by certain touch-downs and survives an undo.
 * Several tests therefore look at back itself as well as at the restored cells. Cells set directly
 * by a test bypass the snapshot, which lets a test tell an old snapshot from a new one.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_program.h"

// The one-level undo: which touches replace the snapshot, and what the undo item brings back.
// Every step goes through the screen: strokes, taps, toolbar items and option buttons.
namespace undo_snapshot {
namespace {

using VC = vorlaneViewController;

// Used to turn a cell's index into its place for messages: index 83 is column 83 % 40 = 3, row 83
// / 40 = 2.
constexpr int kColumns = 40;
constexpr double kAfterTransition = 0.3;
constexpr int kUndoItem = 5;

const ui::Color kPaper = ui::Color::rgb(0.125f, 0.625f, 0.375f, 1.0f);
const ui::Color kInk = ui::Color::rgb(0.25f, 0.5f, 0.75f, 1.0f);
// The colour that strokes leave when a test has chosen none. It is compared with ==, so a rounded
// decimal in place of the quotients would not match.
const ui::Color kStartColor = ui::Color::rgb(238.0f / 255.0f, 0.0f, 22.0f / 255.0f, 1.0f);

// Puts the kind in front of the components, because a black stored as grey and one stored as RGB
// would otherwise be hard to tell apart in a failure message.
std::string describe(const ui::Color& color) {
    std::string text = color.kind() == ui::Color::Kind::grey ? "grey(" : "rgb(";
    for (const float component : color.components()) {
        text += std::to_string(component) + " ";
    }
    return text + ")";
}

// Names the first cell that differs, with both colours.
testing::AssertionResult sameArtwork(const std::vector<ui::Color>& actual,
                                     const std::vector<ui::Color>& expected) {
    // Must come before the loop, which indexes both vectors by the size of the first. It also
    // gives a clear message when the snapshot is still empty.
    if (actual.size() != expected.size()) {
        return testing::AssertionFailure()
               << actual.size() << " cells, expected " << expected.size();
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (!(actual[i] == expected[i])) {
            return testing::AssertionFailure()
                   << "cell (" << i % kColumns << ", " << i / kColumns << ") is "
                   << describe(actual[i]) << ", expected " << describe(expected[i]);
        }
    }
    return testing::AssertionSuccess();
}

class UndoSnapshotTest : public testing::Test {
protected:
    VC& vc() { return program.controller(); }

    // Returns copies of the colours in the order of the controller's cells, so a saved artwork
    // stays as it was while the test goes on painting.
    std::vector<ui::Color> artwork() {
        std::vector<ui::Color> colors;
        for (const ui::ImageView* cell : vc().pixel) {
            colors.push_back(cell->backgroundColor());
        }
        return colors;
    }

    // A stroke through the given cells, one finger.
    void stroke(const std::vector<std::pair<int, int>>& cells) {
        // Needs at least one cell, since front() on an empty list is undefined. A single cell
        // makes a plain tap; further ones are visited by jumps, and the program has to fill the
        // cells in between.
        program.down(1, program.cellOnScreen(cells.front().first, cells.front().second));
        for (std::size_t i = 1; i < cells.size(); ++i) {
            program.move(1, program.cellOnScreen(cells[i].first, cells[i].second));
        }
        program.up(1);
    }

    void undo() { program.tapItem(kUndoItem); }

    void chooseLineMode() {
        program.tapItem(1);
        // The draw group sets kDraw when it has appeared. Tapping the line button earlier would
        // let that late mode overwrite kLine.
        program.wait(kAfterTransition);
        program.tapButton(vc().icon_line);
        ASSERT_EQ(vc().paintMode, VC::kLine);
    }

    // Cells laid out directly, as if painted long ago: grey and RGB colours side by side.
    void layOutArtwork() {
        // Black and white-like tones appear in both kinds, so an undo that converted one kind into
        // the other can be noticed. Setting cells this way takes no snapshot.
        program.setCell(3, 3, ui::Color::blackColor());
        program.setCell(4, 3, ui::Color::rgb(0, 0, 0, 1));
        program.setCell(5, 3, kPaper);
        program.setCell(6, 3, ui::Color::grayColor());
        program.setCell(7, 3, ui::Color::rgb(1, 1, 1, 1));
    }

    // Hidden means alpha 0 and the common resting point (160, 470), both compared exactly. It
    // reads the buttons' own values, not what is on screen during a transition.
    testing::AssertionResult allOptionsHidden() {
        for (const ui::Button* button :
             {vc().icon_3d, vc().icon_textur, vc().icon_floodfill, vc().icon_draw, vc().icon_line,
              vc().icon_outline, vc().icon_erase, vc().icon_erase_all}) {
            if (button->alpha() != 0.0f || !(button->center() == ui::Point{160, 470})) {
                return testing::AssertionFailure() << button->identifier() << " is not hidden";
            }
        }
        return testing::AssertionSuccess();
    }

    TestProgram program;
};

// With an empty snapshot, undo must leave the cells as they are instead of restoring nothing over
// them. The draw group is opened first so that there is something to close.
TEST_F(UndoSnapshotTest, AtStartUpChangesNoCellAndClosesTheOptions) {
    layOutArtwork();
    const std::vector<ui::Color> before = artwork();
    program.tapItem(1);
    program.wait(kAfterTransition);

    undo();
    program.wait(kAfterTransition);

    EXPECT_TRUE(sameArtwork(artwork(), before));
    EXPECT_TRUE(vc().back.empty());
    EXPECT_TRUE(allOptionsHidden());
    EXPECT_EQ(vc().paintMode, VC::kDraw);
}

TEST_F(UndoSnapshotTest, StrokeIsUndoneWithEveryColourOfItsKind) {
    layOutArtwork();
    const std::vector<ui::Color> before = artwork();
    // The first leg runs along row 3 from column 2 to 8 and so paints over all five cells laid out
    // in columns 3 to 7.
    stroke({{2, 3}, {8, 3}, {8, 6}});
    ASSERT_TRUE(program.cell(3, 3) == kStartColor);

    undo();
    EXPECT_TRUE(sameArtwork(artwork(), before));
    // The kind is checked on its own: the grey black and the RGB black must each come back as what
    // they were, not merely as black.
    EXPECT_EQ(program.cell(3, 3).kind(), ui::Color::Kind::grey);
    EXPECT_EQ(program.cell(4, 3).kind(), ui::Color::Kind::rgb);

    undo();
    EXPECT_TRUE(sameArtwork(artwork(), before)) << "a second undo changed the artwork";
}

TEST_F(UndoSnapshotTest, SecondStrokeIsUndoneAndTheFirstStays) {
    stroke({{2, 2}, {10, 2}});
    const std::vector<ui::Color> afterFirst = artwork();
    vc().currentColor = kInk;
    stroke({{5, 0}, {5, 8}});  // crosses the first stroke at (5, 2)
    ASSERT_TRUE(program.cell(5, 2) == kInk);

    undo();
    EXPECT_TRUE(sameArtwork(artwork(), afterFirst));
    // There is one level only. The second undo restores the same snapshot again, taken when the
    // second stroke began, so the first stroke stays.
    undo();
    EXPECT_TRUE(sameArtwork(artwork(), afterFirst)) << "the first stroke was undone too";
}

TEST_F(UndoSnapshotTest, LineModeTapsAreUndoneTogetherWithTheStrokeBeforeThem) {
    layOutArtwork();
    const std::vector<ui::Color> before = artwork();
    stroke({{20, 20}, {25, 25}});
    chooseLineMode();
    program.tapCell(30, 30);
    program.tapCell(30, 40);
    program.tapCell(10, 40);
    // Lies on the line between the last two taps at (30, 40) and (10, 40), so it shows that lines
    // were really drawn. Those taps took no snapshot, which is why the undo below goes back to
    // before the stroke.
    ASSERT_TRUE(program.cell(20, 40) == kStartColor);

    undo();
    EXPECT_TRUE(sameArtwork(artwork(), before));
}

TEST_F(UndoSnapshotTest, EyedropperTapTakesNoSnapshot) {
    layOutArtwork();
    const std::vector<ui::Color> before = artwork();
    stroke({{2, 10}, {12, 10}});
    // A copy, so that it can be compared with back after the eyedropper tap. Had that tap replaced
    // the snapshot, undo would bring back the stroke instead of removing it.
    const std::vector<ui::Color> snapshot = vc().back;
    program.tapItem(7);
    program.tapCell(5, 3);
    ASSERT_TRUE(vc().currentColor == kPaper);
    EXPECT_TRUE(sameArtwork(vc().back, snapshot));

    undo();
    EXPECT_TRUE(sameArtwork(artwork(), before));
}

// Undo keeps the snapshot, so a later undo brings the same artwork back again.
TEST_F(UndoSnapshotTest, UndoAgainRestoresTheSameSnapshot) {
    layOutArtwork();
    const std::vector<ui::Color> before = artwork();
    stroke({{0, 0}, {39, 59}});
    undo();
    ASSERT_TRUE(sameArtwork(artwork(), before));

    // Line mode taps change the artwork without replacing the snapshot, so the second undo must
    // find the one that the first undo has already used.
    chooseLineMode();
    program.tapCell(0, 59);
    program.tapCell(39, 0);
    ASSERT_FALSE(sameArtwork(artwork(), before));
    undo();
    EXPECT_TRUE(sameArtwork(artwork(), before));
    EXPECT_TRUE(sameArtwork(vc().back, before));
}

// A touch-down off the grid paints nothing but still replaces the snapshot.
TEST_F(UndoSnapshotTest, TouchDownOutsideTheGridReplacesTheSnapshot) {
    stroke({{2, 2}, {10, 2}});
    // Set after the stroke, so neither this cell nor the stroke is in the stroke's own snapshot.
    // Only a snapshot taken by the next touch-down can equal the current artwork.
    program.setCell(30, 30, kPaper);
    const std::vector<ui::Color> current = artwork();

    program.tap({310, 100});  // grey background, far right of the grid's 40 points
    EXPECT_TRUE(sameArtwork(vc().back, current));
    undo();
    EXPECT_TRUE(sameArtwork(artwork(), current));
}

// --- A region fill is one step, however many cells it changed ---

struct RegionToolCase {
    const char* name;
    std::function<void(TestProgram&)> choose;
    int column;
    int row;
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const RegionToolCase& c, std::ostream* out) {
    *out << c.name;
}

class RegionFillUndo : public UndoSnapshotTest,
                       public testing::WithParamInterface<RegionToolCase> {};

TEST_P(RegionFillUndo, OneUndoRestoresTheArtworkBeforeTheTap) {
    const RegionToolCase& c = GetParam();
    for (int r = 10; r <= 15; ++r) {
        for (int col = 10; col <= 15; ++col) {
            program.setCell(col, r, kStartColor);
        }
    }
    layOutArtwork();
    // A full-width stroke just before the tap. If the tool's tap took no snapshot of its own, undo
    // would fall back to the one from this stroke and row 40 would vanish too.
    stroke({{0, 40}, {39, 40}});
    const std::vector<ui::Color> beforeTap = artwork();
    c.choose(program);

    program.tapCell(c.column, c.row);
    // If the tool had no effect, the comparison after the undo would pass without proving
    // anything.
    ASSERT_FALSE(sameArtwork(artwork(), beforeTap)) << "the tool changed nothing";

    undo();
    EXPECT_TRUE(sameArtwork(artwork(), beforeTap));
}

// Waits until the group has appeared, so its late mode comes before the button's choice and cannot
// replace it.
void chooseFromGroup(TestProgram& program, int item, ui::Button* VC::*button) {
    program.tapItem(item);
    program.wait(kAfterTransition);
    program.tapButton(program.controller().*button);
}

// The first three tools tap (12, 12), inside the block that spans columns and rows 10 to 15. Flood
// fill taps the corner (0, 0), outside that block.
INSTANTIATE_TEST_SUITE_P(
    Tools, RegionFillUndo,
    testing::Values(
        RegionToolCase{"Outline", [](TestProgram& p) { chooseFromGroup(p, 1, &VC::icon_outline); },
                       12, 12},
        RegionToolCase{"Texture", [](TestProgram& p) { chooseFromGroup(p, 3, &VC::icon_textur); },
                       12, 12},
        RegionToolCase{"Bevel", [](TestProgram& p) { chooseFromGroup(p, 3, &VC::icon_3d); }, 12,
                       12},
        RegionToolCase{"FloodFill",
                       [](TestProgram& p) { chooseFromGroup(p, 3, &VC::icon_floodfill); }, 0, 0}),
    [](const testing::TestParamInfo<RegionToolCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace undo_snapshot

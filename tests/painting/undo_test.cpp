/*
 * Checks undo by copying the cells at a chosen moment, driving the screen with simulated touches,
 * tapping the undo item and comparing the artwork with the copy. The fixture supplies the strokes,
 * the undo tap, the switch to line mode and a set of cells written without touches, so those cells
 * never enter a snapshot by themselves. Several tests change the artwork between the last snapshot
 * and the step under test, because otherwise an old and a new snapshot would look the same. The
 * parameterised suite at the end runs one such check for four region tools.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "tests/support/screen_test.h"

// The one-level undo: which touches replace the snapshot, and what the undo item brings back.
// Every step goes through the screen: strokes, taps, toolbar items and option buttons.
namespace undo_snapshot {
namespace {

using cases::PrintTo;

using VC = painting::PaintingScreen;

constexpr double kAfterTransition = 0.3;
constexpr int kUndoItem = 5;

// Every channel is a sum of powers of two, so float holds it exactly and comparing cells with ==
// involves no rounding.
const ui::Color kPaper = ui::Color::rgb(0.125f, 0.625f, 0.375f, 1.0f);
const ui::Color kInk = ui::Color::rgb(0.25f, 0.5f, 0.75f, 1.0f);

class UndoSnapshotTest : public ScreenTest {
protected:
    // A stroke through the given cells, one finger.
    void stroke(const std::vector<Cell>& cells) {
        // The list must not be empty, since front() is read unchecked. A single cell gives a
        // touch-down and a lift with no move.
        program.down(1, program.cellOnScreen(cells.front().column, cells.front().row));
        for (std::size_t i = 1; i < cells.size(); ++i) {
            program.move(1, program.cellOnScreen(cells[i].column, cells[i].row));
        }
        program.up(1);
    }

    void undo() { program.tapItem(kUndoItem); }

    void chooseLineMode() {
        program.tapItem(1);
        program.wait(kAfterTransition);
        program.tapButton(vc().optionButton("icon_line"));
        // A failed ASSERT here returns from this helper only; the calling test carries on.
        ASSERT_EQ(vc().tool(), painting::Tool::line);
    }

    // Cells laid out directly, as if painted long ago: grey and RGB colours side by side.
    void layOutArtwork() {
        // Black appears once as grey and once as RGB, so a restore that lost the colour kind would
        // show up.
        program.setCell(3, 3, ui::Color::blackColor());
        program.setCell(4, 3, ui::Color::rgb(0, 0, 0, 1));
        program.setCell(5, 3, kPaper);
        program.setCell(6, 3, ui::Color::grayColor());
        program.setCell(7, 3, ui::Color::rgb(1, 1, 1, 1));
    }
};

TEST_F(UndoSnapshotTest, AtStartUpChangesNoCellAndClosesTheOptions) {
    layOutArtwork();
    const std::vector<ui::Color> before = artwork();
    program.tapItem(1);
    program.wait(kAfterTransition);

    undo();
    program.wait(kAfterTransition);

    EXPECT_TRUE(artworkIs(before));
    EXPECT_TRUE(vc().artwork().snapshot().empty());
    EXPECT_TRUE(allOptionsHidden());
    EXPECT_EQ(vc().tool(), painting::Tool::draw);
}

TEST_F(UndoSnapshotTest, StrokeIsUndoneWithEveryColorOfItsKind) {
    layOutArtwork();
    const std::vector<ui::Color> before = artwork();
    // The first leg runs along row 3 from column 2 to 8 and so covers all five laid-out cells,
    // columns 3 to 7.
    stroke({{2, 3}, {8, 3}, {8, 6}});
    ASSERT_EQ(program.cell(3, 3), kStartColor);

    undo();
    EXPECT_TRUE(artworkIs(before));
    EXPECT_EQ(program.cell(3, 3).kind(), ui::Color::Kind::grey);
    EXPECT_EQ(program.cell(4, 3).kind(), ui::Color::Kind::rgb);

    undo();
    EXPECT_TRUE(artworkIs(before)) << "a second undo changed the artwork";
}

TEST_F(UndoSnapshotTest, SecondStrokeIsUndoneAndTheFirstStays) {
    stroke({{2, 2}, {10, 2}});
    const std::vector<ui::Color> afterFirst = artwork();
    // Set directly, without a toolbar tap, so the two strokes are the only touches before the
    // undo.
    probe().drawingColor() = kInk;
    stroke({{5, 0}, {5, 8}});  // crosses the first stroke at (5, 2)
    ASSERT_EQ(program.cell(5, 2), kInk);

    undo();
    EXPECT_TRUE(artworkIs(afterFirst));
    undo();
    EXPECT_TRUE(artworkIs(afterFirst)) << "the first stroke was undone too";
}

TEST_F(UndoSnapshotTest, LineModeTapsAreUndoneTogetherWithTheStrokeBeforeThem) {
    layOutArtwork();
    const std::vector<ui::Color> before = artwork();
    stroke({{20, 20}, {25, 25}});
    chooseLineMode();
    program.tapCell(30, 30);
    program.tapCell(30, 40);
    program.tapCell(10, 40);
    // Column 20 is halfway along the line from (30, 40) to (10, 40), which proves that the taps
    // drew before they are undone.
    ASSERT_EQ(program.cell(20, 40), kStartColor);

    undo();
    EXPECT_TRUE(artworkIs(before));
}

TEST_F(UndoSnapshotTest, EyedropperTapTakesNoSnapshot) {
    layOutArtwork();
    const std::vector<ui::Color> before = artwork();
    stroke({{2, 10}, {12, 10}});
    // A copy, not a reference, so it still holds the stroke's snapshot if the tap replaces the
    // screen's own.
    const std::vector<ui::Color> snapshot = vc().artwork().snapshot();
    program.tapItem(7);
    program.tapCell(5, 3);
    ASSERT_EQ(vc().drawingColor(), kPaper);
    EXPECT_TRUE(sameArtwork(vc().artwork().snapshot(), snapshot));

    undo();
    EXPECT_TRUE(artworkIs(before));
}

// Undo keeps the snapshot, so a later undo brings the same artwork back again.
TEST_F(UndoSnapshotTest, UndoAgainRestoresTheSameSnapshot) {
    layOutArtwork();
    const std::vector<ui::Color> before = artwork();
    stroke({{0, 0}, {39, 59}});
    undo();
    ASSERT_TRUE(artworkIs(before));

    chooseLineMode();
    program.tapCell(0, 59);
    program.tapCell(39, 0);
    ASSERT_FALSE(artworkIs(before));
    undo();
    EXPECT_TRUE(artworkIs(before));
    EXPECT_TRUE(sameArtwork(vc().artwork().snapshot(), before));
}

// A touch-down off the grid paints nothing but still replaces the snapshot.
TEST_F(UndoSnapshotTest, TouchDownOutsideTheGridReplacesTheSnapshot) {
    stroke({{2, 2}, {10, 2}});
    // Changes the artwork behind the snapshot's back: the stroke's snapshot lacks this cell, so a
    // match with the current artwork means a new one was taken.
    program.setCell(30, 30, kPaper);
    const std::vector<ui::Color> current = artwork();

    program.tap({310, 100});  // grey background, far right of the grid's 40 points
    EXPECT_TRUE(sameArtwork(vc().artwork().snapshot(), current));
    undo();
    EXPECT_TRUE(artworkIs(current));
}

// --- A region fill is one step, however many cells it changed ---

struct RegionToolCase {
    const char* name;
    std::function<void(TestProgram&)> choose;
    Cell tap;
};

class RegionFillUndo : public UndoSnapshotTest,
                       public testing::WithParamInterface<RegionToolCase> {};

TEST_P(RegionFillUndo, OneUndoRestoresTheArtworkBeforeTheTap) {
    const RegionToolCase& c = GetParam();
    paint(block({10, 10}, {15, 15}), kStartColor);
    layOutArtwork();
    // Makes the stroke's own snapshot differ from beforeTap by row 40. If the tool took no
    // snapshot, undo would remove this row too and the test would fail.
    stroke({{0, 40}, {39, 40}});
    const std::vector<ui::Color> beforeTap = artwork();
    c.choose(program);

    tapCell(c.tap);
    ASSERT_FALSE(artworkIs(beforeTap)) << "the tool changed nothing";

    undo();
    EXPECT_TRUE(artworkIs(beforeTap));
}

void chooseFromGroup(TestProgram& program, int item, const char* button) {
    program.tapItem(item);
    program.wait(kAfterTransition);
    program.tapButton(program.screen().optionButton(button));
}

// Cell (12, 12) lies inside the painted block, while the flood fill starts at the unpainted corner
// (0, 0).
INSTANTIATE_TEST_SUITE_P(
    Tools, RegionFillUndo,
    testing::Values(
        RegionToolCase{
            "Outline", [](TestProgram& p) { chooseFromGroup(p, 1, "icon_outline"); }, {12, 12}},
        RegionToolCase{
            "Texture", [](TestProgram& p) { chooseFromGroup(p, 3, "icon_textur"); }, {12, 12}},
        RegionToolCase{"Bevel", [](TestProgram& p) { chooseFromGroup(p, 3, "icon_3d"); }, {12, 12}},
        RegionToolCase{
            "FloodFill", [](TestProgram& p) { chooseFromGroup(p, 3, "icon_floodfill"); }, {0, 0}}),
    CaseName());

}  // namespace
}  // namespace undo_snapshot

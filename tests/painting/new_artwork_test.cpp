/*
 * Drives the question that erases the whole artwork, from the tap on icon_erase_all to the answer
 * and the undo after it. mixedCell fills the grid with colours that show up an inexact restore,
 * and askNewArtwork brings the program to the open alert; the tests then answer it through
 * answerAlert or act while it stands. The snapshot is taken when the question appears, not when it
 * is answered, and what undo gives back after either answer follows from that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_test.h"

namespace {

using Controller = painting::PaintingScreen;

// An artwork of both colour kinds: RGB cells, named greys and other grey levels.
ui::Color mixedCell(int index) {
    // Neighbouring cells fall into different cases, so a restore that shifts cells or mixes up
    // kinds fails the comparison. Cell 7 gives 7 % 5 = 2, the named white, and cell 8 gives 3, the
    // RGB white beside it.
    switch (index % 5) {
        case 0:
            // Red grows with the index, so no two of these cells are equal; blue lies above 1, so
            // a copy that clamps components is noticed.
            return ui::Color::rgb(static_cast<float>(index) / kCells, 0.5f, 1.25f, 1.0f);
        case 1:
            return ui::Color::grey(static_cast<float>(index % 7) / 7.0f, 1.0f);
        case 2:
            return ui::Color::whiteColor();
        case 3:
            return ui::Color::rgb(1, 1, 1, 1);  // looks like white, is not
        default:
            return ui::Color::clearColor();
    }
}

// The rubber group, its completion done, then its "new artwork" button.
void askNewArtwork(TestProgram& program) {
    program.tapItem(2);
    program.wait(0.25);
    program.tapButton(program.screen().optionButton("icon_erase_all"));
}

TEST(NewArtworkTest, EraseAllAsksInGermanAfterHidingOptionsAndTakingTheSnapshot) {
    TestProgram program;
    Controller& c = program.screen();
    for (int i = 0; i < kCells; ++i) {
        program.artwork().setCell(i, mixedCell(i));
    }
    askNewArtwork(program);

    const ui::AlertView* alert = program.application.visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Neues Pixel Artwork");
    // The two escapes are the UTF-8 bytes of one letter. A hex escape runs on over all hex digits
    // that follow; here the "s" ends it, but a letter from a to f would need a split literal.
    EXPECT_EQ(alert->message(),
              "Aktuelles Projekt l\xC3\xB6schen und neues Pixel Artwork beginnen?");
    // The order fixes the numbers that answerAlert takes in the tests below: 0 cancels, 1 is yes.
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"Abbrechen", "Ja"}));
    EXPECT_EQ(alert->delegate(), static_cast<ui::AlertViewDelegate*>(&c));

    // There is no wait after the button's tap, so the model alpha must already be 0 in the same
    // step that shows the alert.
    for (const ui::Button* button :
         {c.optionButton("icon_3d"), c.optionButton("icon_textur"),
          c.optionButton("icon_floodfill"), c.optionButton("icon_draw"),
          c.optionButton("icon_line"), c.optionButton("icon_outline"), c.optionButton("icon_erase"),
          c.optionButton("icon_erase_all")}) {
        EXPECT_EQ(button->alpha(), 0.0f);
    }
    EXPECT_TRUE(sameArtwork(c.artwork().snapshot(), artworkOf(program)));
    EXPECT_EQ(c.tool(), painting::Tool::rubber);  // nothing changes until the answer
}

TEST(NewArtworkTest, WhileTheQuestionIsShownNoTouchReachesTheArtwork) {
    TestProgram program;
    Controller& c = program.screen();
    for (int column = 0; column < 40; ++column) {
        // The rubber is active under the alert, so only painted cells can show a touch that gets
        // through: erasing a clear cell would go unnoticed.
        program.setCell(column, 10, ui::Color::blackColor());
    }
    // A finger already on the artwork when the question appears loses its touch.
    program.down(1, program.cellOnScreen(0, 20));
    askNewArtwork(program);
    ASSERT_EQ(c.tool(), painting::Tool::rubber);
    // Taken after the first finger's touch-down and the question, so anything that touch drew
    // beforehand is part of the expected artwork.
    const std::vector<ui::Color> before = artworkOf(program);

    program.move(1, program.cellOnScreen(5, 10));
    program.move(1, program.cellOnScreen(20, 10));
    program.up(1);
    program.down(2, program.cellOnScreen(0, 10));
    program.move(2, program.cellOnScreen(39, 10));
    program.up(2);
    program.tapCell(7, 10);
    EXPECT_TRUE(sameArtwork(artworkOf(program), before));

    // The toolbar is under the alert too.
    program.tapItem(1);
    // Gives the brush item the time it needs to take effect when its tap does arrive; without the
    // wait a late change of tool would be missed.
    program.wait(0.25);
    EXPECT_EQ(c.tool(), painting::Tool::rubber);
    EXPECT_NE(program.application.visibleAlert(), nullptr);
}

TEST(NewArtworkTest, YesClearsEveryCellAndUndoBringsEveryColorBackWithItsKind) {
    TestProgram program;
    Controller& c = program.screen();
    for (int i = 0; i < kCells; ++i) {
        program.artwork().setCell(i, mixedCell(i));
    }
    const std::vector<ui::Color> before = artworkOf(program);
    askNewArtwork(program);
    answerAlert(program, 1);

    for (int i = 0; i < kCells; ++i) {
        const ui::Color& cell = c.artwork().cell(i);
        ASSERT_EQ(cell, ui::Color::clearColor()) << "cell " << i;
        // The kind is checked on its own, so an RGB colour with all components 0 cannot pass for
        // the cleared cell.
        ASSERT_EQ(cell.kind(), ui::Color::Kind::grey) << "cell " << i;
    }
    EXPECT_EQ(c.tool(), painting::Tool::draw);
    EXPECT_EQ(c.canvas().transform(), ui::Transform::makeScale(7, 7));
    EXPECT_EQ(c.canvas().center(), (ui::Point{160, 225}));

    program.tapItem(5);
    EXPECT_TRUE(sameArtwork(artworkOf(program), before));
    // Undo again: the same snapshot, the same artwork.
    program.tapItem(5);
    EXPECT_TRUE(sameArtwork(artworkOf(program), before));
}

TEST(NewArtworkTest, CancelSetsDrawModeOnlyAndUndoThenChangesNothing) {
    TestProgram program;
    Controller& c = program.screen();
    program.setCell(2, 2, ui::Color::grey(0.5f, 1.0f));
    // A stroke just before the question: its own snapshot is replaced by the question's.
    program.down(1, program.cellOnScreen(0, 30));
    program.move(1, program.cellOnScreen(39, 30));
    program.up(1);
    const std::vector<ui::Color> afterStroke = artworkOf(program);
    ASSERT_EQ(program.cell(20, 30), c.drawingColor());

    askNewArtwork(program);
    answerAlert(program, 0);
    EXPECT_EQ(c.tool(), painting::Tool::draw);
    EXPECT_TRUE(sameArtwork(artworkOf(program), afterStroke));

    // Undo goes back to the question's snapshot, which already holds the stroke. Had the stroke's
    // own snapshot survived, this tap would take row 30 away again.
    program.tapItem(5);
    EXPECT_TRUE(sameArtwork(artworkOf(program), afterStroke));
}

TEST(NewArtworkTest, NeitherAnswerChangesTheRememberedToolTheColorOrTheOptionButtons) {
    const ui::Color picked =
        ui::Color::rgb(static_cast<float>(241 / 255.0), static_cast<float>(178 / 255.0),
                       static_cast<float>(2 / 255.0), 1.0f);
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "answer " << answer);
        TestProgram program;
        Controller& c = program.screen();
        program.tapItem(8);
        program.tap({45, 275});  // picks F1B202 and closes the picker
        program.tapItem(7);      // eyedropper: remembered by the rubber item below
        program.tapItem(2);
        program.wait(0.25);
        // The rubber item stored the tool that was active when it was tapped. The answer must
        // leave that value alone although it changes the current tool.
        ASSERT_EQ(c.previousTool(), painting::Tool::eyedropper);
        ASSERT_EQ(c.drawingColor(), picked);

        program.tapButton(c.optionButton("icon_erase_all"));
        answerAlert(program, answer);
        EXPECT_EQ(c.tool(), painting::Tool::draw);
        EXPECT_EQ(c.previousTool(), painting::Tool::eyedropper);
        EXPECT_EQ(c.drawingColor(), picked);

        // Outlasts the 0.25 second animations, so a completion that still ran after the answer
        // would show up here as another tool or a visible button.
        program.wait(0.5);
        EXPECT_EQ(c.tool(), painting::Tool::draw);
        for (const ui::Button* button :
             {c.optionButton("icon_draw"), c.optionButton("icon_line"),
              c.optionButton("icon_outline"), c.optionButton("icon_erase"),
              c.optionButton("icon_erase_all")}) {
            EXPECT_EQ(button->alpha(), 0.0f);
            EXPECT_EQ(button->presentation(program.application.now()).alpha, 0.0f);
            EXPECT_EQ(button->center(), (ui::Point{160, 470}));
        }
    }
}

}  // namespace

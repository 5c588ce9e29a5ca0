/*
 * Checks the colour picker from opening to closing: item 8 shows it, a touch on the palette sets
 * the drawing colour, swatch and marker, and lifting the finger hides it again and chooses the
 * draw tool. Touches take effect through the current tool, so the tests also switch tools while
 * the picker is open and look at what the same positions do then. A view's alpha() changes at once
 * while its presentation follows the fade, which is why the tests read both, moving the program's
 * clock with wait.
 */
#include <gtest/gtest.h>

#include "tests/support/screen_test.h"

namespace {

using Controller = painting::PaintingScreen;

// A palette entry written as RRGGBB, made into the colour a pick gives: each quotient in double,
// stored as float.
ui::Color entry(unsigned rgb) {
    // 0xF1B202 splits into 241, 178 and 2, so red is 241 / 255. The comparisons in the tests are
    // exact, without a tolerance, so these values have to match the picked ones to the last bit.
    return ui::Color::rgb(static_cast<float>(((rgb >> 16) & 0xFF) / 255.0),
                          static_cast<float>(((rgb >> 8) & 0xFF) / 255.0),
                          static_cast<float>((rgb & 0xFF) / 255.0), 1.0f);
}

// The squares are 20 points wide and begin at y 110. Square (2, 8) has its corner at (40, 270),
// and its marker starts one point further left and up, at (39, 269); being 24 wide, it ends at x
// 63, three points past the square.
ui::Rect markerFrame(int column, int row) {
    return {static_cast<float>(column * 20 - 1), static_cast<float>(row * 20 + 109), 24, 24};
}

testing::AssertionResult sameRect(const ui::Rect& actual, const ui::Rect& expected) {
    // Exact comparison is enough here, because the expected frames are whole numbers that a float
    // holds without rounding.
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.width << ", " << actual.height
           << ") is not (" << expected.x << ", " << expected.y << ", " << expected.width << ", "
           << expected.height << ")";
}

// The swatch shows the colour, and the marker frames the entry at (column, row).
testing::AssertionResult pickerShows(const Controller& c, const ui::Color& swatch, int column,
                                     int row) {
    // The swatch is checked first and a mismatch returns at once, so a failure that names the
    // swatch says nothing about the marker.
    if (!(c.pickerColorSample().backgroundColor() == swatch)) {
        return testing::AssertionFailure()
               << "the swatch shows "
               << testing::PrintToString(c.pickerColorSample().backgroundColor()) << ", expected "
               << testing::PrintToString(swatch);
    }
    return sameRect(c.paletteMarker().frame(), markerFrame(column, row));
}

// Lifting the finger has closed the picker (at once, in the model) and chosen the draw tool.
testing::AssertionResult closedWithTheDrawTool(const Controller& c) {
    if (c.tool() != painting::Tool::draw || c.colorPicker().alpha() != 0.0f) {
        return testing::AssertionFailure()
               << "paint mode " << c.tool() << ", picker alpha " << c.colorPicker().alpha();
    }
    return testing::AssertionSuccess();
}

// What is on screen at the program's present time. During a fade this differs from the view's
// alpha(), which already holds the final value.
float shownAlpha(TestProgram& program, const ui::View* view) {
    return view->presentation(program.application.now()).alpha;
}

// The picker after the palette item and its fade.
void openPicker(TestProgram& program) {
    // The item is a switch: tapped while the picker's own tool is active, it closes the picker.
    // Call this only when that tool is not the current one.
    program.tapItem(8);
    program.wait(0.25);
}

TEST(ColorPickerTest, StartsClosedShowingTheStartColorAndEntry128) {
    TestProgram program;
    Controller& c = program.screen();
    EXPECT_EQ(c.colorPicker().alpha(), 0.0f);
    // The palette has 16 entries in a row, so entry 128 is column 0 of row 8: 8 * 16 + 0.
    EXPECT_TRUE(pickerShows(c, kStartColor, 0, 8));
}

TEST(ColorPickerTest, PaletteItemOpensWithAFadeAndRemembersTheTool) {
    TestProgram program;
    Controller& c = program.screen();
    program.tapItem(2);  // rubber
    program.wait(0.25);
    ASSERT_EQ(c.tool(), painting::Tool::rubber);

    program.tapItem(8);
    EXPECT_EQ(c.tool(), painting::Tool::colorPicker);
    EXPECT_EQ(c.previousTool(), painting::Tool::rubber);
    EXPECT_EQ(c.colorPicker().alpha(), 1.0f);  // the model at once
    EXPECT_EQ(shownAlpha(program, &c.colorPicker()), 0.0f);
    // Half of the fade's 0.25 seconds. Only a value strictly between the ends is asked for, so the
    // test does not depend on the curve; 0.125 is exact in binary, and two such waits add up to
    // 0.25 without rounding.
    program.wait(0.125);
    const float halfway = shownAlpha(program, &c.colorPicker());
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    program.wait(0.125);
    EXPECT_EQ(shownAlpha(program, &c.colorPicker()), 1.0f);
    EXPECT_EQ(c.tool(), painting::Tool::colorPicker);
}

// A touch in screen points and what it must pick. The column is x / 20 and the row is (y - 110) /
// 20, both truncated.
struct PickCase {
    ui::Point touch;
    int column;
    int row;
    unsigned rgb;
};

TEST(ColorPickerTest, ATapOnASquarePicksItsEntryMovesTheMarkerAndCloses) {
    // These cases sit at the edges of the palette's 16 columns and 17 rows. The touch at (319.9,
    // 449.9) gives 15.995 and 16.995, hence column 15 and row 16, which is entry 16 * 16 + 15 =
    // 271, the last one.
    const PickCase cases[] = {
        {{45, 275}, 2, 8, 0xF1B202},           // 165 / 20 = 8.25, truncated
        {{0, 110.5f}, 0, 0, 0x000000},         // just below the band
        {{19.99f, 129.99f}, 0, 0, 0x000000},   // the far corner of the first square
        {{20, 130}, 1, 1, 0x210A04},           // the next square starts on the line
        {{319.9f, 449.9f}, 15, 16, 0xFFE4ED},  // the last square
        {{310, 120}, 15, 0, 0xFFFFFF},
    };
    for (const PickCase& pick : cases) {
        SCOPED_TRACE(testing::Message()
                     << "touch (" << pick.touch.x << ", " << pick.touch.y << ")");
        // A new program for each case, so a colour or marker left by an earlier pick cannot make a
        // later one pass.
        TestProgram program;
        Controller& c = program.screen();
        openPicker(program);
        program.down(1, pick.touch);
        // The pick happens at touch-down; the picker is still open.
        EXPECT_EQ(c.drawingColor(), entry(pick.rgb));
        EXPECT_TRUE(pickerShows(c, entry(pick.rgb), pick.column, pick.row));
        EXPECT_EQ(c.tool(), painting::Tool::colorPicker);
        program.up(1);
        EXPECT_TRUE(closedWithTheDrawTool(c));
        program.wait(0.25);
        EXPECT_EQ(shownAlpha(program, &c.colorPicker()), 0.0f);
        EXPECT_EQ(c.drawingColor(), entry(pick.rgb));
    }
}

TEST(ColorPickerTest, TheExampleTouchGivesExactlyTheEntryColor) {
    TestProgram program;
    Controller& c = program.screen();
    openPicker(program);
    program.tap({45, 275});
    const auto components = c.drawingColor().components();
    // Must hold before the elements are read, since an index past the end of the vector would be
    // undefined.
    ASSERT_EQ(components.size(), 4u);
    EXPECT_EQ(components[0], static_cast<float>(241 / 255.0));
    EXPECT_EQ(components[1], static_cast<float>(178 / 255.0));
    EXPECT_EQ(components[2], static_cast<float>(2 / 255.0));
    EXPECT_EQ(components[3], 1.0f);
    // The frame is written out in numbers here, so this also checks the formula in markerFrame,
    // which the other tests rely on.
    EXPECT_TRUE(sameRect(c.paletteMarker().frame(), {39, 269, 24, 24}));
}

TEST(ColorPickerTest, TouchesAtOrAboveY110PickNothingButLiftingCloses) {
    const ui::Point touches[] = {
        {45, 110},  // exactly on the limit
        {5, 105},   // the black band beside the swatch
        {160, 50},  // the swatch
        {315, 5},   // the top right corner
    };
    for (const ui::Point touch : touches) {
        SCOPED_TRACE(testing::Message() << "touch (" << touch.x << ", " << touch.y << ")");
        TestProgram program;
        Controller& c = program.screen();
        openPicker(program);
        program.down(1, touch);
        // Looked at while the finger is still down, because a pick would happen at touch-down. A
        // row needs y greater than 110: 110.5 picks from row 0 in the test above, and 110 picks
        // nothing.
        EXPECT_EQ(c.drawingColor(), kStartColor);
        EXPECT_TRUE(pickerShows(c, kStartColor, 0, 8));
        // Closing depends on the lift alone, not on whether the touch has picked a colour.
        program.up(1);
        EXPECT_TRUE(closedWithTheDrawTool(c));
        EXPECT_EQ(c.drawingColor(), kStartColor);
    }
}

TEST(ColorPickerTest, DraggingPicksContinuouslyAndOffThePaletteKeepsTheLastPick) {
    TestProgram program;
    Controller& c = program.screen();
    openPicker(program);

    struct Step {
        ui::Point finger;
        unsigned rgb;  // the drawing colour after the step
        int column;    // the marker after the step
        int row;
    };
    // The steps are one stroke and depend on their order: a step off the palette expects the entry
    // of the last step on it. At (65, 450) the row would be 340 / 20 = 17, one past the last, and
    // at (320, 300) the column would be 16, so both keep entry (3, 9).
    const Step steps[] = {
        {{45, 275}, 0xF1B202, 2, 8},  {{65, 275}, 0xD4F100, 3, 8},  {{65, 300}, 0xE1FF11, 3, 9},
        {{65, 450}, 0xE1FF11, 3, 9},  // below the last row, over the toolbar
        {{65, 470}, 0xE1FF11, 3, 9},  {{320, 300}, 0xE1FF11, 3, 9},  // right of the last column
        {{400, 200}, 0xE1FF11, 3, 9}, {{45, 449}, 0xFFF9E3, 2, 16},  // back on the last row
        {{60, 460}, 0xFFF9E3, 2, 16},                                // over the rubber item
    };
    bool first = true;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message()
                     << "finger at (" << step.finger.x << ", " << step.finger.y << ")");
        if (first) {
            program.down(1, step.finger);
            first = false;
        } else {
            program.move(1, step.finger);
        }
        EXPECT_EQ(c.drawingColor(), entry(step.rgb));
        EXPECT_TRUE(pickerShows(c, entry(step.rgb), step.column, step.row));
        EXPECT_EQ(c.tool(), painting::Tool::colorPicker);
    }
    // The finger began on the picker, so lifting it over the toolbar triggers no item.
    program.up(1);
    // Longer than the 0.25 seconds the rubber item takes elsewhere in these tests, so a tool
    // change triggered by the lift would have happened by now.
    program.wait(0.3);
    EXPECT_EQ(c.tool(), painting::Tool::draw);
    EXPECT_EQ(c.drawingColor(), entry(0xFFF9E3));
}

TEST(ColorPickerTest, LiftingClosesWithTheDrawToolWhateverWasActiveBefore) {
    struct Before {
        const char* name;
        int item;
        painting::Tool mode;
    };
    const Before befores[] = {
        {"rubber", 2, painting::Tool::rubber},
        {"fill", 3, painting::Tool::floodFill},
        {"eyedropper", 7, painting::Tool::eyedropper},
    };
    for (const Before& before : befores) {
        SCOPED_TRACE(before.name);
        TestProgram program;
        Controller& c = program.screen();
        program.tapItem(before.item);
        program.wait(0.25);
        ASSERT_EQ(c.tool(), before.mode);
        program.tapItem(8);
        EXPECT_EQ(c.previousTool(), before.mode);
        // The tap comes without a wait for the fade-in: the picker already takes touches while it
        // is still appearing.
        program.tap({45, 275});
        EXPECT_EQ(c.tool(), painting::Tool::draw);
        // The lift sets the draw tool directly and does not go through the remembered tool, which
        // therefore keeps its value.
        EXPECT_EQ(c.previousTool(), before.mode);
        EXPECT_EQ(c.colorPicker().alpha(), 0.0f);
        // Time enough for both the opening and the closing fade, so a late completion of either
        // would be seen if it changed the tool or showed the picker again.
        program.wait(0.5);
        EXPECT_EQ(c.tool(), painting::Tool::draw);
        EXPECT_EQ(shownAlpha(program, &c.colorPicker()), 0.0f);
    }
}

TEST(ColorPickerTest, PaletteItemWhileOpenClosesAndRestoresThePreviousTool) {
    TestProgram program;
    Controller& c = program.screen();
    program.tapItem(2);
    program.wait(0.25);
    openPicker(program);
    program.tapItem(8);
    EXPECT_EQ(c.tool(), painting::Tool::rubber);
    EXPECT_EQ(c.colorPicker().alpha(), 0.0f);
    // Tool and model alpha have changed with the tap, but the fade-out only starts from here, so
    // the screen still shows the picker in full.
    EXPECT_EQ(shownAlpha(program, &c.colorPicker()), 1.0f);
    program.wait(0.125);
    const float halfway = shownAlpha(program, &c.colorPicker());
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    program.wait(0.125);
    EXPECT_EQ(shownAlpha(program, &c.colorPicker()), 0.0f);
    EXPECT_EQ(c.tool(), painting::Tool::rubber);
    EXPECT_EQ(c.drawingColor(), kStartColor);

    // Closed again, touches reach the artwork: the rubber erases.
    program.setCell(4, 4, ui::Color::blackColor());
    program.tapCell(4, 4);
    EXPECT_EQ(program.cell(4, 4), ui::Color::clearColor());
}

TEST(ColorPickerTest, FillItemWhileOpenOnlyHidesTheOptions) {
    TestProgram program;
    Controller& c = program.screen();
    openPicker(program);
    program.tapItem(3);
    EXPECT_EQ(c.tool(), painting::Tool::colorPicker);
    // Twice the usual 0.25 seconds, so option buttons that were merely late would be visible by
    // now.
    program.wait(0.5);
    EXPECT_EQ(c.tool(), painting::Tool::colorPicker);
    // Still the tool stored when the picker opened. The brush and eyedropper items behave
    // differently: tapped while the picker is open, they replace the tool and remember the
    // picker's.
    EXPECT_EQ(c.previousTool(), painting::Tool::draw);
    for (const ui::Button* button : {c.optionButton("icon_3d"), c.optionButton("icon_textur"),
                                     c.optionButton("icon_floodfill")}) {
        EXPECT_EQ(button->alpha(), 0.0f);
        EXPECT_EQ(button->center(), (ui::Point{160, 470}));
    }
    EXPECT_EQ(c.colorPicker().alpha(), 1.0f);
    // Still picking.
    program.tap({45, 275});
    EXPECT_EQ(c.drawingColor(), entry(0xF1B202));
}

TEST(ColorPickerTest, EyedropperWhileOpenReturnsToThePickerAndTheLiftClosesIt) {
    TestProgram program;
    Controller& c = program.screen();
    const ui::Color sample = ui::Color::rgb(0.25f, 0.5f, 0.75f, 1.0f);
    program.setCell(5, 50, sample);
    openPicker(program);
    program.tapItem(7);
    EXPECT_EQ(c.tool(), painting::Tool::eyedropper);
    EXPECT_EQ(c.previousTool(), painting::Tool::colorPicker);

    // On the open picker the position is in its coordinates, which are the screen's: (5, 50) is
    // cell (5, 50), wherever the artwork is shown.
    program.down(1, {5, 50});
    EXPECT_EQ(c.drawingColor(), sample);
    EXPECT_EQ(c.tool(), painting::Tool::colorPicker);
    EXPECT_EQ(c.colorPicker().alpha(), 1.0f);
    // The sample went into the drawing colour only; swatch and marker keep showing the last
    // palette entry.
    EXPECT_TRUE(pickerShows(c, kStartColor, 0, 8));
    EXPECT_EQ(program.cell(5, 50), sample);

    // Taking the sample has brought back the remembered tool, the picker's, and that is why this
    // lift closes. In the next test the draw tool stays active and the same lift leaves the picker
    // open.
    program.up(1);
    EXPECT_TRUE(closedWithTheDrawTool(c));
    EXPECT_EQ(c.drawingColor(), sample);
}

TEST(ColorPickerTest, AToolChosenWhileOpenActsOnThePickerAndLiftingDoesNotClose) {
    TestProgram program;
    Controller& c = program.screen();
    openPicker(program);
    program.tapItem(1);  // brush
    program.wait(0.25);
    EXPECT_EQ(c.tool(), painting::Tool::draw);
    EXPECT_EQ(c.previousTool(), painting::Tool::colorPicker);
    EXPECT_EQ(c.colorPicker().alpha(), 1.0f);

    program.tap({5, 5});  // cell (5, 5) in the picker's coordinates
    EXPECT_EQ(program.cell(5, 5), kStartColor);
    // With the draw tool this position counts as a cell, and x 45 lies outside the 40 columns, so
    // nothing is drawn there either.
    program.tap({45, 275});  // not a pick in draw mode
    EXPECT_EQ(c.drawingColor(), kStartColor);
    program.wait(0.5);
    EXPECT_EQ(c.colorPicker().alpha(), 1.0f);
    EXPECT_EQ(c.tool(), painting::Tool::draw);

    // The palette item now stores the draw mode and "opens" the picker that is still shown.
    program.tapItem(8);
    // The item goes by the current tool, not by what is visible: with the draw tool active it
    // opens, even though the picker's alpha is still 1.
    EXPECT_EQ(c.tool(), painting::Tool::colorPicker);
    EXPECT_EQ(c.previousTool(), painting::Tool::draw);
}

TEST(ColorPickerTest, AnInGridPositionOnThePickerOnlySetsTempColor) {
    TestProgram program;
    Controller& c = program.screen();
    const ui::Color sample = ui::Color::grey(0.25f, 1.0f);
    program.setCell(5, 5, sample);
    openPicker(program);
    // Grid positions end below y 60 and the palette begins past 110, so one touch can never both
    // read a cell and pick an entry.
    program.down(1, {5, 5});
    // Stops the test if no colour was stored, since the next line dereferences the optional.
    ASSERT_TRUE(c.colorUnderFinger().has_value());
    EXPECT_EQ(*c.colorUnderFinger(), sample);
    EXPECT_EQ(program.cell(5, 5), sample);
    EXPECT_EQ(c.drawingColor(), kStartColor);
    EXPECT_EQ(c.tool(), painting::Tool::colorPicker);
    program.up(1);
}

TEST(ColorPickerTest, ATouchBeginningOnTheSwatchIsMeasuredFromItsCorner) {
    TestProgram program;
    Controller& c = program.screen();
    openPicker(program);
    program.down(1, {20, 20});  // (10, 10) on the swatch
    EXPECT_EQ(c.drawingColor(), kStartColor);
    // (55, 300) on screen is (45, 290) on the swatch: column 2, row 9.
    program.move(1, {55, 300});
    EXPECT_EQ(c.drawingColor(), entry(0xFEC111));
    EXPECT_TRUE(pickerShows(c, entry(0xFEC111), 2, 9));
    // (20, 130) on screen is (10, 120) on the swatch: still at or above the limit.
    program.move(1, {20, 120});
    // The move to (20, 120) lies at (10, 110) from the swatch's corner, exactly on the limit, so
    // the earlier pick stays. Measured from the screen's corner, y 120 would have picked from row
    // 0.
    EXPECT_EQ(c.drawingColor(), entry(0xFEC111));
    program.up(1);
    EXPECT_EQ(c.tool(), painting::Tool::draw);
}

TEST(ColorPickerTest, WhiteAndBlackEntriesAreRgbColorsNotTheNamedGreys) {
    struct Case {
        ui::Point touch;
        ui::Color rgb;
        ui::Color grey;
    };
    const Case cases[] = {
        {{310, 120}, ui::Color::rgb(1, 1, 1, 1), ui::Color::whiteColor()},
        {{5, 120}, ui::Color::rgb(0, 0, 0, 1), ui::Color::blackColor()},
    };
    for (const Case& pick : cases) {
        TestProgram program;
        Controller& c = program.screen();
        openPicker(program);
        program.tap(pick.touch);
        // The kind counts in comparisons, so the palette's white is not equal to whiteColor()
        // although both look the same. The outline tests rely on this difference: there RGB white
        // is an ordinary region colour, while the grey white marks visited cells.
        EXPECT_EQ(c.drawingColor().kind(), ui::Color::Kind::rgb);
        EXPECT_EQ(c.drawingColor(), pick.rgb);
        EXPECT_NE(c.drawingColor(), pick.grey);
    }
}

TEST(ColorPickerTest, TheEyedropperChangesNeitherSwatchNorMarker) {
    TestProgram program;
    Controller& c = program.screen();
    const ui::Color sample = ui::Color::rgb(0.5f, 0.25f, 0.125f, 1.0f);
    program.setCell(3, 4, sample);

    // Before any pick: the start colour and entry 128 stay.
    program.tapItem(7);
    program.tapCell(3, 4);
    EXPECT_EQ(c.drawingColor(), sample);
    EXPECT_TRUE(pickerShows(c, kStartColor, 0, 8));

    // After a pick: the picked entry stays.
    openPicker(program);
    program.tap({45, 275});
    program.wait(0.25);
    program.tapItem(7);
    program.tapCell(3, 4);
    // The palette tap had replaced the first sample with F1B202, so finding the sample again
    // proves that the eyedropper ran a second time. The swatch may thus show another colour than
    // the one being drawn with.
    EXPECT_EQ(c.drawingColor(), sample);
    EXPECT_TRUE(pickerShows(c, entry(0xF1B202), 2, 8));
}

}  // namespace

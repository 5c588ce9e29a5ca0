#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "tests/support/screen_test.h"

// Shared by the tests of the four region tools: the whole program on an artwork that a test lays
// out cell by cell, tools chosen through the toolbar and option buttons, taps on cells, and
// whole-grid comparisons that name the cells that differ.
namespace region {

struct Paint {
    Cell cell;
    ui::Color color;
};

// Colours that no tool makes by itself, so a cell holding one was laid out by the test.
inline const ui::Color kX = ui::Color::rgb(0.25f, 0.5f, 0.75f, 1.0f);
inline const ui::Color kY = ui::Color::rgb(0.125f, 0.625f, 0.375f, 1.0f);
inline const ui::Color kZ = ui::Color::rgb(0.875f, 0.25f, 0.0625f, 1.0f);
inline const ui::Color kRgbWhite = ui::Color::rgb(1.0f, 1.0f, 1.0f, 1.0f);
inline const ui::Color kRgbBlack = ui::Color::rgb(0.0f, 0.0f, 0.0f, 1.0f);

class RegionTest : public ScreenTest {
protected:
    using ScreenTest::paint;
    void paint(const std::vector<Paint>& paints) {
        for (const Paint& p : paints) {
            program.setCell(p.cell.column, p.cell.row, p.color);
        }
    }

    // Tools as a user chooses them; each waits until the option rows have settled, since the
    // fill row sets flood fill when its transition ends.
    void chooseFloodFill() {
        program.tapItem(3);
        program.wait(0.3);
    }
    void chooseFillButton(const ui::Button* button) {
        chooseFloodFill();
        program.tapButton(button);
        program.wait(0.3);
    }
    void chooseTexture() { chooseFillButton(vc().optionButton("icon_textur")); }
    void choose3d() { chooseFillButton(vc().optionButton("icon_3d")); }
    void chooseOutline() {
        program.tapItem(1);
        program.wait(0.3);
        program.tapButton(vc().optionButton("icon_outline"));
        program.wait(0.3);
    }

    testing::AssertionResult maskIsExactly(const std::vector<Cell>& region) {
        std::vector<char> expected(kCells, '0');
        for (const Cell cell : region) {
            expected[indexOf(cell)] = '1';
        }
        return maskIs(expected);
    }
    testing::AssertionResult maskIs(const std::vector<char>& expected) {
        const std::vector<std::uint8_t>& marks = vc().markingWalk().mask();
        if (marks.size() != expected.size()) {
            return testing::AssertionFailure() << "mask has " << marks.size() << " entries";
        }
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const char mask = marks[i] != 0 ? '1' : '0';
            if (mask != expected[i]) {
                return testing::AssertionFailure()
                       << "mask of cell (" << i % kColumns << ", " << i / kColumns << ") is '"
                       << mask << "', expected '" << expected[i] << "'";
            }
        }
        return testing::AssertionSuccess();
    }

    // The visit marker must never outlive the walk that set it.
    testing::AssertionResult noCellIsWhite() {
        const std::vector<Cell> white = cellsHolding(ui::Color::whiteColor());
        if (white.empty()) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "cell " << white.front() << " is whiteColor";
    }

    // After an outline or a bevel: the grid as expected, the marks on exactly the region, and
    // the walk has left no marker and no open visit behind.
    void expectMarkingWalkFinished(const std::vector<ui::Color>& expected,
                                   const std::vector<Cell>& region) {
        EXPECT_TRUE(artworkIs(expected));
        EXPECT_TRUE(maskIsExactly(region));
        EXPECT_TRUE(noCellIsWhite());
        EXPECT_EQ(program.screen().markingWalk().walkDepth(), 0);
    }
};

template <class Case>
class RegionTestWithParam : public RegionTest, public testing::WithParamInterface<Case> {};

}  // namespace region

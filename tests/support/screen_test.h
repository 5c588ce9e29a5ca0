#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/cells.h"
#include "tests/support/color_printing.h"
#include "tests/support/painting_probe.h"
#include "tests/support/test_program.h"

// The drawing colour at start-up.
inline const ui::Color kStartColor = ui::Color::rgb(238.0f / 255.0f, 0.0f, 22.0f / 255.0f, 1.0f);

// Every cell's colour, in cell-index order.
inline std::vector<ui::Color> artworkOf(TestProgram& program) {
    return program.artwork().copyOfCells();
}

// Compares two artworks cell by cell, exactly; names the first eight cells that differ, with both
// colours, and how many differ.
inline testing::AssertionResult sameArtwork(const std::vector<ui::Color>& actual,
                                            const std::vector<ui::Color>& expected) {
    if (actual.size() != expected.size()) {
        return testing::AssertionFailure()
               << actual.size() << " cells, expected " << expected.size();
    }
    int differences = 0;
    testing::AssertionResult result = testing::AssertionFailure();
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (!(actual[i] == expected[i]) && ++differences <= 8) {
            const int index = static_cast<int>(i);
            result << "\n  cell " << Cell{index % kColumns, index / kColumns} << " is "
                   << testing::PrintToString(actual[i]) << ", expected "
                   << testing::PrintToString(expected[i]);
        }
    }
    if (differences == 0) {
        return testing::AssertionSuccess();
    }
    return result << "\n  " << differences << " cells differ";
}

// Taps button N of the alert on screen, which must then close.
inline void answerAlert(TestProgram& program, int index) {
    const ui::AlertView* alert = program.application.visibleAlert();
    ASSERT_NE(alert, nullptr);
    program.tap(alert->buttonFrame(index).center());
    EXPECT_EQ(program.application.visibleAlert(), nullptr);
}

// The whole program on its start screen, for tests that act through it and read the artwork and
// the option buttons back.
class ScreenTest : public testing::Test {
protected:
    painting::PaintingScreen& vc() { return program.screen(); }
    painting::PaintingScreenProbe probe() { return painting::PaintingScreenProbe(vc()); }

    std::vector<ui::Color> artwork() { return artworkOf(program); }
    testing::AssertionResult artworkIs(const std::vector<ui::Color>& expected) {
        return sameArtwork(artwork(), expected);
    }

    // The cells whose colour equals the given one, in cell-index order.
    std::vector<Cell> cellsHolding(const ui::Color& color) {
        std::vector<Cell> cells;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                if (program.cell(column, row) == color) {
                    cells.push_back({column, row});
                }
            }
        }
        return cells;
    }

    void paintAll(const ui::Color& color) {
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                program.setCell(column, row, color);
            }
        }
    }
    void paint(const std::vector<Cell>& cells, const ui::Color& color) {
        for (const Cell cell : cells) {
            program.setCell(cell.column, cell.row, color);
        }
    }
    void tapCell(Cell cell) { program.tapCell(cell.column, cell.row); }

    // Every option button faded out and moved to its hiding place.
    testing::AssertionResult allOptionsHidden() {
        for (const ui::Button* button : vc().optionButtons()) {
            if (button->alpha() != 0.0f || !(button->center() == ui::Point{160, 470})) {
                return testing::AssertionFailure()
                       << button->identifier() << " has alpha " << button->alpha()
                       << " and centre (" << button->center().x << ", " << button->center().y
                       << ")";
            }
        }
        return testing::AssertionSuccess();
    }

    TestProgram program;
};

// The same for a table of cases.
template <class Case>
class ScreenTestWithParam : public ScreenTest, public testing::WithParamInterface<Case> {};

#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/test_program.h"

// Shared by the tests of the four region tools: the whole program on an artwork that a test lays
// out cell by cell, tools chosen through the toolbar and option buttons, taps on cells, and
// whole-grid comparisons that name the cells that differ.
namespace region {

constexpr int kColumns = 40;
constexpr int kRows = 60;
constexpr int kCells = kColumns * kRows;

struct Cell {
    int column;
    int row;
};

inline std::size_t indexOf(Cell cell) {
    return static_cast<std::size_t>(cell.column + cell.row * kColumns);
}

struct Paint {
    Cell cell;
    ui::Color color;
};

// Hex floats, so that a difference in the last bit shows.
inline std::string describe(const ui::Color& color) {
    char text[160];
    const auto c = color.components();
    if (color.kind() == ui::Color::Kind::grey) {
        std::snprintf(text, sizeof text, "grey(%a, %a)", c[0], c[1]);
    } else {
        std::snprintf(text, sizeof text, "rgb(%a, %a, %a, %a)", c[0], c[1], c[2], c[3]);
    }
    return text;
}

inline testing::AssertionResult sameColor(const ui::Color& actual, const ui::Color& expected) {
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "is " << describe(actual) << ", expected " << describe(expected);
}

// Colours that no tool makes by itself, so a cell holding one was laid out by the test.
inline const ui::Color kX = ui::Color::rgb(0.25f, 0.5f, 0.75f, 1.0f);
inline const ui::Color kY = ui::Color::rgb(0.125f, 0.625f, 0.375f, 1.0f);
inline const ui::Color kZ = ui::Color::rgb(0.875f, 0.25f, 0.0625f, 1.0f);
inline const ui::Color kRgbWhite = ui::Color::rgb(1.0f, 1.0f, 1.0f, 1.0f);
inline const ui::Color kRgbBlack = ui::Color::rgb(0.0f, 0.0f, 0.0f, 1.0f);
// The drawing colour at start-up.
inline const ui::Color kStartColor = ui::Color::rgb(238.0f / 255.0f, 0.0f, 22.0f / 255.0f, 1.0f);

class RegionTest : public testing::Test {
protected:
    vorlaneViewController& vc() { return program.controller(); }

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
    void paint(const std::vector<Paint>& paints) {
        for (const Paint& p : paints) {
            program.setCell(p.cell.column, p.cell.row, p.color);
        }
    }
    void tapCell(Cell cell) { program.tapCell(cell.column, cell.row); }

    // Every cell's colour, in cell-index order.
    std::vector<ui::Color> grid() {
        std::vector<ui::Color> colors;
        for (int i = 0; i < kCells; ++i) {
            colors.push_back(program.cell(i % kColumns, i / kColumns));
        }
        return colors;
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
    void chooseTexture() { chooseFillButton(vc().icon_textur); }
    void choose3d() { chooseFillButton(vc().icon_3d); }
    void chooseOutline() {
        program.tapItem(1);
        program.wait(0.3);
        program.tapButton(vc().icon_outline);
        program.wait(0.3);
    }

    testing::AssertionResult gridIs(const std::vector<ui::Color>& expected) {
        int differences = 0;
        testing::AssertionResult result = testing::AssertionFailure();
        for (int i = 0; i < kCells; ++i) {
            const ui::Color& actual = program.cell(i % kColumns, i / kColumns);
            if (!(actual == expected[static_cast<std::size_t>(i)])) {
                if (++differences <= 8) {
                    result << "\n  cell (" << i % kColumns << ", " << i / kColumns << ") "
                           << sameColor(actual, expected[static_cast<std::size_t>(i)]).message();
                }
            }
        }
        if (differences == 0) {
            return testing::AssertionSuccess();
        }
        return result << "\n  " << differences << " cells differ";
    }

    testing::AssertionResult maskIsExactly(const std::vector<Cell>& region) {
        std::vector<char> expected(kCells, '0');
        for (const Cell cell : region) {
            expected[indexOf(cell)] = '1';
        }
        return maskIs(expected);
    }
    testing::AssertionResult maskIs(const std::vector<char>& expected) {
        const std::vector<char>& mask = vc().maske;
        if (mask.size() != expected.size()) {
            return testing::AssertionFailure() << "mask has " << mask.size() << " entries";
        }
        for (std::size_t i = 0; i < mask.size(); ++i) {
            if (mask[i] != expected[i]) {
                return testing::AssertionFailure()
                       << "mask of cell (" << i % kColumns << ", " << i / kColumns << ") is '"
                       << mask[i] << "', expected '" << expected[i] << "'";
            }
        }
        return testing::AssertionSuccess();
    }

    // The visit marker must never outlive the walk that set it.
    testing::AssertionResult noCellIsWhite() {
        for (int i = 0; i < kCells; ++i) {
            if (program.cell(i % kColumns, i / kColumns) == ui::Color::whiteColor()) {
                return testing::AssertionFailure()
                       << "cell (" << i % kColumns << ", " << i / kColumns << ") is whiteColor";
            }
        }
        return testing::AssertionSuccess();
    }

    // After an outline or a bevel: the grid as expected, the marks on exactly the region, and
    // the walk has left no marker and no open visit behind.
    void expectMarkingWalkFinished(const std::vector<ui::Color>& expected,
                                   const std::vector<Cell>& region) {
        EXPECT_TRUE(gridIs(expected));
        EXPECT_TRUE(maskIsExactly(region));
        EXPECT_TRUE(noCellIsWhite());
        EXPECT_EQ(program.controller().threads, 0);
    }

    TestProgram program;
};

}  // namespace region

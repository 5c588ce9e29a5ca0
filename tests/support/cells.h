#pragma once

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// The artwork's grid as tests see it: 40 columns, 60 rows.
constexpr int kColumns = 40;
constexpr int kRows = 60;
constexpr int kCells = kColumns * kRows;

// A cell of the artwork as tests name it, (column, row), printable in failure messages.
struct Cell {
    int column;
    int row;
    friend bool operator==(Cell, Cell) = default;
};

inline std::ostream& operator<<(std::ostream& out, Cell cell) {
    return out << "(" << cell.column << ", " << cell.row << ")";
}

inline std::string listOf(const std::vector<Cell>& cells) {
    std::ostringstream text;
    for (const Cell cell : cells) {
        text << cell << " ";
    }
    return cells.empty() ? "none" : text.str();
}

// The cell's place in cell-index order.
inline std::size_t indexOf(Cell cell) {
    return static_cast<std::size_t>(cell.column + cell.row * kColumns);
}

// The cells sorted into cell-index order, the order in which the grid lists them.
inline std::vector<Cell> inIndexOrder(std::vector<Cell> cells) {
    std::sort(cells.begin(), cells.end(), [](Cell a, Cell b) { return indexOf(a) < indexOf(b); });
    return cells;
}

// Runs of cells, both ends included.
inline std::vector<Cell> rowRun(int firstColumn, int lastColumn, int row) {
    std::vector<Cell> cells;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        cells.push_back({column, row});
    }
    return cells;
}

inline std::vector<Cell> columnRun(int column, int firstRow, int lastRow) {
    std::vector<Cell> cells;
    for (int row = firstRow; row <= lastRow; ++row) {
        cells.push_back({column, row});
    }
    return cells;
}

// The cells (k, k) from the first k to the last.
inline std::vector<Cell> diagonal(int first, int last) {
    std::vector<Cell> cells;
    for (int k = first; k <= last; ++k) {
        cells.push_back({k, k});
    }
    return cells;
}

// The cells of the rectangle from first to last, both corners included, row by row.
inline std::vector<Cell> block(Cell first, Cell last) {
    std::vector<Cell> cells;
    for (int row = first.row; row <= last.row; ++row) {
        for (int column = first.column; column <= last.column; ++column) {
            cells.push_back({column, row});
        }
    }
    return cells;
}

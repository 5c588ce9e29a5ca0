#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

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

#pragma once

#include <span>

#include "platform/color.h"
#include "platform/view.h"

namespace ui {

// Shows a grid of coloured square cells over its background, from colours its owner keeps
// (cell-index order: column + row * columns). Each cell is drawn as a view of that frame would
// be, so the picture is the same as one made of a view per cell; it takes touches itself. The
// owner calls cellChanged() after a cell's colour changed, so that it is drawn again.
class GridView : public View {
public:
    GridView(Rect frame, int columns, int rows, float cellSide);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    // The colours shown; they must outlive the view or be replaced before they go.
    std::span<const Color> cells() const { return m_cells; }
    void showCells(std::span<const Color> cells);
    void cellChanged(int index);

    // A cell's frame in the view's own coordinates.
    Rect cellFrame(int index) const;

private:
    int m_columns;
    int m_rows;
    float m_cellSide;
    std::span<const Color> m_cells;
};

}  // namespace ui

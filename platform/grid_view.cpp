#include "platform/grid_view.h"

namespace ui {

GridView::GridView(Rect frame, int columns, int rows, float cellSide)
    : View(frame, Kind::grid), m_columns(columns), m_rows(rows), m_cellSide(cellSide) {}

void GridView::showCells(std::span<const Color> cells) {
    m_cells = cells;
    setNeedsDisplay();
}

void GridView::cellChanged(int index) {
    setNeedsDisplayInRect(cellFrame(index));
}

Rect GridView::cellFrame(int index) const {
    // The same arithmetic a view given this frame keeps: its centre, then its edges from the
    // centre, so that every edge is the very float a view per cell had.
    const auto at = [this](int cells) {
        return static_cast<float>(static_cast<double>(cells) * static_cast<double>(m_cellSide));
    };
    const Rect frame{at(index % m_columns), at(index / m_columns), m_cellSide, m_cellSide};
    const Point center = frame.center();
    return {center.x - m_cellSide / 2, center.y - m_cellSide / 2, m_cellSide, m_cellSide};
}

}  // namespace ui

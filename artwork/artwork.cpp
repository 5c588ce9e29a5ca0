#include "artwork/artwork.h"

#include <algorithm>
#include <stdexcept>

namespace artwork {

Artwork::Artwork() : m_cells(kCells, ui::Color::clearColor()), m_inStep(kCells, false) {}

void Artwork::setCell(int index, const ui::Color& color) {
    ui::Color& cell = m_cells[static_cast<std::size_t>(index)];
    if (cell == color) {
        return;
    }
    if (!m_inStep[static_cast<std::size_t>(index)]) {
        m_inStep[static_cast<std::size_t>(index)] = true;
        m_step.push_back({index, cell, cell});
    }
    cell = color;
    ++m_revision;
    for (Listener* listener : m_listeners) {
        listener->cellChanged(index);
    }
}

void Artwork::setCells(std::span<const ui::Color> colors) {
    if (colors.size() != m_cells.size()) {
        throw std::invalid_argument("an artwork has 40 x 60 cells");
    }
    for (int i = 0; i < kCells; ++i) {
        setCell(i, colors[static_cast<std::size_t>(i)]);
    }
}

void Artwork::restoreSnapshot() {
    if (!m_snapshot.empty()) {
        setCells(m_snapshot);
    }
}

void Artwork::commit() {
    Change change;
    for (CellChange& cell : m_step) {
        m_inStep[static_cast<std::size_t>(cell.index)] = false;
        cell.after = m_cells[static_cast<std::size_t>(cell.index)];
        // A cell painted and painted back within the step did not change.
        if (!(cell.after == cell.before)) {
            change.cells.push_back(cell);
        }
    }
    m_step.clear();
    if (change.cells.empty()) {
        return;
    }
    std::sort(change.cells.begin(), change.cells.end(),
              [](const CellChange& a, const CellChange& b) { return a.index < b.index; });
    for (Listener* listener : m_listeners) {
        listener->stepCommitted(change);
    }
}

void Artwork::replaceWith(std::span<const ui::Color> colors) {
    if (colors.size() != m_cells.size()) {
        throw std::invalid_argument("an artwork has 40 x 60 cells");
    }
    commit();
    takeSnapshot();
    setCells(colors);
    commit();
}

void Artwork::load(std::span<const ui::Color> colors) {
    setCells(colors);
    for (const CellChange& cell : m_step) {
        m_inStep[static_cast<std::size_t>(cell.index)] = false;
    }
    m_step.clear();
}

void Artwork::addListener(Listener* listener) {
    m_listeners.push_back(listener);
}

void Artwork::removeListener(Listener* listener) {
    std::erase(m_listeners, listener);
}

}  // namespace artwork

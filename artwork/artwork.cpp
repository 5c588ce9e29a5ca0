/*
 * Keeps the cells and gathers their changes into steps. Changes of colour go through setCell,
 * which notes the colour a cell had before the step and tells the cell listeners at once; commit
 * then sends the step listeners the net change. Listeners are held as plain pointers, so they have
 * to be removed before they are destroyed.
 */
#include "artwork/artwork.h"

#include <algorithm>
#include <stdexcept>

namespace artwork {

Artwork::Artwork()
    : m_cells(kCells, ui::Color::clearColor()), m_inStep(kCells, 0), m_before(kCells) {}

void Artwork::setCell(int index, const ui::Color& color) {
    const auto at = static_cast<std::size_t>(index);
    ui::Color& cell = m_cells[at];
    if (cell == color) {
        return;
    }
    // The old colour is stored at the first change within a step: a cell going from red to blue to
    // green keeps red as its colour before.
    if (m_inStep[at] == 0) {
        m_inStep[at] = 1;
        m_before[at] = cell;
        ++m_stepSize;
    }
    cell = color;
    ++m_revision;
    for (CellListener* listener : m_cellListeners) {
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
    if (m_stepSize == 0) {
        return;
    }
    m_stepSize = 0;
    if (m_stepListeners.empty()) {
        // m_before needs no clearing: a cell's entry is written anew when the cell is next marked.
        std::fill(m_inStep.begin(), m_inStep.end(), 0);
        return;
    }
    // The marks, read in cell-index order, give the change in that order without a sort.
    m_change.cells.clear();
    for (int index = 0; index < kCells; ++index) {
        const auto at = static_cast<std::size_t>(index);
        if (m_inStep[at] == 0) {
            continue;
        }
        m_inStep[at] = 0;
        // A cell painted and painted back within the step did not change.
        if (!(m_cells[at] == m_before[at])) {
            m_change.cells.push_back({index, m_before[at], m_cells[at]});
        }
    }
    if (m_change.cells.empty()) {
        return;
    }
    for (StepListener* listener : m_stepListeners) {
        listener->stepCommitted(m_change);
    }
}

void Artwork::replaceWith(std::span<const ui::Color> colors) {
    if (colors.size() != m_cells.size()) {
        throw std::invalid_argument("an artwork has 40 x 60 cells");
    }
    // An open stroke is ended as its own step first, so that the replacement's change does not
    // include it; the snapshot then holds its result.
    commit();
    takeSnapshot();
    setCells(colors);
    commit();
}

void Artwork::load(std::span<const ui::Color> colors) {
    setCells(colors);
    // The cell listeners have been told and the revision has grown as usual; clearing the marks
    // keeps commit from reporting these changes, along with those of a step that was still open.
    std::fill(m_inStep.begin(), m_inStep.end(), 0);
    m_stepSize = 0;
}

void Artwork::addCellListener(CellListener* listener) {
    m_cellListeners.push_back(listener);
}

void Artwork::removeCellListener(CellListener* listener) {
    std::erase(m_cellListeners, listener);
}

void Artwork::addStepListener(StepListener* listener) {
    m_stepListeners.push_back(listener);
}

void Artwork::removeStepListener(StepListener* listener) {
    std::erase(m_stepListeners, listener);
}

}  // namespace artwork

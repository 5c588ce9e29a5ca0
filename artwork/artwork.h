#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/color.h"

namespace artwork {

// The artwork's grid: 40 columns by 60 rows of cells, cell index = column + row * kColumns.
inline constexpr int kColumns = 40;
inline constexpr int kRows = 60;
inline constexpr int kCells = kColumns * kRows;

// One cell of a committed step: its colour before the step and after it.
struct CellChange {
    int index;
    ui::Color before;
    ui::Color after;
    friend bool operator==(const CellChange&, const CellChange&) = default;
};

// What one step changed (a stroke from touch-down to lift, a fill, an undo, a new or opened
// artwork): every cell whose colour differs from before the step, in cell-index order.
struct Change {
    std::vector<CellChange> cells;
};

// Learns of each cell's new colour at once: for whoever draws the cells.
class CellListener {
public:
    virtual ~CellListener() = default;
    virtual void cellChanged(int index) = 0;
};

// Learns of each step that changed something once it is complete: for whoever keeps or records
// the artwork.
class StepListener {
public:
    virtual ~StepListener() = default;
    virtual void stepCommitted(const Change& change) = 0;
};

// The artwork as data: the exact colour of every cell, the one-level undo snapshot, and the
// steps that change them. It knows nothing of views or files.
class Artwork {
public:
    Artwork();
    Artwork(const Artwork&) = delete;
    Artwork& operator=(const Artwork&) = delete;

    static bool contains(int column, int row) {
        return column >= 0 && column < kColumns && row >= 0 && row < kRows;
    }
    static int indexOf(int column, int row) { return column + row * kColumns; }

    const ui::Color& cell(int index) const { return m_cells[static_cast<std::size_t>(index)]; }
    // The cells in cell-index order.
    std::span<const ui::Color> cells() const { return m_cells; }
    std::vector<ui::Color> copyOfCells() const { return m_cells; }
    // Gives the cell another colour as part of the step under way.
    void setCell(int index, const ui::Color& color);
    // Gives every cell the colour of the same index, as part of the step under way. Throws
    // std::invalid_argument for anything but kCells colours, changing nothing.
    void setCells(std::span<const ui::Color> colors);

    // The undo snapshot: empty until the first one is taken, then kCells colours.
    const std::vector<ui::Color>& snapshot() const { return m_snapshot; }
    void takeSnapshot() { m_snapshot = m_cells; }
    // Drops the snapshot, so that undo changes nothing: another artwork was opened in this one.
    void clearSnapshot() { m_snapshot.clear(); }
    // Gives every cell its colour from the snapshot, as part of the step under way; without a
    // snapshot nothing changes.
    void restoreSnapshot();

    // Ends the step under way: the step listeners learn what it changed, if anything.
    void commit();
    // Whether a step has changed cells and is not committed yet (a finger is still painting).
    bool isStepUnderWay() const { return m_stepSize > 0; }
    // Replaces every cell as one undoable step of its own (a new or an opened artwork): the
    // snapshot first, then the colours, then the commit. Throws std::invalid_argument for
    // anything but kCells colours, changing nothing.
    void replaceWith(std::span<const ui::Color> colors);
    // Shows these colours as the artwork already kept (the one of the last session), not as a
    // step of its own: nothing is committed, the snapshot stays as it is.
    void load(std::span<const ui::Color> colors);

    // Counts every change of a cell's colour, so that a keeper can tell cheaply whether anything
    // changed since it last looked, in the middle of a step too.
    std::uint64_t revision() const { return m_revision; }

    void addCellListener(CellListener* listener);
    void removeCellListener(CellListener* listener);
    void addStepListener(StepListener* listener);
    void removeStepListener(StepListener* listener);

private:
    std::vector<ui::Color> m_cells;
    std::vector<ui::Color> m_snapshot;
    // The step under way: which cells it changed, how many, and each one's colour before it.
    // Sized once, so that recording a change costs no allocation.
    std::vector<std::uint8_t> m_inStep;
    int m_stepSize = 0;
    std::vector<ui::Color> m_before;
    std::uint64_t m_revision = 0;
    std::vector<CellListener*> m_cellListeners;
    std::vector<StepListener*> m_stepListeners;
    Change m_change;  // the notice being sent, kept for its memory

    // Tests break the snapshot on purpose, to see that the checks of it notice.
    friend class ArtworkProbe;
};

}  // namespace artwork

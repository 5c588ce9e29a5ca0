#pragma once

#include <cstdint>
#include <vector>

#include "artwork/artwork.h"

namespace artwork {

// The region walks visit a cell's right, left, lower and upper neighbour, in that order, bounded
// by the cell index alone: a region continues from the end of one row to the start of the next.
template <class Visit>
void forEachNeighbour(int index, Visit visit) {
    if (index + 1 < kCells) {
        visit(index + 1);
    }
    if (index - 1 >= 0) {
        visit(index - 1);
    }
    if (index + kColumns < kCells) {
        visit(index + kColumns);
    }
    if (index - kColumns >= 0) {
        visit(index - kColumns);
    }
}

// The walk of outline and bevel: it marks the region, the cells of the region colour joined to
// the start cell, in a mask that stays until the next marking walk, and shows each marked cell
// white while it runs. Its finishing pass gives each marked cell its colour back (see
// forEachMarkedCell) and does the tool's work.
class MarkingWalk {
public:
    // Marks the region of `region` colour that holds `start`, then runs finish(startColor), the
    // start cell's colour before the walk.
    template <class Finish>
    void run(Artwork& artwork, int start, const ui::Color& region, Finish finish) {
        m_mask.assign(kCells, 0);
        const ui::Color startColor = artwork.cell(start);
        visit(artwork, start, region);
        finish(startColor);
    }

    // Each marked cell, row by row, gets the region colour back in place of the walk's white;
    // then visit(column, row, index) does the rest of the tool's finishing pass for it.
    template <class Visit>
    void forEachMarkedCell(Artwork& artwork, const ui::Color& region, Visit visit) const {
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const int index = Artwork::indexOf(column, row);
                if (isMarked(index)) {
                    artwork.setCell(index, region);
                    visit(column, row, index);
                }
            }
        }
    }

    // The mask of the last walk, in cell-index order (1: marked); empty before the first.
    const std::vector<std::uint8_t>& mask() const { return m_mask; }
    bool isMarked(int index) const { return m_mask[static_cast<std::size_t>(index)] != 0; }
    // How deeply the walk's visits are nested: 0 whenever no walk runs.
    int walkDepth() const { return m_walkDepth; }

private:
    void visit(Artwork& artwork, int index, const ui::Color& region);

    std::vector<std::uint8_t> m_mask;
    int m_walkDepth = 0;

    // Tests break the walk's state on purpose, to see that the checks of it notice.
    friend class MarkingWalkProbe;
};

}  // namespace artwork

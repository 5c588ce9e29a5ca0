#include "artwork/region_walk.h"

namespace artwork {

void MarkingWalk::visit(Artwork& artwork, int index, const ui::Color& region) {
    // A marked cell shows white and so fails the test, which ends the walk, unless the region
    // itself is white: then the mask stops it.
    ++m_walkDepth;
    if (artwork.cell(index) == region && !isMarked(index)) {
        m_mask[static_cast<std::size_t>(index)] = 1;
        artwork.setCell(index, ui::Color::whiteColor());
        forEachNeighbour(index, [&](int next) { visit(artwork, next, region); });
    }
    --m_walkDepth;
}

}  // namespace artwork

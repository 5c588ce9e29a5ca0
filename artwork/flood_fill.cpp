/*
 * Recolours a joined region by recursion, with the cells' own colours as the only record of
 * progress.
 */
#include "artwork/flood_fill.h"

#include "artwork/region_walk.h"

namespace artwork {

namespace {

void visit(Artwork& artwork, int index, const ui::Color& region, const ui::Color& color) {
    if (!(artwork.cell(index) == region)) {
        return;
    }
    // Painted before the neighbours are visited, so that a walk coming back here stops.
    artwork.setCell(index, color);
    forEachNeighbour(index, [&](int next) { visit(artwork, next, region, color); });
}

}  // namespace

void floodFill(Artwork& artwork, int start, const ui::Color& region, const ui::Color& color) {
    if (region == color) {
        return;
    }
    visit(artwork, start, region, color);
}

}  // namespace artwork

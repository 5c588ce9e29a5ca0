/*
 * Works in two passes: the walk first marks the whole region, then each marked cell colours its
 * unmarked neighbours, so the border lies outside the region.
 */
#include "artwork/outline.h"

namespace artwork {

void outline(Artwork& artwork, MarkingWalk& walk, int start, const ui::Color& region,
             const ui::Color& color) {
    walk.run(artwork, start, region, [&](const ui::Color&) {
        // Neither colour changes during the pass, so the border's colour is the same for every
        // cell.
        const ui::Color border = color == region ? ui::Color::blackColor() : color;
        const auto edge = [&](int index) {
            // The mask decides, not the colour: marked cells further on still show the walk's
            // white.
            if (!walk.isMarked(index)) {
                artwork.setCell(index, border);
            }
        };
        walk.forEachMarkedCell(artwork, region, [&](int column, int row, int index) {
            // In the last column, index + 1 would be the first cell of the next row.
            if (column + 1 < kColumns) {
                edge(index + 1);
            }
            if (column - 1 >= 0) {
                edge(index - 1);
            }
            if (row + 1 < kRows) {
                edge(index + kColumns);
            }
            if (row - 1 >= 0) {
                edge(index - kColumns);
            }
        });
    });
}

}  // namespace artwork

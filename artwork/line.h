#pragma once

#include "artwork/artwork.h"

namespace artwork {

// A straight line of cells from one cell towards another, in the colour: one cell a step along
// the longer distance, the other coordinate of each step worked out from the slope. The walk
// stops one step short of the larger end on that axis, so a stroke colours its end cell itself.
// Parts of the line outside the grid are left out; any int coordinates will do.
void drawLine(Artwork& artwork, int fromColumn, int fromRow, int toColumn, int toRow,
              const ui::Color& color);

}  // namespace artwork

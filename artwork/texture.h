#pragma once

#include "artwork/artwork.h"

namespace artwork {

// Darkens every cell of the region of the drawing colour that holds `start` by a random amount,
// each channel on its own, from the C library's random numbers: three draws for every cell the
// walk looks at, in the walk's order, whether or not the cell is in the region.
void texture(Artwork& artwork, int start, const ui::Color& drawingColor);

}  // namespace artwork

#pragma once

#include "artwork/artwork.h"

namespace artwork {

// Gives every cell of the region of `region` colour that holds `start` the colour `color`.
// Nothing happens when the two colours are equal: the region would never end.
void floodFill(Artwork& artwork, int start, const ui::Color& region, const ui::Color& color);

}  // namespace artwork

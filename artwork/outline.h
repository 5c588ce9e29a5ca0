#pragma once

#include "artwork/region_walk.h"

namespace artwork {

// Draws a one-cell border around the region of `region` colour that holds `start`: every
// unmarked cell beside a marked one (within its row and column, no wrapping) takes `color`, or
// black when `color` is the region's own colour. The walk's mask stays in `walk`.
void outline(Artwork& artwork, MarkingWalk& walk, int start, const ui::Color& region,
             const ui::Color& color);

}  // namespace artwork

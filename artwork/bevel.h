#pragma once

#include "artwork/region_walk.h"

namespace artwork {

// Makes the region of `region` colour that holds `start` look raised, lit from the top left:
// its edge cells take lighter and darker shades of the start cell's colour, the inner cells
// keep the region colour. The walk's mask stays in `walk`.
void bevel(Artwork& artwork, MarkingWalk& walk, int start, const ui::Color& region);

}  // namespace artwork

#pragma once

#include <vector>

#include "render/framebuffer.h"

namespace ui {
class Damage;
}

namespace render {

// What a frame repaints, in device pixels; every rectangle is disjoint from every other, so no
// pixel is drawn twice.
struct Region {
    // Drawn anew, from the screen's black up through the views to the alert.
    std::vector<PixelRect> redraw;
    // Where only the alert's dimming and panel go over what the framebuffer holds: the screen
    // outside `redraw` in the frame the alert comes up in.
    std::vector<PixelRect> overlay;

    bool isEmpty() const { return redraw.empty() && overlay.empty(); }
    // Everything the frame changes: what a backend puts on screen.
    std::vector<PixelRect> changed() const;
    // Draws the rectangle anew as well (where it was overlay, it is now redrawn).
    void redrawAlso(PixelRect rect);
};

// The parts of `piece` outside `cut`, appended to `out`: at most four, disjoint.
void subtract(PixelRect piece, PixelRect cut, std::vector<PixelRect>& out);

// The whole screen of the given size, drawn anew.
Region wholeScreen(int width, int height);

// The region a frame's damage (in screen points) covers at `scale` device pixels per point (any
// scale, not only whole ones), on a screen of width x height pixels: every pixel a damaged
// rectangle touches, even in part. Damage in too many pieces, or in pieces over most of the
// screen, is drawn as the box around them.
Region regionOf(const ui::Damage& damage, float scale, int width, int height);

}  // namespace render

#pragma once

#include "platform/image.h"
#include "render/framebuffer.h"

namespace render {

// A rectangle in device pixels with fractional edges.
struct DeviceRect {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
};

// Drawing primitives on a framebuffer. Edges are rounded to whole pixels the same way everywhere,
// so rectangles that share an edge leave neither a gap nor an overlap.
void fillRect(Framebuffer& fb, DeviceRect rect, Rgba color, float opacity);
void fillRoundedRect(Framebuffer& fb, DeviceRect rect, float radius, Rgba color, float opacity);
// Stretches the image over the rectangle, nearest neighbour.
void drawImage(Framebuffer& fb, DeviceRect rect, const ui::Image& image, float opacity);
// Blends one pixel; coverage and opacity multiply the colour's alpha.
void blendPixel(Framebuffer& fb, int x, int y, Rgba color, float coverage);

}  // namespace render

#pragma once

#include <limits>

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

// The whole number nearest to a value from 0 to 256, halves rounded up: what std::lround gives
// there, without a call per pixel.
inline int roundNonNegative(float value) {
    const int whole = static_cast<int>(value);
    return whole + (value - static_cast<float>(whole) >= 0.5f ? 1 : 0);
}

// Drawing primitives on a framebuffer. Edges are rounded to whole pixels the same way everywhere,
// so rectangles that share an edge leave neither a gap nor an overlap.
void fillRect(Framebuffer& fb, DeviceRect rect, Rgba color, float opacity);
// The pixels fillRect sets for the rectangle, on a framebuffer that reaches that far.
PixelRect filledPixels(DeviceRect rect);
void fillRoundedRect(Framebuffer& fb, DeviceRect rect, float radius, Rgba color, float opacity);
// Fills the pixels whose centres lie inside the rounded rectangle, edges included, with no
// anti-aliasing: for pictures drawn pixel by pixel, which must stay crisp when enlarged. Only the
// rows from firstRow up to endRow are drawn, so that a shape can be shaded row by row.
void fillRoundedRectSharp(Framebuffer& fb, DeviceRect rect, float radius, Rgba color,
                          int firstRow = 0, int endRow = std::numeric_limits<int>::max());
// Stretches the image over the rectangle, nearest neighbour.
void drawImage(Framebuffer& fb, DeviceRect rect, const ui::Image& image, float opacity);
// Blends the colour into the box through a mask of coverages (0...255, box-sized rows top to
// bottom), as blendPixel does with coverage / 255 for each pixel.
void blendMask(Framebuffer& fb, PixelRect box, const unsigned char* coverage, Rgba color);
// Blends one pixel; coverage and opacity multiply the colour's alpha.
void blendPixel(Framebuffer& fb, int x, int y, Rgba color, float coverage);

}  // namespace render

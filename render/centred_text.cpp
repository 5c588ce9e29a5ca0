/*
 * Centres one line of text in a box and draws it cut at the box's edges. Drawing narrows the
 * framebuffer's clip for its own time and puts it back afterwards.
 */
#include "render/centred_text.h"

#include <cmath>

namespace render {

std::vector<TextRenderer::PlacedGlyph> centredLine(const TextRenderer& text, std::string_view line,
                                                   float size, bool bold, DeviceRect box) {
    const float width = text.measure(line, size, bold);
    const float left = std::round((box.x0 + box.x1) / 2 - width / 2);
    // The line's height is its size: the baseline lies the ascent below the line's top.
    const float top = (box.y0 + box.y1) / 2 - size / 2;
    const float baseline = std::round(top + text.ascent(size, bold));
    return text.layout(line, left, baseline, size, bold);
}

void drawCentredLine(Framebuffer& fb, const TextRenderer& text, std::string_view line, float size,
                     bool bold, DeviceRect box, Rgba color) {
    // Written as a negation, the size test also turns away a size that is not a number.
    if (line.empty() || color.a == 0 || !(size > 0)) {
        return;
    }
    const PixelRect savedClip = fb.clip;
    fb.clip = savedClip.intersected(filledPixels(box));
    if (!fb.drawable().isEmpty()) {
        TextRenderer::drawGlyphs(fb, centredLine(text, line, size, bold, box), color);
    }
    fb.clip = savedClip;
}

}  // namespace render

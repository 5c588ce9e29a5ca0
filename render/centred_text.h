#pragma once

#include <string_view>
#include <vector>

#include "render/canvas.h"
#include "render/framebuffer.h"
#include "render/text.h"

namespace render {

// The glyphs of one line of text centred in a box of device pixels: across by its advance, down
// by its line (ascent to descent), starting on a whole pixel so that it looks the same wherever
// it stands. The size is in device pixels.
std::vector<TextRenderer::PlacedGlyph> centredLine(const TextRenderer& text, std::string_view line,
                                                   float size, bool bold, DeviceRect box);

// Draws one line centred in the box and cut at its edges, within the framebuffer's clip: a
// label's text, a button's title. Nothing of it lands outside the box, so the box's damage
// covers all it draws.
void drawCentredLine(Framebuffer& fb, const TextRenderer& text, std::string_view line, float size,
                     bool bold, DeviceRect box, Rgba color);

}  // namespace render

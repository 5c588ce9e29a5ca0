#pragma once

#include <string>
#include <vector>

#include "render/framebuffer.h"
#include "render/text.h"

namespace ui {
class Notice;
}

namespace render {

// Draws the notice's rounded dark box and its white line of text, within the framebuffer's clip.
// The line is laid out once per text and scale and kept.
class NoticeRenderer {
public:
    void draw(Framebuffer& fb, const ui::Notice& notice, float scale, const TextRenderer* text);

private:
    struct Layout {
        const TextRenderer* text = nullptr;
        float scale = 0;
        std::string line;
        std::vector<TextRenderer::PlacedGlyph> glyphs;
    };
    const Layout& layoutFor(const ui::Notice& notice, float scale, const TextRenderer& text);

    Layout m_layout;
};

}  // namespace render

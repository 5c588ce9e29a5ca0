#pragma once

#include <string>
#include <vector>

#include "render/framebuffer.h"
#include "render/text.h"

namespace ui {
class AlertView;
}

namespace render {

// Dims the screen and draws the alert's rounded panel, title, wrapped message and buttons, within
// the framebuffer's clip. The text is laid out and rasterised once per alert and scale and kept,
// so that drawing the alert again costs only blending.
class AlertRenderer {
public:
    void draw(Framebuffer& fb, const ui::AlertView& alert, float scale, const TextRenderer* text);

private:
    // The alert's words, placed for one scale and font.
    struct Layout {
        const TextRenderer* text = nullptr;
        float scale = 0;
        std::string title;
        std::string message;
        std::vector<std::string> buttonTitles;
        std::vector<TextRenderer::PlacedGlyph> words;    // title and message
        std::vector<TextRenderer::PlacedGlyph> buttons;  // the buttons' titles
        PixelRect box;                                   // around all of them
    };
    const Layout& layoutFor(const ui::AlertView& alert, float scale, const TextRenderer& text);

    Layout m_layout;
};

}  // namespace render

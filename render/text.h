#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "render/framebuffer.h"

namespace render {

// Draws UTF-8 text with a TrueType font, antialiased. Sizes and positions are device pixels.
class TextRenderer {
public:
    // Loads the regular and bold faces; null with a message naming the file on failure.
    static std::unique_ptr<TextRenderer> load(const std::string& regularPath,
                                              const std::string& boldPath, std::string& error);
    ~TextRenderer();

    float measure(std::string_view utf8, float size, bool bold) const;
    float ascent(float size, bool bold) const;
    void draw(Framebuffer& fb, std::string_view utf8, float x, float baseline, float size,
              bool bold, Rgba color) const;
    // Splits the text at spaces into lines no wider than maxWidth (a longer word stands alone).
    std::vector<std::string> wrap(std::string_view utf8, float size, bool bold,
                                  float maxWidth) const;

    struct Face;

private:
    // A rasterised glyph, kept so that redrawing the same text costs only blending.
    struct Glyph {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        std::vector<unsigned char> coverage;
    };
    using GlyphKey = std::tuple<int, bool, int>;  // codepoint, bold, size in 1/64 pixel

    TextRenderer();
    const Face& face(bool bold) const;
    const Glyph& glyph(int codepoint, float size, bool bold) const;

    std::unique_ptr<Face> m_regular;
    std::unique_ptr<Face> m_bold;
    mutable std::map<GlyphKey, Glyph> m_glyphs;
};

}  // namespace render

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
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

    // A rasterised glyph at its place in device pixels; the coverage stays valid as long as the
    // renderer does.
    struct PlacedGlyph {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        const unsigned char* coverage = nullptr;  // width x height, rows top to bottom
    };
    // The glyphs of the text, placed as draw() places them: to lay out once and draw often.
    std::vector<PlacedGlyph> layout(std::string_view utf8, float x, float baseline, float size,
                                    bool bold) const;
    static void drawGlyphs(Framebuffer& fb, std::span<const PlacedGlyph> glyphs, Rgba color);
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

// The alert's fonts, read only when text is first drawn: most runs never show the alert, and the
// two faces are the biggest thing the program would otherwise hold. The files are mapped rather
// than read, so only the parts the glyphs need come into memory.
class FontFiles {
public:
    FontFiles(std::string regularPath, std::string boldPath);
    ~FontFiles();
    FontFiles(const FontFiles&) = delete;
    FontFiles& operator=(const FontFiles&) = delete;

    // Whether both files can be read, without reading them: a check at start.
    bool exist(std::string& error) const;
    // The renderer, loaded on the first call; null if a file cannot be used (said once on stderr).
    const TextRenderer* text();

private:
    std::string m_regularPath;
    std::string m_boldPath;
    std::unique_ptr<TextRenderer> m_text;
    bool m_tried = false;
};

}  // namespace render

#include "render/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "render/canvas.h"

namespace render {

struct TextRenderer::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

namespace {

std::vector<int> decodeUtf8(std::string_view text) {
    std::vector<int> codepoints;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int length = 1;
        int codepoint = byte;
        if (byte >= 0xf0) {
            length = 4;
            codepoint = byte & 0x07;
        } else if (byte >= 0xe0) {
            length = 3;
            codepoint = byte & 0x0f;
        } else if (byte >= 0xc0) {
            length = 2;
            codepoint = byte & 0x1f;
        } else if (byte >= 0x80) {
            codepoint = 0xfffd;  // a stray continuation byte
        }
        if (i + static_cast<std::size_t>(length) > text.size()) {
            codepoints.push_back(0xfffd);
            break;
        }
        for (int k = 1; k < length; ++k) {
            codepoint = (codepoint << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        }
        codepoints.push_back(codepoint);
        i += static_cast<std::size_t>(length);
    }
    return codepoints;
}

// Reads a whole file; plain stdio keeps the browser build free of the stream library.
bool readFile(const std::string& path, std::vector<unsigned char>& data) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    unsigned char buffer[16384];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        data.insert(data.end(), buffer, buffer + count);
    }
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

std::unique_ptr<TextRenderer::Face> loadFace(const std::string& path, std::string& error) {
    auto face = std::make_unique<TextRenderer::Face>();
    if (!readFile(path, face->data)) {
        error = "cannot read the font " + path;
        return nullptr;
    }
    if (face->data.empty() ||
        stbtt_InitFont(&face->info, face->data.data(),
                       stbtt_GetFontOffsetForIndex(face->data.data(), 0)) == 0) {
        error = "cannot use the font " + path;
        return nullptr;
    }
    return face;
}

}  // namespace

TextRenderer::TextRenderer() = default;
TextRenderer::~TextRenderer() = default;

std::unique_ptr<TextRenderer> TextRenderer::load(const std::string& regularPath,
                                                 const std::string& boldPath, std::string& error) {
    std::unique_ptr<TextRenderer> renderer(new TextRenderer());
    renderer->m_regular = loadFace(regularPath, error);
    if (!renderer->m_regular) {
        return nullptr;
    }
    renderer->m_bold = loadFace(boldPath, error);
    if (!renderer->m_bold) {
        return nullptr;
    }
    return renderer;
}

const TextRenderer::Face& TextRenderer::face(bool bold) const {
    return bold ? *m_bold : *m_regular;
}

float TextRenderer::measure(std::string_view utf8, float size, bool bold) const {
    const stbtt_fontinfo& info = face(bold).info;
    const float scale = stbtt_ScaleForPixelHeight(&info, size);
    const std::vector<int> codepoints = decodeUtf8(utf8);
    float width = 0;
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&info, codepoints[i], &advance, &bearing);
        width += static_cast<float>(advance) * scale;
        if (i + 1 < codepoints.size()) {
            width += static_cast<float>(
                         stbtt_GetCodepointKernAdvance(&info, codepoints[i], codepoints[i + 1])) *
                     scale;
        }
    }
    return width;
}

float TextRenderer::ascent(float size, bool bold) const {
    const stbtt_fontinfo& info = face(bold).info;
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    return static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, size);
}

const TextRenderer::Glyph& TextRenderer::glyph(int codepoint, float size, bool bold) const {
    const GlyphKey key{codepoint, bold, static_cast<int>(std::lround(size * 64))};
    if (auto found = m_glyphs.find(key); found != m_glyphs.end()) {
        return found->second;
    }
    const stbtt_fontinfo& info = face(bold).info;
    const float scale = stbtt_ScaleForPixelHeight(&info, size);
    Glyph glyph;
    int x1 = 0;
    int y1 = 0;
    stbtt_GetCodepointBitmapBox(&info, codepoint, scale, scale, &glyph.left, &glyph.top, &x1, &y1);
    glyph.width = std::max(0, x1 - glyph.left);
    glyph.height = std::max(0, y1 - glyph.top);
    if (glyph.width > 0 && glyph.height > 0) {
        glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
        stbtt_MakeCodepointBitmap(&info, glyph.coverage.data(), glyph.width, glyph.height,
                                  glyph.width, scale, scale, codepoint);
    }
    return m_glyphs.emplace(key, std::move(glyph)).first->second;
}

void TextRenderer::draw(Framebuffer& fb, std::string_view utf8, float x, float baseline, float size,
                        bool bold, Rgba color) const {
    const stbtt_fontinfo& info = face(bold).info;
    const float scale = stbtt_ScaleForPixelHeight(&info, size);
    const std::vector<int> codepoints = decodeUtf8(utf8);
    const auto baselineRow = static_cast<int>(std::lround(baseline));
    float penX = x;
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        const int codepoint = codepoints[i];
        const Glyph& g = glyph(codepoint, size, bold);
        const int left = static_cast<int>(std::lround(penX)) + g.left;
        const int top = baselineRow + g.top;
        for (int row = 0; row < g.height; ++row) {
            for (int column = 0; column < g.width; ++column) {
                const unsigned char coverage =
                    g.coverage[static_cast<std::size_t>(row) * g.width + column];
                if (coverage > 0) {
                    blendPixel(fb, left + column, top + row, color,
                               static_cast<float>(coverage) / 255.0f);
                }
            }
        }
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&info, codepoint, &advance, &bearing);
        penX += static_cast<float>(advance) * scale;
        if (i + 1 < codepoints.size()) {
            penX += static_cast<float>(
                        stbtt_GetCodepointKernAdvance(&info, codepoint, codepoints[i + 1])) *
                    scale;
        }
    }
}

std::vector<std::string> TextRenderer::wrap(std::string_view utf8, float size, bool bold,
                                            float maxWidth) const {
    std::vector<std::string> lines;
    std::string current;
    std::size_t start = 0;
    while (start <= utf8.size()) {
        std::size_t end = utf8.find(' ', start);
        if (end == std::string_view::npos) {
            end = utf8.size();
        }
        const std::string_view word = utf8.substr(start, end - start);
        if (!word.empty()) {
            const std::string candidate =
                current.empty() ? std::string(word) : current + " " + std::string(word);
            if (current.empty() || measure(candidate, size, bold) <= maxWidth) {
                current = candidate;
            } else {
                lines.push_back(current);
                current = std::string(word);
            }
        }
        start = end + 1;
    }
    if (!current.empty()) {
        lines.push_back(current);
    }
    return lines;
}

}  // namespace render

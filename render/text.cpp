/*
 * Turns UTF-8 text into antialiased glyph masks and blends them into a framebuffer, with
 * stb_truetype reading the fonts. FontFiles::text() loads both faces on first use, and each face's
 * bytes are mapped or read and kept for as long as its renderer. Drawing goes from layout(), which
 * decodes the text and moves a pen along it, through glyph(), which rasterises or finds a cached
 * mask, to drawGlyphs(). The cache is filled from const methods, and placed glyphs point into it,
 * so they must not outlive the renderer. measure() adds up the same advances and kerning as
 * layout(), and wrap() relies on it to break lines.
 */
#include "render/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "render/canvas.h"

namespace render {

// One font file's bytes and the stb_truetype state parsed from them. The info keeps a pointer into
// those bytes, so they must neither move nor go away while it is in use. Copying is barred because
// two owners would unmap the same memory.
struct TextRenderer::Face {
    std::vector<unsigned char> data;  // the file read whole, where it cannot be mapped
    const unsigned char* mapped = nullptr;
    std::size_t mappedSize = 0;
    stbtt_fontinfo info{};

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() {
#ifndef __EMSCRIPTEN__
        if (mapped != nullptr) {
            munmap(const_cast<unsigned char*>(mapped), mappedSize);
        }
#endif
    }
    // A mapping wins over the vector; with neither, size() is 0, which loadFace() rejects.
    const unsigned char* bytes() const { return mapped != nullptr ? mapped : data.data(); }
    std::size_t size() const { return mapped != nullptr ? mappedSize : data.size(); }
};

namespace {

// The lead byte gives the sequence length and the top bits, and each following byte adds six more.
// For example C3 A9 starts as C3 & 1F = 3, then (3 << 6) | 29 hex = 233, which is U+00E9.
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
        // A sequence cut off by the end of the text becomes a single U+FFFD and ends the decoding,
        // so the loop below never reads past the view.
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
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

#ifndef __EMSCRIPTEN__
// Maps a whole file read-only; false if it cannot be mapped (then it is read instead).
bool mapFile(const std::string& path, TextRenderer::Face& face) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    struct stat status {};
    void* bytes = MAP_FAILED;
    // A zero-length mapping is an error, so an empty file fails here, is then read as no bytes,
    // and is turned down by the size check in loadFace().
    if (fstat(file, &status) == 0 && status.st_size > 0) {
        bytes = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE,
                     file, 0);
    }
    // The mapping stays valid after its descriptor is closed.
    close(file);
    if (bytes == MAP_FAILED) {
        return false;
    }
    // Set only once the mapping has succeeded, since the destructor unmaps whenever this is not
    // null.
    face.mapped = static_cast<const unsigned char*>(bytes);
    face.mappedSize = static_cast<std::size_t>(status.st_size);
    return true;
}
#endif

std::unique_ptr<TextRenderer::Face> loadFace(const std::string& path, std::string& error) {
    auto face = std::make_unique<TextRenderer::Face>();
#ifdef __EMSCRIPTEN__
    const bool loaded = readFile(path, face->data);
#else
    const bool loaded = mapFile(path, *face) || readFile(path, face->data);
#endif
    if (!loaded) {
        error = "cannot read the font " + path;
        return nullptr;
    }
    // The size is tested first so that stb_truetype is not handed an empty buffer. Index 0 picks
    // the first font if the file is a collection.
    if (face->size() == 0 || stbtt_InitFont(&face->info, face->bytes(),
                                            stbtt_GetFontOffsetForIndex(face->bytes(), 0)) == 0) {
        error = "cannot use the font " + path;
        return nullptr;
    }
    return face;
}

}  // namespace

// Defined here, where Face is complete, because the unique_ptr members must be able to delete it.
TextRenderer::TextRenderer() = default;
TextRenderer::~TextRenderer() = default;

std::unique_ptr<TextRenderer> TextRenderer::load(const std::string& regularPath,
                                                 const std::string& boldPath, std::string& error) {
    // The constructor is private, so make_unique cannot call it. A renderer is returned only with
    // both faces set, which face() counts on when it dereferences them.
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

// The width is the sum of the scaled advances plus the kerning between neighbours, left unrounded;
// empty text gives 0.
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

// The scale makes ascent minus descent equal to the size. With an ascent of 1900 and a descent of
// -500 font units, size 24 gives a scale of 0.01 and an ascent of 19 pixels.
float TextRenderer::ascent(float size, bool bold) const {
    const stbtt_fontinfo& info = face(bold).info;
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    return static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, size);
}

// Sizes that round to the same 1/64 pixel share an entry: 16 and 16.004 both give 1024, and
// whichever comes first is the one rasterised. Entries are not erased, and a std::map does not
// move its nodes, so the returned reference and its coverage stay valid as more glyphs are added.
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
    // A glyph without ink, such as a space, keeps an empty coverage but is still cached; layout()
    // skips it and moves the pen on.
    if (glyph.width > 0 && glyph.height > 0) {
        glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
        stbtt_MakeCodepointBitmap(&info, glyph.coverage.data(), glyph.width, glyph.height,
                                  glyph.width, scale, scale, codepoint);
    }
    return m_glyphs.emplace(key, std::move(glyph)).first->second;
}

// The pen keeps its fraction and only each glyph's position is rounded, so errors do not add up.
// From x = 10 with advances of 7.4, the pen stands at 10, 17.4 and 24.8, giving columns 10, 17 and
// 25; rounding every advance would put the third at 24.
std::vector<TextRenderer::PlacedGlyph> TextRenderer::layout(std::string_view utf8, float x,
                                                            float baseline, float size,
                                                            bool bold) const {
    const stbtt_fontinfo& info = face(bold).info;
    const float scale = stbtt_ScaleForPixelHeight(&info, size);
    const std::vector<int> codepoints = decodeUtf8(utf8);
    // Rounded once for the whole text, so that all its glyphs sit on the same pixel row.
    const auto baselineRow = static_cast<int>(std::lround(baseline));
    std::vector<PlacedGlyph> placed;
    placed.reserve(codepoints.size());
    float penX = x;
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        const int codepoint = codepoints[i];
        const Glyph& g = glyph(codepoint, size, bold);
        if (!g.coverage.empty()) {
            placed.push_back({static_cast<int>(std::lround(penX)) + g.left, baselineRow + g.top,
                              g.width, g.height, g.coverage.data()});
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
    return placed;
}

void TextRenderer::drawGlyphs(Framebuffer& fb, std::span<const PlacedGlyph> glyphs, Rgba color) {
    for (const PlacedGlyph& g : glyphs) {
        // The rectangle takes edges rather than sizes: left 10 and width 7 become 10 and 17.
        blendMask(fb, {g.left, g.top, g.left + g.width, g.top + g.height}, g.coverage, color);
    }
}

void TextRenderer::draw(Framebuffer& fb, std::string_view utf8, float x, float baseline, float size,
                        bool bold, Rgba color) const {
    drawGlyphs(fb, layout(utf8, x, baseline, size, bold), color);
}

// Fills lines greedily, measuring the whole candidate line each time so that the space and the
// kerning count. If "one two" measures 90 and "one two three" 140, a maxWidth of 100 gives "one
// two" and "three". Runs of spaces shrink to one, and empty or blank text gives no lines.
std::vector<std::string> TextRenderer::wrap(std::string_view utf8, float size, bool bold,
                                            float maxWidth) const {
    std::vector<std::string> lines;
    std::string current;
    std::size_t start = 0;
    // The last word sets start to size + 1, which ends the loop; start equal to size, after a
    // trailing space, is still a valid substr position and yields an empty word.
    while (start <= utf8.size()) {
        std::size_t end = utf8.find(' ', start);
        if (end == std::string_view::npos) {
            end = utf8.size();
        }
        const std::string_view word = utf8.substr(start, end - start);
        if (!word.empty()) {
            const std::string candidate =
                current.empty() ? std::string(word) : current + " " + std::string(word);
            // An empty line accepts its first word unmeasured, so a word that is too wide never
            // pushes out an empty line.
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

// --- The font files ------------------------------------------------------------------------------

FontFiles::FontFiles(std::string regularPath, std::string boldPath)
    : m_regularPath(std::move(regularPath)), m_boldPath(std::move(boldPath)) {}

FontFiles::~FontFiles() = default;

// Stops at the first file that cannot be opened and names it; error is left untouched on success.
bool FontFiles::exist(std::string& error) const {
    for (const std::string& path : {m_regularPath, m_boldPath}) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) {
            error = "cannot read the font " + path;
            return false;
        }
        std::fclose(file);
    }
    return true;
}

const TextRenderer* FontFiles::text() {
    if (!m_tried) {
        // Set before loading, so a failure is not tried again on every draw: later calls return
        // the null m_text at once.
        m_tried = true;
        std::string error;
        m_text = TextRenderer::load(m_regularPath, m_boldPath, error);
        if (!m_text) {
            std::fprintf(stderr, "vorlane: %s\n", error.c_str());
        }
    }
    return m_text.get();
}

}  // namespace render

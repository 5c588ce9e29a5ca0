// Draws the program's pictures and writes them as PNG files.
//
//   make_resources OUTDIR [WEBICONDIR]
//
// OUTDIR receives the seventeen pictures the program loads by name: palette.png, colorpicker.png,
// the seven toolbar icons and the eight option-button images. When WEBICONDIR is given, the two
// web app icons icon-192.png and icon-512.png are written there. From the repository root:
//
//   make_resources resources backends/web/icons
//
// The icons are small character maps (one character per pixel, see keyColour) scaled by whole
// numbers, so every picture stays crisp and the output is the same on every run.

#include "controller/palette.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Rgba {
    unsigned char red = 0, green = 0, blue = 0, alpha = 0;
};

constexpr Rgba opaque(unsigned rgb) {
    return {static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
            static_cast<unsigned char>(rgb), 255};
}

class Picture {
public:
    Picture(int width, int height)
        : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * height) {}

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Pixels outside the picture are ignored, so shapes may be placed partly off the edge.
    void set(int x, int y, Rgba colour) {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            m_pixels[static_cast<std::size_t>(y) * m_width + x] = colour;
    }
    Rgba at(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }

    void fill(int x, int y, int width, int height, Rgba colour) {
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column)
                set(column, row, colour);
    }

    // Every pixel becomes a factor x factor block: the pixel-art look survives enlarging.
    Picture scaled(int factor) const {
        Picture result(m_width * factor, m_height * factor);
        for (int y = 0; y < result.m_height; ++y)
            for (int x = 0; x < result.m_width; ++x)
                result.set(x, y, at(x / factor, y / factor));
        return result;
    }

    void write(const std::string& path) const {
        if (!stbi_write_png(path.c_str(), m_width, m_height, 4, m_pixels.data(), m_width * 4))
            throw std::runtime_error("cannot write " + path);
    }

private:
    int m_width, m_height;
    std::vector<Rgba> m_pixels;
};

struct ColourKey {
    char key;
    unsigned rgb;
};

// The colours of the character maps; '.' is transparent and every listed key opaque.
// clang-format off
constexpr ColourKey colourKeys[] = {
    {'k', 0x141414},  // outline
    {'d', 0x505050},  // greys, dark to white
    {'g', 0x9A9A9A},
    {'w', 0xCFCFCF},
    {'W', 0xFFFFFF},
    {'L', 0xFF7A84},  // red: lit, plain, shaded
    {'R', 0xEE1826},
    {'r', 0x9C0A18},
    {'O', 0xF5841F},  // orange
    {'Y', 0xFFD23C},  // yellow
    {'T', 0xD9A066},  // wood and its shade
    {'t', 0x9C6636},
    {'G', 0x4CCB3C},  // greens, light to dark
    {'H', 0x35A52B},
    {'h', 0x207A1C},
    {'C', 0x8FD0FF},  // blues, light to dark
    {'c', 0x2F8EEA},
    {'B', 0x1F5FD0},
    {'N', 0x123A82},
    {'P', 0xF7A1B6},  // rubber and its shade
    {'p', 0xC46A82},
};
// clang-format on

Rgba keyColour(char key) {
    if (key == '.')
        return {};
    for (const ColourKey& entry : colourKeys)
        if (entry.key == key)
            return opaque(entry.rgb);
    throw std::runtime_error(std::string("unknown colour key '") + key + "'");
}

using Glyph = std::span<const std::string_view>;

// Draws the glyph with its top-left corner at (x, y), each map character as a zoom x zoom block.
// Transparent characters leave the picture as it is.
void drawGlyph(Picture& picture, Glyph glyph, int x, int y, int zoom) {
    for (std::size_t row = 0; row < glyph.size(); ++row) {
        if (glyph[row].size() != glyph[0].size())
            throw std::runtime_error("glyph rows differ in length");
        for (std::size_t column = 0; column < glyph[row].size(); ++column) {
            const Rgba colour = keyColour(glyph[row][column]);
            if (colour.alpha != 0)
                picture.fill(x + static_cast<int>(column) * zoom, y + static_cast<int>(row) * zoom,
                             zoom, zoom, colour);
        }
    }
}

Picture glyphPicture(Glyph glyph) {
    Picture picture(static_cast<int>(glyph[0].size()), static_cast<int>(glyph.size()));
    drawGlyph(picture, glyph, 0, 0, 1);
    return picture;
}

// clang-format off
// Toolbar icons, 24 x 24, light on the black toolbar.

constexpr std::string_view pinsel[] = {
    "........................",
    "....................YTt.",
    "...................YTTt.",
    "..................YTTt..",
    ".................YTTt...",
    "................YTTt....",
    "...............YTTt.....",
    "..............YTTt......",
    ".............YTTt.......",
    "............YTTt........",
    "..........WWwwgg........",
    ".........WWwwgg.........",
    "........WWwwgg..........",
    ".......LRRRrr...........",
    "......LRRRrr............",
    ".....LRRRrr.............",
    "....LRRRr...............",
    "...LRRrr................",
    "...LRrr.................",
    "..LRr...................",
    "..Rr....................",
    ".R......................",
    "........................",
    "........................",
};

constexpr std::string_view rubber[] = {
    "........................",
    "........................",
    "........................",
    "........................",
    ".............WWC........",
    "............WWCCC.......",
    "...........WWCCCCC......",
    "..........WWCCCCCCC.....",
    ".........WWCCCCCCCCc....",
    "........WWCCCCCCCCcc....",
    ".......WWCCCCCCCCccc....",
    "......LWCCCCCCCCccc.....",
    ".....LLPwCCCCCCccc......",
    "....LLPPPwCCCCccc.......",
    "...LLPPPPPwCCccc........",
    "...LPPPPPPPwccc.........",
    "...PPPPPPPPpcc..........",
    "....PPPPPPppp...........",
    ".....PPPPppp............",
    "......PPppp.............",
    ".......ppp..............",
    "........................",
    "........................",
    "........................",
};

constexpr std::string_view fill[] = {
    "........................",
    "........................",
    "..............WWW.......",
    "............WWBBBWW.....",
    "..........WWBBBBBBWW....",
    ".........WcBBBBBBWWwW...",
    "........WccBBBBBWwwwwW..",
    ".......WcccBBBBWwwwwwW..",
    "......WccccBBBWwwwwwwW..",
    ".....WcccccBBWwwwwwwwW..",
    "....WCcccccBWwwwwwwwW...",
    "....WCccccWWwwwwwwwW....",
    "....WCcWWWgwwwwwwwW.....",
    "....cCcggggwwwwwwW......",
    "....cc..gggwwwwwW.......",
    "....cc...gggwwwW........",
    "....cc....ggggW.........",
    "....cc..................",
    "...cCcc.................",
    "..cCCccc................",
    "..cCcccc................",
    "..cccccc................",
    "...cccc.................",
    "........................",
};

constexpr std::string_view zoom11[] = {
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    ".....WW..........WW.....",
    "....WWW.........WWW.....",
    "...WWWW........WWWW.....",
    ".....WW....WW....WW.....",
    ".....WW....WW....WW.....",
    ".....WW..........WW.....",
    ".....WW..........WW.....",
    ".....WW..........WW.....",
    ".....WW....WW....WW.....",
    ".....WW....WW....WW.....",
    "...WWWWWW......WWWWWW...",
    "...WWWWWW......WWWWWW...",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};

constexpr std::string_view back[] = {
    "........................",
    ".........W..............",
    ".......WWW..............",
    "......WWWW..............",
    "....WWWWWWWWWWWWW.......",
    "..WWWWWWWWWWWWWWWWW.....",
    "..WWWWWWWWWWWWWWWWWW....",
    "....WWWWWWWWWWWWWWWWW...",
    "......WWWW......WWWWW...",
    ".......WWW.......WWWWW..",
    ".........W........WWWW..",
    "..................WWWW..",
    "..................WWWW..",
    "..................WWWW..",
    ".................WWWWW..",
    "................WWWWW...",
    "........WWWWWWWWWWWWW...",
    "........WWWWWWWWWWWW....",
    "........WWWWWWWWWWW.....",
    "........WWWWWWWWW.......",
    "........................",
    "........................",
    "........................",
    "........................",
};

constexpr std::string_view colorpicker[] = {
    "........................",
    "...............LLLRR....",
    "...............LLRRR....",
    "..............LLRRRRr...",
    "..............LRRRRRr...",
    "............W.RRRRRrr...",
    "............Ww.RRRrr....",
    ".............wwRRrrr....",
    ".............Www........",
    "............Wwgwg.......",
    "...........Wwg..gg......",
    "..........Wwg...........",
    ".........Wwg............",
    "........Wcg.............",
    ".......Wcg..............",
    "......Wcg...............",
    ".....Wcg................",
    "....Wcg.................",
    "...Wcg..................",
    "...c....................",
    "..c.....................",
    "........................",
    "........................",
    "........................",
};

constexpr std::string_view palette[] = {
    "........................",
    "........................",
    "........................",
    "........................",
    ".......TTTTTTTTTT.......",
    ".....TTTTTTTTTTTTTT.....",
    "....TTTTTTTTTTTTTTTT....",
    "...TTTTTYYYTTGGGTTTTT...",
    "..TTTTTTYYYTTGGGTTTTTT..",
    "..TTRRRTYYYTTGGGTcccTT..",
    ".TTTRRRTTTTTTTTTTcccTTT.",
    ".TTTRRRTTTTTTTTTTcccTTT.",
    ".TTTTTTTTTTTTTTTTTTTTTT.",
    ".TTTTWWWTTTTTTTTTTTTTTT.",
    ".ttTTWWWTTTTTTT...TTTtt.",
    "..tTTWWWTTTTTT.....TTt..",
    "..ttTTTTTTTTTT.....Ttt..",
    "...ttTTTTTTTTTT...Ttt...",
    "....ttTTTTTTTTT...tt....",
    ".....ttttTTTTTT...t.....",
    ".......tttttttt.........",
    "........................",
    "........................",
    "........................",
};

// Option-button glyphs, 15 x 15, drawn three times enlarged on a dark tile.

constexpr std::string_view draw[] = {
    "...............",
    "..........PPPp.",
    ".........wwwg..",
    "........YYYO...",
    ".......YYYO....",
    "......YYYO.....",
    ".....YYYO......",
    "....TTTt.......",
    "...TTt.........",
    "..Rt...........",
    "..R............",
    "..R....RR....R.",
    "...R..R..R..R..",
    "....RR....RR...",
    "...............",
};

constexpr std::string_view line[] = {
    "...............",
    "...............",
    "..........WWW..",
    "..........WWW..",
    "..........WWW..",
    ".........R.....",
    "........R......",
    ".......R.......",
    "......R........",
    ".....R.........",
    "..WWW..........",
    "..WWW..........",
    "..WWW..........",
    "...............",
    "...............",
};

constexpr std::string_view outline[] = {
    "...............",
    "...............",
    "..WWWWWWWWWWW..",
    "..WRRRRRRRRRW..",
    "..WRRRRRRRRRW..",
    "..WRRRRRRRRRW..",
    "..WRRRRRRRRRW..",
    "..WRRRRRRRRRW..",
    "..WRRRRRRRRRW..",
    "..WRRRRRRRRRW..",
    "..WRRRRRRRRRW..",
    "..WRRRRRRRRRW..",
    "..WWWWWWWWWWW..",
    "...............",
    "...............",
};

constexpr std::string_view bevel[] = {
    "...............",
    ".CCCCCCCCCCCCC.",
    ".CCCCCCCCCCCCN.",
    ".CCBBBBBBBBBNN.",
    ".CCBBBBBBBBBNN.",
    ".CCBBBBBBBBBNN.",
    ".CCBBBBBBBBBNN.",
    ".CCBBBBBBBBBNN.",
    ".CCBBBBBBBBBNN.",
    ".CCBBBBBBBBBNN.",
    ".CCBBBBBBBBBNN.",
    ".CCBBBBBBBBBNN.",
    ".CCNNNNNNNNNNN.",
    ".CNNNNNNNNNNNN.",
    "...............",
};

constexpr std::string_view textur[] = {
    "...............",
    ".GGHhGGHGGHGHG.",
    ".GGHHGGGHHGHGG.",
    ".hhHGHHHGGGHGG.",
    ".HGHGHGHhGGHHh.",
    ".GGGHhGHGHGHhH.",
    ".HGHHHGGGGhGGH.",
    ".GHHGhHGHGGHHG.",
    ".GGHHGhGHHGGhG.",
    ".HHHHGGGHhhGGh.",
    ".hGhHhHGhHhGGH.",
    ".GGHGHGGGGhGHH.",
    ".HGGHHHGGHHGhH.",
    ".GhHGGGGGGhGGH.",
    "...............",
};

constexpr std::string_view floodfill[] = {
    "...............",
    "........WWW....",
    "......WWBBWW...",
    ".....WcBBBWwW..",
    "....WccBBWwwwW.",
    "...WCccBWwwwwW.",
    "...WCcWWwwwwW..",
    "...cCWgwwwwW...",
    "...cc.ggwwW....",
    "...cc..ggg.....",
    "...cc..........",
    ".cCcccccccccc..",
    ".cccccccccccccc",
    ".cccccccccccccc",
    "...............",
};

constexpr std::string_view erase[] = {
    "...............",
    "...............",
    ".......WC......",
    "......WCCC.....",
    ".....WCCCCC....",
    "....WCCCCCCC...",
    "...LwCCCCCCCc..",
    "..LPPwCCCCCcc..",
    ".LPPPPwCCCcc...",
    ".PPPPPPwCcc....",
    "..PPPPPPcc.....",
    "...PPPPpp......",
    "....PPpp.......",
    ".....pp........",
    "...............",
};

constexpr std::string_view eraseAll[] = {
    "...............",
    "..WWWWWWWg.....",
    "..WWWWWWWwg....",
    "..WWWWWWWwwg...",
    "..WWWWWWWgggg..",
    "..WWWWWWWWWWW..",
    "..WWWWWWWWWWW..",
    "..WWWWWWWWWWW..",
    "..WWWWWWWWkOk..",
    "..WWWWWWWWkOk..",
    "..WWWWWWkkkYkkk",
    "..WWWWWWkOYWYOk",
    "..WWWWWWkkkYkkk",
    "..........kOk..",
    "..........kOk..",
};
// clang-format on

// Whether the centre of pixel (x, y) lies inside the rectangle with corners rounded by radius,
// shrunk on every side by inset.
bool insideRoundedRect(int x, int y, int left, int top, int width, int height, double radius,
                       double inset = 0.0) {
    const double cx = x + 0.5, cy = y + 0.5;
    if (cx < left + inset || cy < top + inset || cx > left + width - inset ||
        cy > top + height - inset)
        return false;
    const double lowX = left + radius, highX = left + width - radius;
    const double lowY = top + radius, highY = top + height - radius;
    const double dx = cx < lowX ? lowX - cx : (cx > highX ? cx - highX : 0.0);
    const double dy = cy < lowY ? lowY - cy : (cy > highY ? cy - highY : 0.0);
    return dx * dx + dy * dy <= (radius - inset) * (radius - inset);
}

// A rounded dark tile with a faint lighter rim, the face of every option button.
Picture optionTile() {
    constexpr int size = 53;
    constexpr double radius = 8.0;
    const Rgba rim = opaque(0x767676);
    Picture tile(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (!insideRoundedRect(x, y, 0, 0, size, size, radius))
                continue;
            if (!insideRoundedRect(x, y, 0, 0, size, size, radius, 1.0)) {
                tile.set(x, y, rim);
                continue;
            }
            // A slight top-to-bottom shading keeps the tile from looking flat.
            const auto level = static_cast<unsigned char>(0x44 - (y * 0x14) / size);
            tile.set(x, y, {level, level, level, 255});
        }
    }
    return tile;
}

Picture optionButton(Glyph glyph) {
    constexpr int zoom = 3;
    Picture button = optionTile();
    const int offset = (button.width() - static_cast<int>(glyph[0].size()) * zoom) / 2;
    drawGlyph(button, glyph, offset, offset, zoom);
    return button;
}

// Entry (row, column) of the palette table fills the 20 x 20 square at (20 column, 20 row).
Picture palettePicture() {
    constexpr int square = 20;
    Picture picture(vorlane::paletteColumns * square, vorlane::paletteRows * square);
    for (int row = 0; row < vorlane::paletteRows; ++row) {
        for (int column = 0; column < vorlane::paletteColumns; ++column) {
            const vorlane::PaletteEntry entry =
                vorlane::paletteTable[row * vorlane::paletteColumns + column];
            picture.fill(column * square, row * square, square, square,
                         {entry.red, entry.green, entry.blue, 255});
        }
    }
    return picture;
}

// The marker lies one pixel outside the picked 20 x 20 square. Black, white, black rings show on
// every palette colour; the middle stays clear so the picked colour shows through.
Picture markerPicture() {
    constexpr int size = 24;
    Picture marker(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int ring = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
            if (ring == 0 || ring == 3)
                marker.set(x, y, opaque(0x000000));
            else if (ring < 3)
                marker.set(x, y, opaque(0xFFFFFF));
        }
    }
    return marker;
}

// The app icon: the artwork area on the grey screen, a stroke of palette colours and the brush
// that painted it, drawn at 64 x 64 and enlarged.
Picture webIcon(int size) {
    constexpr int base = 64;
    if (size % base != 0)
        throw std::runtime_error("web icon size must be a multiple of 64");
    Picture icon(base, base);
    icon.fill(0, 0, base, base, opaque(0x808080));
    for (int y = 0; y < base; ++y)
        for (int x = 0; x < base; ++x)
            if (insideRoundedRect(x, y, 6, 6, 52, 52, 4.0))
                icon.set(x, y, opaque(0x555555));
    // Hues of the palette's brightest row, red through blue.
    constexpr int strokeEntries[] = {128, 129, 130, 131, 133, 134, 136, 137};
    constexpr int wave[] = {0, -2, -3, -2, 0, 2, 3, 2};
    for (int i = 0; i < 8; ++i) {
        const vorlane::PaletteEntry entry = vorlane::paletteTable[strokeEntries[i]];
        icon.fill(15 + i * 5, 46 + wave[i], 5, 5, {entry.red, entry.green, entry.blue, 255});
    }
    drawGlyph(icon, pinsel, 11, 7, 2);
    return icon.scaled(size / base);
}

struct NamedPicture {
    const char* name;
    Picture picture;
};

std::vector<NamedPicture> programPictures() {
    return {
        {"palette.png", palettePicture()},
        {"colorpicker.png", markerPicture()},
        {"icon_pinsel.png", glyphPicture(pinsel)},
        {"icon_rubber.png", glyphPicture(rubber)},
        {"icon_fill.png", glyphPicture(fill)},
        {"icon_zoom11.png", glyphPicture(zoom11)},
        {"icon_back.png", glyphPicture(back)},
        {"icon_colorpicker.png", glyphPicture(colorpicker)},
        {"icon_palette.png", glyphPicture(palette)},
        {"icon_draw.png", optionButton(draw)},
        {"icon_line.png", optionButton(line)},
        {"icon_outline.png", optionButton(outline)},
        {"icon_3d.png", optionButton(bevel)},
        {"icon_textur.png", optionButton(textur)},
        {"icon_floodfill.png", optionButton(floodfill)},
        {"icon_erase.png", optionButton(erase)},
        {"icon_erase_all.png", optionButton(eraseAll)},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTDIR [WEBICONDIR]\n", argv[0]);
        return 2;
    }
    try {
        const std::string outDir = argv[1];
        for (const NamedPicture& entry : programPictures())
            entry.picture.write(outDir + "/" + entry.name);
        if (argc == 3) {
            const std::string iconDir = argv[2];
            webIcon(192).write(iconDir + "/icon-192.png");
            webIcon(512).write(iconDir + "/icon-512.png");
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_resources: %s\n", error.what());
        return 1;
    }
    return 0;
}

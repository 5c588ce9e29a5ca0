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
// The icons are small character maps (one character per pixel, see tools/icon_pictures.h) scaled
// by whole numbers, so every picture stays crisp and the output is the same on every run.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"
#include "png/writer.h"
#include "render/canvas.h"
#include "render/framebuffer.h"
#include "screens/painting/palette.h"
#include "tools/icon_pictures.h"

namespace {

using render::Framebuffer;
using render::Rgba;

constexpr Rgba opaque(unsigned rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), 255};
}

// A fully transparent picture.
Framebuffer blank(int width, int height) {
    Framebuffer picture;
    picture.resize(width, height);
    return picture;
}

// Whole pixels of the picture; a shape may lie partly off its edge.
render::DeviceRect pixels(int x, int y, int width, int height) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
            static_cast<float>(y + height)};
}

void fill(Framebuffer& picture, int x, int y, int width, int height, Rgba color) {
    render::fillRect(picture, pixels(x, y, width, height), color, 1.0f);
}

// Every pixel becomes a factor x factor block: the pixel-art look survives enlarging.
Framebuffer enlarged(const Framebuffer& picture, int factor) {
    const ui::Image image{picture.width, picture.height, picture.rgba};
    Framebuffer result = blank(picture.width * factor, picture.height * factor);
    render::drawImage(result, pixels(0, 0, result.width, result.height), image, 1.0f);
    return result;
}

void write(const Framebuffer& picture, const std::string& path) {
    const std::vector<std::uint8_t> png =
        png::encodeRgba(picture.rgba, picture.width, picture.height);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

Rgba keyColor(char key) {
    if (key == '.') {
        return {};
    }
    for (const icons::ColorKey& entry : icons::colorKeys) {
        if (entry.key == key) {
            return opaque(entry.rgb);
        }
    }
    throw std::runtime_error(std::string("unknown colour key '") + key + "'");
}

using Glyph = std::span<const std::string_view>;

// Draws the glyph with its top-left corner at (x, y), each map character as a zoom x zoom block.
// Transparent characters leave the picture as it is.
void drawGlyph(Framebuffer& picture, Glyph glyph, int x, int y, int zoom) {
    for (std::size_t row = 0; row < glyph.size(); ++row) {
        if (glyph[row].size() != glyph[0].size()) {
            throw std::runtime_error("glyph rows differ in length");
        }
        for (std::size_t column = 0; column < glyph[row].size(); ++column) {
            const Rgba color = keyColor(glyph[row][column]);
            if (color.a != 0) {
                fill(picture, x + static_cast<int>(column) * zoom, y + static_cast<int>(row) * zoom,
                     zoom, zoom, color);
            }
        }
    }
}

Framebuffer glyphPicture(Glyph glyph) {
    Framebuffer picture = blank(static_cast<int>(glyph[0].size()), static_cast<int>(glyph.size()));
    drawGlyph(picture, glyph, 0, 0, 1);
    return picture;
}

// A rounded dark tile with a faint lighter rim, the face of every option button.
Framebuffer optionTile() {
    constexpr int size = 53;
    constexpr float radius = 8.0f;
    Framebuffer tile = blank(size, size);
    render::fillRoundedRectSharp(tile, pixels(0, 0, size, size), radius, opaque(0x767676));
    // The face inside the one-pixel rim, with a slight top-to-bottom shading that keeps the tile
    // from looking flat.
    for (int y = 0; y < size; ++y) {
        const auto level = static_cast<std::uint8_t>(0x44 - (y * 0x14) / size);
        render::fillRoundedRectSharp(tile, pixels(1, 1, size - 2, size - 2), radius - 1.0f,
                                     {level, level, level, 255}, y, y + 1);
    }
    return tile;
}

Framebuffer optionButton(Glyph glyph) {
    constexpr int zoom = 3;
    Framebuffer button = optionTile();
    const int offset = (button.width - static_cast<int>(glyph[0].size()) * zoom) / 2;
    drawGlyph(button, glyph, offset, offset, zoom);
    return button;
}

// Entry (row, column) of the palette table fills the 20 x 20 square at (20 column, 20 row).
Framebuffer palettePicture() {
    constexpr int square = 20;
    Framebuffer picture = blank(painting::paletteColumns * square, painting::paletteRows * square);
    for (int row = 0; row < painting::paletteRows; ++row) {
        for (int column = 0; column < painting::paletteColumns; ++column) {
            const painting::PaletteEntry entry =
                painting::paletteTable[row * painting::paletteColumns + column];
            fill(picture, column * square, row * square, square, square,
                 {entry.red, entry.green, entry.blue, 255});
        }
    }
    return picture;
}

// A square ring of the given thickness, inset from the picture's edges.
void ring(Framebuffer& picture, int inset, int thickness, Rgba color) {
    const int outer = picture.width - 2 * inset;
    const int inner = outer - 2 * thickness;
    fill(picture, inset, inset, outer, thickness, color);
    fill(picture, inset, inset + thickness + inner, outer, thickness, color);
    fill(picture, inset, inset + thickness, thickness, inner, color);
    fill(picture, inset + thickness + inner, inset + thickness, thickness, inner, color);
}

// The marker lies one pixel outside the picked 20 x 20 square. Black, white, black rings show on
// every palette colour; the middle stays clear so the picked colour shows through.
Framebuffer markerPicture() {
    Framebuffer marker = blank(24, 24);
    ring(marker, 0, 1, opaque(0x000000));
    ring(marker, 1, 2, opaque(0xFFFFFF));
    ring(marker, 3, 1, opaque(0x000000));
    return marker;
}

// The app icon: the artwork area on the grey screen, a stroke of palette colours and the brush
// that painted it, drawn at 64 x 64 and enlarged.
Framebuffer webIcon(int size) {
    constexpr int base = 64;
    if (size % base != 0) {
        throw std::runtime_error("web icon size must be a multiple of 64");
    }
    Framebuffer icon = blank(base, base);
    fill(icon, 0, 0, base, base, opaque(0x808080));
    render::fillRoundedRectSharp(icon, pixels(6, 6, 52, 52), 4.0f, opaque(0x555555));
    // Hues of the palette's brightest row, red through blue.
    constexpr int strokeEntries[] = {128, 129, 130, 131, 133, 134, 136, 137};
    constexpr int wave[] = {0, -2, -3, -2, 0, 2, 3, 2};
    for (int i = 0; i < 8; ++i) {
        const painting::PaletteEntry entry = painting::paletteTable[strokeEntries[i]];
        fill(icon, 15 + i * 5, 46 + wave[i], 5, 5, {entry.red, entry.green, entry.blue, 255});
    }
    drawGlyph(icon, icons::pinsel, 11, 7, 2);
    return enlarged(icon, size / base);
}

struct NamedPicture {
    const char* name;
    Framebuffer picture;
};

std::vector<NamedPicture> programPictures() {
    return {
        {"palette.png", palettePicture()},
        {"colorpicker.png", markerPicture()},
        {"icon_pinsel.png", glyphPicture(icons::pinsel)},
        {"icon_rubber.png", glyphPicture(icons::rubber)},
        {"icon_fill.png", glyphPicture(icons::fill)},
        {"icon_zoom11.png", glyphPicture(icons::zoom11)},
        {"icon_back.png", glyphPicture(icons::back)},
        {"icon_colorpicker.png", glyphPicture(icons::colorpicker)},
        {"icon_palette.png", glyphPicture(icons::palette)},
        {"icon_draw.png", optionButton(icons::draw)},
        {"icon_line.png", optionButton(icons::line)},
        {"icon_outline.png", optionButton(icons::outline)},
        {"icon_3d.png", optionButton(icons::bevel)},
        {"icon_textur.png", optionButton(icons::textur)},
        {"icon_floodfill.png", optionButton(icons::floodfill)},
        {"icon_erase.png", optionButton(icons::erase)},
        {"icon_erase_all.png", optionButton(icons::eraseAll)},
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
        for (const NamedPicture& entry : programPictures()) {
            write(entry.picture, outDir + "/" + entry.name);
        }
        if (argc == 3) {
            const std::string iconDir = argv[2];
            write(webIcon(192), iconDir + "/icon-192.png");
            write(webIcon(512), iconDir + "/icon-512.png");
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_resources: %s\n", error.what());
        return 1;
    }
    return 0;
}

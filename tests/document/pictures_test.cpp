// Pictures from other programs open as the colours their pixels show.

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <functional>
#include <optional>

#include "document/document.h"
#include "tests/document/cells.h"
#include "tests/png/png_files.h"

namespace {

using Pixel = std::array<int, 4>;
using PixelAt = std::function<Pixel(int x, int y)>;

// The patterns that tests/document/fixtures/make_fixtures.py drew.
Pixel colour(int x, int y) {
    // Red and green reach at most 39 * 6 + 5 = 239 and 59 * 4 + 3 = 239, so they never wrap and
    // together they identify the cell. Swapped axes or an offset of one cell would show.
    return {x * 6 + 5, y * 4 + 3, (7 * x + 3 * y) % 256, 255};
}

// Mixes the three cases a reader may treat differently: clear, partly transparent and opaque. Cell
// (1, 4) gives 9 % 9 = 0 and is clear, while cell (1, 5) gives 5 % 13 = 5 and has alpha 100.
int colourAlpha(int x, int y) {
    if ((x + 2 * y) % 9 == 0) {
        return 0;
    }
    return (x * y) % 13 == 5 ? 100 : 255;
}

Pixel colourWithAlpha(int x, int y) {
    Pixel p = colour(x, y);
    p[3] = colourAlpha(x, y);
    return p;
}

Pixel grey(int level, int alpha = 255) {
    return {level, level, level, alpha};
}

Pixel grey8(int x, int y) {
    return grey((x * 3 + y * 2) % 256);
}
Pixel greyAlpha8(int x, int y) {
    return grey((x * 3 + y * 2) % 256, (2 * x + y) % 7 == 0 ? 0 : 255);
}
Pixel grey4(int x, int y) {
    // 4-bit samples run from 0 to 15, and 15 * 17 = 255 spreads them evenly over a byte. The 2-bit
    // pattern below uses 85 in the same way, since 3 * 85 = 255.
    return grey(((x + y) % 16) * 17);
}
Pixel grey2(int x, int y) {
    return grey(((x + 2 * y) % 4) * 85);
}
Pixel grey1(int x, int y) {
    return grey(((x / 3 + y / 2) % 2) * 255);
}

// Returns a pattern of blocks 4 cells wide and 5 high that walks through the first count colours.
// The lambda copies its arguments, so it stays valid after this call. The count must not exceed
// the six entries of the table.
PixelAt paletted(int count, bool transparent) {
    return [=](int x, int y) -> Pixel {
        static const Pixel kPalette[] = {{200, 30, 40, 255}, {20, 160, 60, 255},
                                         {40, 60, 220, 255}, {250, 220, 10, 255},
                                         {0, 0, 0, 255},     {255, 255, 255, 255}};
        // With transparency there is one more index after the colours. For a count of 6, cell (24,
        // 0) gives 6 % 7 = 6, which equals the count and is fully clear.
        const int i = (x / 4 + y / 5) % (count + (transparent ? 1 : 0));
        return i == count ? Pixel{0, 0, 0, 0} : kPalette[i];
    };
}

// Builds the expected grid row by row, left to right, in the order the document keeps its cells:
// index 41 is column 1 of row 1.
std::vector<ui::Color> cellsShowing(const PixelAt& pixelAt) {
    std::vector<ui::Color> cells;
    for (int i = 0; i < document::kCellCount; ++i) {
        const Pixel p = pixelAt(i % document::kColumns, i / document::kColumns);
        cells.push_back(cellFromPixel(p[0], p[1], p[2], p[3]));
    }
    return cells;
}

// Several files share a pattern because the expected colours are given per cell: 16-bit samples,
// interlacing and enlargement must not change what the cells show.
TEST(Pictures, OpenPicturesThatImageMagickWrote) {
    const struct {
        const char* file;
        PixelAt pixel;
    } cases[] = {
        {"rgb8.png", colour},
        {"rgba8.png", colourWithAlpha},
        {"grey8.png", grey8},
        {"grey_alpha8.png", greyAlpha8},
        {"grey4.png", grey4},
        {"grey2.png", grey2},
        {"grey1.png", grey1},
        {"palette_trns.png", paletted(6, true)},
        {"palette2bit.png", paletted(4, false)},
        {"palette1bit.png", paletted(2, false)},
        {"rgb16.png", colour},
        {"rgba16.png", colourWithAlpha},
        {"rgba8_adam7.png", colourWithAlpha},
        {"grey1_adam7.png", grey1},
        {"rgb8_x2.png", colour},
        {"palette4bit_x8.png", paletted(6, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const document::Result result = document::decode(readBytes(fixturePath(c.file)));
        // A file that does not open ends the test here, while a wrong colour or note lets the
        // remaining files run.
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.note, "");
        EXPECT_TRUE(sameCells(result.cells, cellsShowing(c.pixel)));
    }
}

TEST(Pictures, OpenAPictureThatStbImageWriteWrote) {
    // Three times the document's size, RGB, every row filtered as stb_image_write sees fit.
    const int scale = 3;
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < 60 * scale; ++y) {
        for (int x = 0; x < 40 * scale; ++x) {
            const Pixel p = colour(x / scale, y / scale);
            // Only each block's centre pixel counts: the others are noise.
            const bool centre = x % scale == 1 && y % scale == 1;
            // The noise is cut to a byte and differs from the pattern, so reading a corner pixel
            // or averaging the block would give other colours.
            rgb.push_back(static_cast<std::uint8_t>(centre ? p[0] : x * 31 + y));
            rgb.push_back(static_cast<std::uint8_t>(centre ? p[1] : x * y));
            rgb.push_back(static_cast<std::uint8_t>(centre ? p[2] : 255 - x));
        }
    }
    Bytes png;
    // The lambda captures nothing, so it converts to the C callback the library wants, and the
    // buffer travels as the context pointer. It appends, so the output may arrive in several
    // pieces.
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<Bytes*>(context);
        out->insert(out->end(), static_cast<std::uint8_t*>(data),
                    static_cast<std::uint8_t*>(data) + size);
    };
    ASSERT_NE(
        stbi_write_png_to_func(append, &png, 40 * scale, 60 * scale, 3, rgb.data(), 40 * scale * 3),
        0);
    const document::Result result = document::decode(png);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(sameCells(result.cells, cellsShowing(colour)));
}

// A picture built sample by sample: every colour type and bit depth, plain or interlaced, with
// rows filtered by each of the five filters in turn.
struct Format {
    // The number as it stands in the PNG header: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6
    // RGB with alpha.
    int colourType;
    int depth;
};

// The 15 combinations PNG allows. Depths below 8 exist just for grey and palette pictures, and a
// palette index never has 16 bits.
constexpr Format kFormats[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                               {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

// Indexed directly by the colour type, which must lie between 0 and 6. Types 1 and 5 do not exist
// and hold 0.
int channelsOf(int colourType) {
    constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    return kChannels[colourType];
}

int paletteSizeOf(int depth) {
    // At depth 8 the palette has 200 entries instead of 256, so a palette shorter than the index
    // range is covered too. The smaller depths use every index they can express.
    return depth == 8 ? 200 : 1 << depth;
}

// A pure function of the pixel's position. The scanlines, the transparent key and the expected
// colours each call it on their own and agree without sharing a buffer. The coordinates are
// pixels, not cells.
std::uint32_t sampleAt(const Format& f, int x, int y, int channel) {
    if (f.colourType == 3) {
        // The remainder keeps each index inside the palette that is written to the file.
        return static_cast<std::uint32_t>(x + 3 * y) % paletteSizeOf(f.depth);
    }
    const std::uint32_t value = x * 7919u + y * 104729u + channel * 7u + (x * y) % 5u;
    // Adding the higher bits before the remainder lets low depths vary with more than the lowest
    // bits of the value.
    return f.depth == 16 ? value & 0xFFFF : (value * 13 + (value >> 8)) % (1u << f.depth);
}

Pixel paletteEntry(int i) {
    // Every third entry is fully clear, so the alpha list is needed to get the colours right.
    return {i * 3 % 256, 255 - i, i * 7 % 256, i % 3 == 0 ? 0 : 255};
}

// The writer's half of PNG filtering: it subtracts a prediction made from neighbouring bytes, and
// a reader adds it back, both modulo 256. The neighbours must be unfiltered bytes, with 0 for
// those outside the picture.
std::uint8_t filtered(int filter, std::uint8_t raw, int left, int up, int upLeft) {
    switch (filter) {
        case 1:
            return static_cast<std::uint8_t>(raw - left);
        case 2:
            return static_cast<std::uint8_t>(raw - up);
        case 3:
            return static_cast<std::uint8_t>(raw - (left + up) / 2);
        case 4: {
            // Picks the neighbour closest to left + up - upLeft; ties go to left, then up. With
            // left 10, up 20 and upLeft 15 the estimate is 15 and the distances are 5, 5 and 0, so
            // upLeft is chosen and a raw 17 is stored as 2.
            const int p = left + up - upLeft;
            const int pa = std::abs(p - left);
            const int pb = std::abs(p - up);
            const int pc = std::abs(p - upLeft);
            return static_cast<std::uint8_t>(raw - (pa <= pb && pa <= pc ? left
                                                    : pb <= pc           ? up
                                                                         : upLeft));
        }
        default:
            return raw;
    }
}

// Produces the bytes that go into IDAT before compression: pass by pass and row by row, each row
// led by its filter number. A plain picture is handled as a single pass that takes every pixel.
Bytes scanlines(const Format& f, int width, int height, bool interlaced) {
    struct Pass {
        int x0, y0, dx, dy;
    };
    // Start and spacing of the seven Adam7 passes, in the order the file must hold them.
    const std::vector<Pass> passes =
        interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                   : std::vector<Pass>{{0, 0, 1, 1}};
    const int channels = channelsOf(f.colourType);
    // Filters look back by one whole pixel in bytes, but by at least 1: 1-bit grey gives 1 / 8 = 0
    // and is raised to 1, and 16-bit RGB gives 6.
    const int step = std::max(1, channels * f.depth / 8);
    Bytes out;
    // Counts on across the passes, so the filters keep rotating even where a pass has few rows.
    int rowNumber = 0;
    for (const Pass& pass : passes) {
        // Divides rounding up, so a partly filled last interval counts. At width 40, the pass
        // starting at 4 with spacing 8 has (40 - 4 + 7) / 8 = 5 columns: 4, 12, 20, 28 and 36.
        const int w = width > pass.x0 ? (width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        const int h = height > pass.y0 ? (height - pass.y0 + pass.dy - 1) / pass.dy : 0;
        // A pass without columns contributes nothing, not even filter bytes.
        if (w == 0) {
            continue;
        }
        // Each pass is filtered as a picture of its own, so its first row is predicted from zeros.
        // Rows are rounded up to whole bytes: five 1-bit pixels take one byte.
        Bytes previous((w * channels * f.depth + 7) / 8, 0);
        for (int j = 0; j < h; ++j) {
            Bytes row(previous.size(), 0);
            int bit = 0;
            for (int i = 0; i < w; ++i) {
                for (int c = 0; c < channels; ++c, bit += f.depth) {
                    const std::uint32_t s =
                        sampleAt(f, pass.x0 + i * pass.dx, pass.y0 + j * pass.dy, c);
                    if (f.depth == 16) {
                        row[bit / 8] = static_cast<std::uint8_t>(s >> 8);
                        row[bit / 8 + 1] = static_cast<std::uint8_t>(s);
                    } else {
                        // Small samples are packed from the high end of the byte. At depth 2 the
                        // second sample starts at bit 2 and is shifted by 8 - 2 - 2 = 4.
                        row[bit / 8] |= static_cast<std::uint8_t>(s << (8 - f.depth - bit % 8));
                    }
                }
            }
            const int filter = rowNumber++ % 5;
            out.push_back(static_cast<std::uint8_t>(filter));
            for (std::size_t k = 0; k < row.size(); ++k) {
                const int left = k >= std::size_t(step) ? row[k - step] : 0;
                const int upLeft = k >= std::size_t(step) ? previous[k - step] : 0;
                out.push_back(filtered(filter, row[k], left, previous[k], upLeft));
            }
            // Keeps the raw row, because the next row is predicted from unfiltered bytes.
            previous = row;
        }
    }
    return out;
}

// Runs 60 pictures: 15 formats, plain and interlaced, at one and three pixels per cell side.
TEST(Pictures, OpenEveryColourTypeAndBitDepthPlainOrInterlaced) {
    for (const Format& f : kFormats) {
        for (const bool interlaced : {false, true}) {
            for (const int scale : {1, 3}) {
                SCOPED_TRACE("colour type " + std::to_string(f.colourType) + ", depth " +
                             std::to_string(f.depth) + (interlaced ? ", Adam7" : "") + ", x" +
                             std::to_string(scale));
                const int width = 40 * scale;
                const int height = 60 * scale;
                // The transparent colour of grey and RGB pictures: that of a sampled pixel.
                const int keyX = scale + scale / 2;
                std::vector<PngChunk> chunks{
                    {"IHDR", header(width, height, f.depth, f.colourType, interlaced ? 1 : 0)}};
                Bytes transparency;
                if (f.colourType == 3) {
                    Bytes palette;
                    for (int i = 0; i < paletteSizeOf(f.depth); ++i) {
                        const Pixel p = paletteEntry(i);
                        palette.insert(palette.end(), {std::uint8_t(p[0]), std::uint8_t(p[1]),
                                                       std::uint8_t(p[2])});
                        transparency.push_back(static_cast<std::uint8_t>(p[3]));
                    }
                    chunks.push_back({"PLTE", palette});
                } else if (f.colourType == 0 || f.colourType == 2) {
                    for (int c = 0; c < channelsOf(f.colourType); ++c) {
                        const std::uint32_t key = sampleAt(f, keyX, keyX, c);
                        // The key takes two bytes per channel at every depth, high byte first.
                        transparency.insert(transparency.end(),
                                            {std::uint8_t(key >> 8), std::uint8_t(key)});
                    }
                }
                // PNG wants tRNS after PLTE and before IDAT, so the chunks are added in that
                // order. Types 4 and 6 carry their own alpha and leave the list empty.
                if (!transparency.empty()) {
                    chunks.push_back({"tRNS", transparency});
                }
                chunks.push_back({"IDAT", zlibCompress(scanlines(f, width, height, interlaced))});
                chunks.push_back({"IEND", {}});

                const auto toByte = [&](std::uint32_t s) {
                    // Reduces a 16-bit sample to its high byte and stretches smaller ones to the
                    // full range. Depth 2 turns 1 into 85 and depth 4 turns 1 into 17, with no
                    // remainder.
                    return f.depth == 16 ? int(s >> 8) : int(s * 255 / ((1u << f.depth) - 1));
                };
                const std::vector<ui::Color> expected = cellsShowing([&](int cx, int cy) {
                    const int x = cx * scale + scale / 2;
                    const int y = cy * scale + scale / 2;
                    std::array<std::uint32_t, 4> s{};
                    for (int c = 0; c < channelsOf(f.colourType); ++c) {
                        s[c] = sampleAt(f, x, y, c);
                    }
                    // The key is compared with the full samples, before they are reduced. Two
                    // 16-bit pixels may share their high bytes and still differ, and then just one
                    // of them is clear.
                    const bool keyed = (f.colourType == 0 || f.colourType == 2) &&
                                       s[0] == sampleAt(f, keyX, keyX, 0) &&
                                       (f.colourType == 0 || (s[1] == sampleAt(f, keyX, keyX, 1) &&
                                                              s[2] == sampleAt(f, keyX, keyX, 2)));
                    switch (f.colourType) {
                        case 0:
                            return grey(toByte(s[0]), keyed ? 0 : 255);
                        case 2:
                            return Pixel{toByte(s[0]), toByte(s[1]), toByte(s[2]), keyed ? 0 : 255};
                        case 3:
                            return paletteEntry(static_cast<int>(s[0]));
                        case 4:
                            return grey(toByte(s[0]), toByte(s[1]));
                        default:
                            return Pixel{toByte(s[0]), toByte(s[1]), toByte(s[2]), toByte(s[3])};
                    }
                });
                const document::Result result = document::decode(pngOf(chunks));
                ASSERT_TRUE(result.ok()) << result.error;
                EXPECT_TRUE(sameCells(result.cells, expected));
            }
        }
    }
}

TEST(Pictures, OpenTheLargestPictureByTheCentreOfEachBlock) {
    // 2560 x 3840 pixels, 1-bit grey: white only at the centre of each 64 x 64 block.
    const int size = 64;
    Bytes rows;
    for (int y = 0; y < 60 * size; ++y) {
        // Every row starts with filter 0, so the bytes that follow are the plain pixels.
        rows.push_back(0);
        for (int byte = 0; byte < 40 * size / 8; ++byte) {
            const bool centreRow = y % size == size / 2;
            // A block is 8 bytes wide and byte 4 is its middle. 0x80 sets the leftmost pixel of
            // that byte, which is pixel 32 of 64. A reader that is off by one pixel would see
            // black.
            rows.push_back(centreRow && byte % (size / 8) == size / 16 ? 0x80 : 0);
        }
    }
    const Bytes png =
        pngOf({{"IHDR", header(2560, 3840, 1, 0)}, {"IDAT", zlibCompress(rows)}, {"IEND", {}}});
    const document::Result result = document::decode(png);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(sameCells(result.cells, cellsShowing([](int, int) { return grey(255); })));
}

}  // namespace

/*
 * Checks that encode, exportScaled and decode carry a document's 2400 cells through a PNG bit for
 * bit, that its pixels equal what pixelOf gives for each cell, and that decode falls back to those
 * pixels when the exact colours in the vlCe chunk are missing or unusable. sampleCells supplies
 * the same fixed-seed cells to the tests that need a full document. Written pixels are read back
 * through stb_image, so an error shared by encode and decode cannot cancel out. Tests of the
 * file's structure split it into chunks, change them and build it again, and they rely on vlCe
 * standing just before IEND.
 */
#include "document/document.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include "tests/document/cells.h"
#include "tests/png/png_files.h"

namespace {

using ui::Color;
using Pixel = std::array<std::uint8_t, 4>;

// Colours as bevel, texture and the palette leave them in cells, and bit patterns that only an
// exact copy keeps.
std::vector<Color> trickyColors() {
    // The smallest positive float. It turns into 0 wherever denormals are flushed, so it shows
    // whether the bits are copied without arithmetic.
    const float denormal = std::numeric_limits<float>::denorm_min();
    const float justAboveOne = std::nextafter(1.0f, 2.0f);
    // Every value here is finite, because decode rejects exact colours that hold a NaN or an
    // infinity. Keep clearColor first: the fallback test overwrites bytes of the first cell in the
    // file and counts on it being a grey cell of zeros.
    return {
        Color::clearColor(),
        Color::blackColor(),
        Color::rgb(0, 0, 0, 1),  // looks like blackColor, but another kind
        Color::whiteColor(),
        Color::rgb(1, 1, 1, 1),
        Color::grayColor(),
        Color::darkGrayColor(),
        Color::grey(0.5f, 0),  // transparent, with a level
        Color::rgb(1.2f, -0.1f, 0.5f, 1),
        Color::rgb(1.0000001f, justAboveOne, 1.5f, 1.25f),
        Color::rgb(-0.0f, 0.0f, -0.0f, 1),
        Color::grey(-0.0f, -0.0f),
        Color::grey(denormal, 1),
        Color::rgb(denormal, -denormal, 1e-40f, 1),
        Color::rgb(0.2f, 0.4f, 0.6f, 0.5f),
        Color::grey(-3.5f, 2.0f),
        Color::rgb(std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(), 0.1f,
                   1),
        Color::rgb(1.0f / 3.0f, 2.0f / 3.0f, 0.999f, 0.998f),
    };
}

// A full document: the tricky colours, then colours made of random finite bits.
std::vector<Color> sampleCells() {
    std::vector<Color> cells = trickyColors();
    // Seeded afresh in each call, so every test gets the same cells. Expected values should still
    // be taken from the cells and not written out, as the order in which a call's arguments draw
    // their numbers is up to the compiler.
    std::mt19937 random(11);
    // Draws 32 random bits and reads them as a float, drawing again when the exponent is all ones,
    // which means infinity or NaN (about 1 draw in 256). Random bits, unlike random values, spread
    // over all magnitudes, so huge, tiny and negative numbers turn up.
    const auto anyFinite = [&] {
        for (;;) {
            const std::uint32_t bits = random();
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            if (std::isfinite(value)) {
                return value;
            }
        }
    };
    // Runs from -0.2 to 999 / 700 - 0.2, about 1.23, so that some components lie a little outside
    // 0 to 1 and have to be clamped for the pixel yet kept in the exact colours.
    const auto inRange = [&] { return static_cast<float>(random() % 1000) / 700.0f - 0.2f; };
    while (cells.size() < std::size_t(document::kCellCount)) {
        // Half of the cells are grey and half rgb, and within each kind half have moderate values
        // and half arbitrary bits. Both kinds are needed because they take different lengths in
        // the vlCe chunk.
        switch (random() % 4) {
            case 0:
                cells.push_back(Color::grey(inRange(), inRange()));
                break;
            case 1:
                cells.push_back(Color::rgb(inRange(), inRange(), inRange(), 1));
                break;
            case 2:
                cells.push_back(Color::grey(anyFinite(), anyFinite()));
                break;
            default:
                cells.push_back(Color::rgb(anyFinite(), anyFinite(), anyFinite(), anyFinite()));
                break;
        }
    }
    return cells;
}

struct Image {
    int width = 0;
    int height = 0;
    // Row by row from the top, so pixel (x, y) is at x + y * width, the same order as the cells
    // when the picture is 40 wide.
    std::vector<Pixel> pixels;
};

// The picture as stb_image sees it: an independent reader.
Image pixelsOf(const Bytes& png) {
    Image image;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file stores, so each pixel is 4 bytes even for the
    // grey or palette kinds; `channels` only receives the file's own count.
    stbi_uc* data = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &image.width,
                                          &image.height, &channels, 4);
    // The exception ends the running test as a failure, so callers need no check for an empty
    // image.
    if (!data) {
        throw std::runtime_error("stb_image cannot read the picture");
    }
    for (int i = 0; i < image.width * image.height; ++i) {
        const stbi_uc* p = data + std::ptrdiff_t{4} * i;
        image.pixels.push_back({p[0], p[1], p[2], p[3]});
    }
    // stb_image allocated the buffer, so it goes back through stb_image, and only after the pixels
    // have been copied out.
    stbi_image_free(data);
    return image;
}

TEST(Document, ShowsACellAsTheScreenDoes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Components are clamped to 0 to 1, multiplied by 255 and rounded to the nearest whole number,
    // halves upwards: 0.998 gives 254.49 and so 254, 0.999 gives 254.7 and so 255, and 0.5 / 255
    // gives 0.5 and so 1. NaN becomes 0 and infinity 255. Colour is not multiplied by alpha, which
    // is why a fully transparent grey of 0.5 still shows 128.
    const struct {
        Color color;
        Pixel pixel;
    } cases[] = {
        {Color::clearColor(), {0, 0, 0, 0}},
        {Color::blackColor(), {0, 0, 0, 255}},
        {Color::grayColor(), {128, 128, 128, 255}},  // 127.5 rounds up
        {Color::darkGrayColor(), {85, 85, 85, 255}},
        {Color::grey(0.5f, 0), {128, 128, 128, 0}},
        {Color::rgb(1.2f, -0.1f, 0.2f, 1), {255, 0, 51, 255}},
        {Color::rgb(0.998f, 0.999f, 0.5f / 255.0f, 0.5f), {254, 255, 1, 128}},
        {Color::rgb(nan, 1, nan, 1), {0, 255, 0, 255}},
        {Color::grey(std::numeric_limits<float>::infinity(), -1e30f), {255, 255, 255, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.color));
        EXPECT_EQ(document::pixelOf(c.color), c.pixel);
    }
}

TEST(Document, OpensWhatItSavedBitForBit) {
    const std::vector<Color> cells = sampleCells();
    const document::Result result = document::decode(document::encode(cells));
    ASSERT_TRUE(result.ok()) << result.error;
    // The empty note says that the exact colours were not turned down. The comparison of bits then
    // proves they were used, since 8-bit pixels could not bring back a 1.2f or a -0.0f.
    EXPECT_EQ(result.note, "");
    EXPECT_TRUE(sameCells(result.cells, cells));
}

TEST(Document, SavesA40By60PictureOfWhatTheCellsShow) {
    const std::vector<Color> cells = sampleCells();
    const Bytes png = document::encode(cells);
    const std::vector<PngChunk> chunks = chunksOf(png);
    // IHDR, at least one IDAT, vlCe and IEND. Asserted because the index size() - 2 below needs
    // it.
    ASSERT_GE(chunks.size(), 4u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.front().data, header(40, 60, 8, 6));
    EXPECT_EQ(chunks[chunks.size() - 2].type, "vlCe");
    EXPECT_EQ(chunks.back().type, "IEND");

    const Image image = pixelsOf(png);
    ASSERT_EQ(image.width, 40);
    ASSERT_EQ(image.height, 60);
    for (int i = 0; i < document::kCellCount; ++i) {
        ASSERT_EQ(image.pixels[i], document::pixelOf(cells[i])) << "cell " << i;
    }
}

TEST(Document, KeepsTheExactColoursInTheirOwnChunk) {
    std::vector<Color> cells(document::kCellCount, Color::clearColor());
    // One rgb cell, one grey cell and clear ones for the rest cover both record lengths, and 1.5
    // and -0.0 are values that the pixels cannot hold.
    cells[0] = Color::rgb(1.5f, -0.0f, 0.25f, 1);
    cells[1] = Color::grey(1, 0.5f);
    const std::vector<PngChunk> chunks = chunksOf(document::encode(cells));
    const Bytes& data = chunks[chunks.size() - 2].data;
    // After the version byte each cell is a kind byte, 1 for rgb and 0 for grey, followed by its
    // components as big-endian floats with alpha last. 1.5f is 3F C0 00 00 and -0.0f is 80 00 00
    // 00. An rgb cell therefore takes 1 + 4 * 4 = 17 bytes and a grey one 1 + 2 * 4 = 9, making
    // 21609 bytes in this test.
    const Bytes start{1,  // version
                      1,    0x3F, 0xC0, 0, 0, 0x80, 0,    0, 0, 0x3E, 0x80, 0, 0,
                      0x3F, 0x80, 0,    0, 0, 0x3F, 0x80, 0, 0, 0x3F, 0,    0, 0,  // grey 1, 0.5
                      0,    0,    0,    0, 0, 0,    0,    0, 0};                   // clear
    ASSERT_EQ(data.size(), 1 + 17 + 9 * 2399u);
    EXPECT_EQ(slice(data, 0, start.size()), start);
}

TEST(Document, ExportsEnlargedPicturesOfWhatTheCellsShow) {
    const std::vector<Color> cells = sampleCells();
    for (const int scale : {2, 8}) {
        SCOPED_TRACE(testing::Message() << "x" << scale);
        const Image image = pixelsOf(document::exportScaled(cells, scale));
        ASSERT_EQ(image.width, 40 * scale);
        ASSERT_EQ(image.height, 60 * scale);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // Whole-number division maps each block of scale x scale pixels to one cell. At
                // scale 8, pixel (17, 9) belongs to column 2 and row 1, which is cell 2 + 1 * 40 =
                // 42.
                const int cell = x / scale + y / scale * 40;
                ASSERT_EQ(image.pixels[x + y * image.width], document::pixelOf(cells[cell]))
                    << "pixel (" << x << ", " << y << ")";
            }
        }
    }
    // At scale 1 an export is the document itself, byte for byte.
    EXPECT_EQ(document::exportScaled(cells, 1), document::encode(cells));
}

TEST(Document, ExportedPicturesOpenAsTheSameCells) {
    const std::vector<Color> cells = sampleCells();
    // 64 is the largest scale allowed and gives 2560 x 3840 pixels. An export carries the exact
    // colours at every scale, which is what lets it open without loss.
    for (const int scale : {1, 2, 8, 64}) {
        SCOPED_TRACE(testing::Message() << "x" << scale);
        const Bytes png = document::exportScaled(cells, scale);
        EXPECT_EQ(chunksOf(png).front().data, header(40 * scale, 60 * scale, 8, 6));
        const document::Result result = document::decode(png);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.note, "");
        EXPECT_TRUE(sameCells(result.cells, cells));
    }
}

TEST(Document, OpensItsPicturesByTheirLookWithoutTheExactColours) {
    const std::vector<Color> cells = sampleCells();
    // What remains once vlCe is gone: a pixel with alpha 0 opens as clearColor and any other as an
    // opaque rgb cell. So rgb(0.2, 0.4, 0.6, 0.5), saved as the pixel 51, 102, 153, 128, comes
    // back with alpha 1. A missing chunk is normal for other programs' pictures, so no note is
    // expected.
    std::vector<Color> look;
    look.reserve(cells.size());
    for (const Color& cell : cells) {
        look.push_back(lookOf(cell));
    }
    for (const int scale : {1, 8}) {
        SCOPED_TRACE(testing::Message() << "x" << scale);
        const document::Result result =
            document::decode(withoutChunk(document::exportScaled(cells, scale), "vlCe"));
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.note, "");
        EXPECT_TRUE(sameCells(result.cells, look));
    }
}

// Only a file exactly as this program writes its documents may be written back; every other
// picture is opened as a new artwork.
TEST(Document, SaysWhetherAFileIsExactlyOneOfItsDocuments) {
    const std::vector<Color> cells = sampleCells();
    const Bytes document = document::encode(cells);
    // All four files open without an error; `exact` alone tells them apart. An export fails on its
    // size even though its exact colours are intact, and a 40 x 60 picture fails when those
    // colours are gone.
    const struct {
        const char* what;
        Bytes png;
        bool exact;
    } cases[] = {
        {"a document", document, true},
        {"its x8 export", document::exportScaled(cells, 8), false},
        {"its x2 export", document::exportScaled(cells, 2), false},
        {"without the exact colours", withoutChunk(document, "vlCe"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const document::Result result = document::decode(c.png);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.exact, c.exact);
    }
}

TEST(Document, RefusesWrongCellCountsAndScales) {
    const std::vector<Color> cells(document::kCellCount);
    // One cell short of the required 2400. The scales 0 and 65 below lie just outside the
    // permitted 1 to 64.
    const std::vector<Color> tooFew(document::kCellCount - 1);
    EXPECT_THROW(document::encode(tooFew), std::invalid_argument);
    EXPECT_THROW(document::exportScaled(cells, 0), std::invalid_argument);
    EXPECT_THROW(document::exportScaled(cells, 65), std::invalid_argument);
}

// The file with its exact-colour chunk changed, its checksum made to fit (or not).
Bytes withExactChunk(const Bytes& png, const std::function<void(Bytes&)>& change,
                     bool fixChecksum = true) {
    // pngOf works out new checksums, so a change made here gets past the checksum test and reaches
    // the checks on the chunk's content. Every vlCe chunk in the file is changed, and its length
    // may change too.
    std::vector<PngChunk> chunks = chunksOf(png);
    for (PngChunk& chunk : chunks) {
        if (chunk.type == "vlCe") {
            change(chunk.data);
        }
    }
    Bytes out = pngOf(chunks);
    if (!fixChecksum) {
        // Looked up in the rebuilt file, because `change` may have altered the data length that
        // leads to the checksum. The + 3 picks the last of the checksum's 4 bytes.
        const std::size_t at = chunkOffset(out, "vlCe");
        out[at + 8 + bigEndian32At(out, at) + 3] ^= 0x55;
    }
    return out;
}

TEST(Document, FallsBackToThePixelsWhenTheExactColoursCannotBeUsed) {
    const std::vector<Color> cells = sampleCells();
    const Bytes png = document::encode(cells);
    std::vector<Color> other = cells;
    other[100] = Color::rgb(0.9f, 0.1f, 0.1f, 1);
    // Cell 100 is now red in the chunk but not in the picture it will be put into, so the chunk is
    // well formed and only disagrees with the pixels. The index is counted in `png`, which works
    // as long as both documents have the same number of chunks.
    const Bytes otherChunk = chunksOf(document::encode(other))[chunksOf(png).size() - 2].data;
    std::vector<Color> withNan = cells;
    // encode writes a NaN or an infinity without complaint; it is decode that turns the chunk
    // down. Saving such a cell therefore loses the exact colours of the whole document, not just
    // of that cell.
    withNan[5] = Color::rgb(0.5f, std::numeric_limits<float>::quiet_NaN(), 0, 1);
    std::vector<Color> withInfinity = cells;
    withInfinity[6] = Color::grey(std::numeric_limits<float>::infinity(), 1);

    // Where the first cell's kind byte and first component lie in the chunk.
    constexpr std::size_t kFirstKind = 1;
    // Byte 0 is the version and byte 1 the first cell's kind, so its first component takes bytes 2
    // to 5.
    constexpr std::size_t kFirstComponent = 2;
    std::vector<PngChunk> twice = chunksOf(png);
    // Puts a copy of vlCe right after IHDR. Inserting a single element taken from the same vector
    // is allowed, even when the vector has to grow. Although the two copies are identical, decode
    // uses neither.
    twice.insert(twice.begin() + 1, twice[twice.size() - 2]);

    const struct {
        const char* name;
        Bytes file;
        const char* note;
    } cases[] = {
        {"bad checksum",
         withExactChunk(
             png, [](Bytes& d) { d[40] ^= 1; }, false),
         "the exact colours in the file are damaged (bad checksum)"},
        {"version 2", withExactChunk(png, [](Bytes& d) { d[0] = 2; }),
         "the exact colours in the file are of an unknown version (2)"},
        {"unknown kind", withExactChunk(png, [](Bytes& d) { d[kFirstKind] = 7; }),
         "the exact colours in the file have a cell of unknown kind (7)"},
        {"NaN component",
         withExactChunk(png,
                        [](Bytes& d) {
                            // The first cell is clearColor, whose component bytes are all 0, so
                            // setting the top two makes 7F C0 00 00, a quiet NaN.
                            d[kFirstComponent] = 0x7F;
                            d[kFirstComponent + 1] = 0xC0;
                        }),
         "the exact colours in the file have a component that is not a finite number"},
        {"NaN saved", document::encode(withNan),
         "the exact colours in the file have a component that is not a finite number"},
        {"infinity saved", document::encode(withInfinity),
         "the exact colours in the file have a component that is not a finite number"},
        {"one byte short", withExactChunk(png, [](Bytes& d) { d.pop_back(); }),
         "the exact colours in the file have the wrong length"},
        {"one byte more", withExactChunk(png, [](Bytes& d) { d.push_back(0); }),
         "the exact colours in the file have the wrong length"},
        {"a cell more",
         withExactChunk(png,
                        [](Bytes& d) {
                            // Nine zeros form a complete, valid grey cell, so only the number of
                            // cells is wrong.
                            d.insert(d.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0});
                        }),
         "the exact colours in the file have the wrong length"},
        {"empty", withExactChunk(png, [](Bytes& d) { d.clear(); }),
         "the exact colours in the file have the wrong length"},
        {"another document's", withExactChunk(png, [&](Bytes& d) { d = otherChunk; }),
         "the exact colours in the file differ from its picture"},
        {"twice", pngOf(twice), "the file holds the exact colours more than once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const document::Result result = document::decode(c.file);
        // Unusable exact colours are no reason to refuse the file: it opens, and the note tells
        // the user what was lost.
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.note, c.note);
        std::vector<Color> look;
        // The expected cells come from stb_image's reading of the same file, not from `cells`, so
        // they hold whatever was changed in the chunk. The temporary Image lives until the loop
        // ends because the range refers to one of its members.
        for (const std::array<std::uint8_t, 4>& pixel : pixelsOf(c.file).pixels) {
            look.push_back(cellFromPixel(pixel[0], pixel[1], pixel[2], pixel[3]));
        }
        EXPECT_TRUE(sameCells(result.cells, look));
    }
}

TEST(Document, KeepsTheExactColoursWhereAnotherProgramOnlyRearrangedTheFile) {
    const std::vector<Color> cells = sampleCells();
    const std::vector<PngChunk> saved = chunksOf(document::encode(cells));
    const PngChunk& exact = saved[saved.size() - 2];

    // Transparent pixels written black, the picture in several IDAT chunks and the exact colours
    // moved before the image data, as an optimiser may leave it.
    Bytes rows;
    for (int y = 0; y < 60; ++y) {
        rows.push_back(0);
        for (int x = 0; x < 40; ++x) {
            Pixel p = document::pixelOf(cells[x + y * 40]);
            // The colour of an invisible pixel may change without harm: grey(0.5, 0) was saved as
            // 128, 128, 128, 0 and is written here as zeros. When decode compares the exact
            // colours with the picture, it must not count this as a difference, or the file would
            // lose them.
            if (p[3] == 0) {
                p = {0, 0, 0, 0};
            }
            rows.insert(rows.end(), p.begin(), p.end());
        }
    }
    const Bytes compressed = zlibCompress(rows);
    const std::size_t half = compressed.size() / 2;
    // Also checks that vlCe is found by its name and not by its place: it comes before the image
    // data here, so decode meets it before there are pixels to compare it with.
    const Bytes file = pngOf({{"IHDR", header(40, 60, 8, 6)},
                              exact,
                              {"IDAT", slice(compressed, 0, half)},
                              {"IDAT", {}},
                              {"IDAT", slice(compressed, half, compressed.size())},
                              {"tEXt", {'a', 0, 'b'}},
                              {"IEND", {}}});
    const document::Result result = document::decode(file);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.note, "");
    EXPECT_TRUE(sameCells(result.cells, cells));
}

}  // namespace

/*
 * Tests the PNG writer by round trips: pseudo-random pixels go through png::encodeRgba, and the
 * bytes are decoded again or split into chunks and compared with what went in. Decoding shows that
 * the picture survives; the chunk list shows the layout, which decoding alone would hide. Pixels
 * that do not fit the stated size must raise an exception.
 */
#include "png/writer.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "png/image.h"
#include "tests/png/png_files.h"

namespace {

// Random RGBA pixels, some of them fully transparent.
Bytes randomPixels(int width, int height) {
    // The fixed seed restarts the same sequence on each call, so a failure repeats.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> sample(0, 255);
    Bytes rgba(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        // Only an alpha byte, every fourth, draws a number to decide: 64 of 256 values make it 0,
        // about a quarter. The colours of those pixels stay random, so a writer that cleared them
        // would fail the comparison.
        rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 && sample(random) < 64 ? 0 : sample(random));
    }
    return rgba;
}

std::vector<std::string> typesOf(const Bytes& file) {
    std::vector<std::string> types;
    for (const PngChunk& chunk : chunksOf(file)) {
        types.push_back(chunk.type);
    }
    return types;
}

TEST(PngWriter, WritesPicturesThatReadBackPixelForPixel) {
    const struct {
        int width;
        int height;
    } sizes[] = {{1, 1}, {3, 2}, {37, 23}, {1, png::kMaxImageSide}, {png::kMaxImageSide, 2}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const Bytes rgba = randomPixels(size.width, size.height);
        const Bytes file = png::encodeRgba(rgba, size.width, size.height);
        EXPECT_EQ(typesOf(file).front(), "IHDR");
        EXPECT_EQ(typesOf(file).back(), "IEND");
        const png::Image image = png::decodeImage(file);
        ASSERT_EQ(image.error, "");
        EXPECT_EQ(image.width, size.width);
        EXPECT_EQ(image.height, size.height);
        EXPECT_TRUE(image.rgba == rgba);
    }
}

// The extra chunks come in the order given, after the image data and just before the end, each
// with its checksum: written again by zlib's CRC-32, the file stays the same.
TEST(PngWriter, PutsTheExtraChunksInOrderJustBeforeTheEnd) {
    const Bytes rgba = randomPixels(5, 4);
    const Bytes first{'v', 'o', 'r', 'l', 'a', 'n', 'e'};
    // 300 is 0x012C: the length needs more than one byte, so a wrong byte order would show.
    const Bytes second(300, 0xA5);
    const png::ExtraChunk extra[] = {
        {{'t', 'E', 'X', 't'}, first}, {{'v', 'l', 'C', 'e'}, second}, {{'z', 'e', 'R', 'o'}, {}}};
    const Bytes file = png::encodeRgba(rgba, 5, 4, extra);

    const std::vector<PngChunk> chunks = chunksOf(file);
    // IHDR, at least one IDAT, three extra chunks and IEND make six. With too few, the iterators
    // and the index below would leave the vector.
    ASSERT_GE(chunks.size(), 6u);
    const std::vector<PngChunk> last(chunks.end() - 4, chunks.end());
    EXPECT_EQ(last[0].type, "tEXt");
    EXPECT_EQ(last[0].data, first);
    EXPECT_EQ(last[1].type, "vlCe");
    EXPECT_EQ(last[1].data, second);
    EXPECT_EQ(last[2].type, "zeRo");
    EXPECT_TRUE(last[2].data.empty());
    EXPECT_EQ(last[3].type, "IEND");
    EXPECT_EQ(chunks[chunks.size() - 5].type, "IDAT");
    EXPECT_TRUE(pngOf(chunks) == file);

    // Without them it is the file written without extra chunks.
    std::vector<PngChunk> withoutExtra = chunks;
    withoutExtra.erase(withoutExtra.end() - 4, withoutExtra.end() - 1);
    EXPECT_TRUE(pngOf(withoutExtra) == png::encodeRgba(rgba, 5, 4));
    EXPECT_TRUE(png::decodeImage(file).rgba == rgba);
}

TEST(PngWriter, RefusesPixelsThatDoNotFillThePicture) {
    // Zero sides with 0 bytes and -1 x -1 with 4 agree with width * height * 4, so the byte count
    // alone cannot refuse them. A 2 x 2 picture needs 16 bytes: 15 is one short, 17 one over.
    const struct {
        int width;
        int height;
        std::size_t bytes;
    } cases[] = {{0, 1, 0}, {1, 0, 0}, {-1, -1, 4}, {0, 0, 0}, {2, 2, 15}, {2, 2, 17}, {3, 1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                     std::to_string(c.bytes) + " bytes");
        const Bytes rgba(c.bytes, 7);
        EXPECT_THROW(png::encodeRgba(rgba, c.width, c.height), std::invalid_argument);
    }
}

}  // namespace

#include "png/reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/png/png_files.h"
#include "tests/png/stb_image_oracle.h"

namespace {

// Keeps every pixel it is handed, counting how often each one comes, and what else it is told.
class WholePicture final : public png::PictureSink {
public:
    std::function<bool(int)> wanted = [](int) { return true; };
    std::string refusal;

    png::Image image;
    std::vector<int> visits;
    std::vector<int> rows;
    std::vector<std::string> chunks;  // ancillary ones, "!" after the type of a damaged one

    std::string header(const png::Header& header) override {
        image.width = static_cast<int>(header.width);
        image.height = static_cast<int>(header.height);
        image.rgba.assign(std::size_t(image.width) * std::size_t(image.height) * 4, 0);
        visits.assign(std::size_t(image.width) * std::size_t(image.height), 0);
        return refusal;
    }
    void ancillary(const png::Chunk& chunk) override {
        chunks.push_back(std::string(chunk.type) + (chunk.intact ? "" : "!"));
    }
    bool wantsRow(int y) const override { return wanted(y); }
    void row(const png::Row& row) override {
        rows.push_back(row.y());
        for (int i = 0; i < row.width(); ++i) {
            const std::size_t at = std::size_t(row.y()) * std::size_t(image.width) +
                                   std::size_t(row.x0() + i * row.dx());
            const png::Pixel pixel = row.pixel(i);
            std::copy(pixel.begin(), pixel.end(), image.rgba.begin() + at * 4);
            ++visits.at(at);
        }
    }
};

// Every format another program wrote, interlaced or not, of 1 to 16 bits: each pixel comes
// exactly once and as stb_image reads it.
TEST(PngReader, ReadsEveryColourTypeBitDepthAndInterlacingAsStbImageDoes) {
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fixturePath(""))) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        const Bytes file = readBytes(entry.path().string());
        WholePicture sink;
        ASSERT_EQ(png::readPicture(file, sink), "");
        const png::Image expected = stbImageOf(file);
        EXPECT_EQ(sink.image.width, expected.width);
        EXPECT_EQ(sink.image.height, expected.height);
        EXPECT_TRUE(sink.image.rgba == expected.rgba);
        EXPECT_TRUE(std::all_of(sink.visits.begin(), sink.visits.end(),
                                [](int visits) { return visits == 1; }));
        ++pictures;
    }
    EXPECT_GE(pictures, 16);
}

// Only the rows wanted come, each row of each pass that holds pixels, and the rest of the file
// is still read: too much image data after them is found all the same.
TEST(PngReader, HandsOverOnlyTheRowsWanted) {
    const Bytes plain = readBytes(fixturePath("rgb8.png"));
    const Bytes interlaced = readBytes(fixturePath("rgba8_adam7.png"));
    const struct {
        const char* name;
        const Bytes& file;
        std::function<bool(int)> wanted;
        std::vector<int> rows;
    } cases[] = {
        {"none", plain, [](int) { return false; }, {}},
        {"two", plain, [](int y) { return y == 0 || y == 59; }, {0, 59}},
        // Row 1 is only in the last pass; row 8 is in passes 1, 2, 4 and 6 (of 40 columns).
        {"interlaced", interlaced, [](int y) { return y == 1 || y == 8; }, {8, 8, 8, 8, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WholePicture sink;
        sink.wanted = c.wanted;
        EXPECT_EQ(png::readPicture(c.file, sink), "");
        EXPECT_EQ(sink.rows, c.rows);
    }

    std::vector<PngChunk> chunks = chunksOf(plain);
    for (PngChunk& chunk : chunks) {
        if (chunk.type == "IDAT") {
            Bytes rows(60 * (1 + 40 * 3) + 1, 0);
            chunk.data = zlibCompress(rows);
        }
    }
    WholePicture sink;
    sink.wanted = [](int) { return false; };
    EXPECT_EQ(png::readPicture(pngOf(chunks), sink),
              "there is more image data than a 40 x 60 picture holds");
}

// A palette index without a colour fails the picture only where a pixel that uses it is asked
// for.
TEST(PngReader, RefusesAMissingPaletteColourOnlyWhereItIsLookedAt) {
    // 2 x 2, 8-bit palette of one colour: index 1 at the bottom right.
    const Bytes file = pngOf({{"IHDR", header(2, 2, 8, 3)},
                              {"PLTE", {10, 20, 30}},
                              {"IDAT", zlibCompress({0, 0, 0, 0, 0, 1})},
                              {"IEND", {}}});
    const struct {
        const char* name;
        std::function<bool(int)> wanted;
        std::string error;
    } cases[] = {
        {"every row", [](int) { return true; }, "a pixel uses a colour missing from the palette"},
        {"the top row", [](int y) { return y == 0; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WholePicture sink;
        sink.wanted = c.wanted;
        EXPECT_EQ(png::readPicture(file, sink), c.error);
    }
}

// Ancillary chunks come in the order of the file, before and after the image data, marked when
// their checksum does not match; critical ones never.
TEST(PngReader, HandsOverTheAncillaryChunksInOrder) {
    const Bytes rows{0, 1, 2, 3, 0, 4, 5, 6};
    Bytes file = pngOf({{"IHDR", header(1, 2, 8, 2)},
                        {"tEXt", {'a', 0, 'b'}},
                        {"tRNS", {0, 1, 0, 2, 0, 3}},
                        {"IDAT", zlibCompress(rows)},
                        {"vlCe", {1, 2, 3}},
                        {"zzZz", {}},
                        {"IEND", {}}});
    // Damage the checksum of vlCe.
    file[chunkOffset(file, "vlCe") + 8 + 3] ^= 1;
    WholePicture sink;
    EXPECT_EQ(png::readPicture(file, sink), "");
    EXPECT_EQ(sink.chunks, (std::vector<std::string>{"tEXt", "tRNS", "vlCe!", "zzZz"}));
    EXPECT_EQ(sink.image.rgba, (Bytes{1, 2, 3, 0, 4, 5, 6, 255}));
}

// A picture the sink refuses goes no further: its reason is the error, and nothing else comes.
TEST(PngReader, StopsAtAHeaderTheSinkRefuses) {
    WholePicture sink;
    sink.refusal = "too big for this";
    EXPECT_EQ(png::readPicture(readBytes(fixturePath("palette_trns.png")), sink),
              "too big for this");
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_TRUE(sink.chunks.empty());
}

}  // namespace

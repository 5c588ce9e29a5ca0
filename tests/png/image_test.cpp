/*
 * Checks the PNG reader against stb_image, pixel for pixel, and checks the reasons it gives for
 * files it refuses. The files come from the program's resources, from fixtures, and from
 * pictureOf, which builds a PNG out of filtered rows so that a test can choose colour type,
 * filters, extra chunks and the splitting of the image data. Accepted files go through
 * expectSameAsStbImage; refused ones are rows of refusals(), each run as a test of its own.
 */
#include "png/image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/png/png_files.h"
#include "tests/png/stb_image_oracle.h"
#include "tests/support/case_names.h"

namespace {

void expectSameAsStbImage(const Bytes& file) {
    const png::Image decoded = png::decodeImage(file);
    // A failed ASSERT leaves only this function, so a caller's loop goes on to its next picture;
    // the callers' traces tell which one failed.
    ASSERT_EQ(decoded.error, "");
    const png::Image expected = stbImageOf(file);
    EXPECT_EQ(decoded.width, expected.width);
    EXPECT_EQ(decoded.height, expected.height);
    // Compared inside EXPECT_TRUE so that a difference does not print the pixels.
    EXPECT_TRUE(decoded.rgba == expected.rgba);
}

// An 8-bit picture of the given rows (each its filter byte, then its samples), its image data
// split over `pieces` IDAT chunks, with `before` between the header and the image data.
Bytes pictureOf(std::uint32_t width, std::uint32_t height, int colourType, const Bytes& rows,
                const std::vector<PngChunk>& before = {}, std::size_t pieces = 1) {
    std::vector<PngChunk> chunks{{"IHDR", header(width, height, 8, colourType)}};
    chunks.insert(chunks.end(), before.begin(), before.end());
    const Bytes compressed = zlibCompress(rows);
    // Rounded up past the quotient, so the step is at least 1 and the pieces cover everything: 100
    // bytes in 3 pieces gives steps of 34, hence chunks of 34, 34 and 32. A stream of very few
    // bytes can give fewer chunks than asked for.
    const std::size_t pieceSize = compressed.size() / pieces + 1;
    for (std::size_t at = 0; at < compressed.size(); at += pieceSize) {
        chunks.push_back(
            {"IDAT", slice(compressed, at, std::min(compressed.size(), at + pieceSize))});
    }
    chunks.push_back({"IEND", {}});
    return pngOf(chunks);
}

// Rows of random samples, the filters taking turns (none, sub, up, average, Paeth) row by row.
Bytes randomRows(std::size_t rowLength, std::size_t height, std::uint8_t largestSample = 255) {
    // The fixed seed makes the rows the same on each call and run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(0, largestSample);
    Bytes rows;
    for (std::size_t y = 0; y < height; ++y) {
        // The filter byte comes on top of rowLength, so a row takes rowLength + 1 bytes. The first
        // row is unfiltered.
        rows.push_back(static_cast<std::uint8_t>(y % 5));
        for (std::size_t i = 0; i < rowLength; ++i) {
            rows.push_back(static_cast<std::uint8_t>(sample(random)));
        }
    }
    return rows;
}

TEST(PngImage, ReadsEveryPictureOfTheProgramAsStbImageDoes) {
    // Counted because an empty folder would otherwise pass without comparing anything. Each entry
    // is read as a picture, so a file of another kind put there fails the test.
    int pictures = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VORLANE_SOURCE_DIR) + "/resources")) {
        SCOPED_TRACE(entry.path().string());
        expectSameAsStbImage(readBytes(entry.path().string()));
        ++pictures;
    }
    EXPECT_GT(pictures, 0);
}

TEST(PngImage, ReadsEach8BitFormatFromAnotherProgramAsStbImageDoes) {
    for (const char* name : {"grey8.png", "grey_alpha8.png", "rgb8.png", "rgb8_x2.png", "rgba8.png",
                             "palette_trns.png"}) {
        SCOPED_TRACE(name);
        expectSameAsStbImage(readBytes(fixturePath(name)));
    }
}

// Random samples through every filter of every colour type, the image data in several chunks,
// and the transparent colour of grey and RGB pictures: the sub, average and Paeth filters reach
// back a whole pixel, which is 1 to 4 bytes here.
TEST(PngImage, UndoesEveryFilterOfEveryColourTypeAsStbImageDoes) {
    // All 256 entries are present, so that no random sample points outside the palette.
    Bytes palette;
    for (int i = 0; i < 256; ++i) {
        palette.insert(palette.end(),
                       {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2)});
    }
    const struct {
        const char* name;
        int colourType;
        std::size_t channels;
        // tRNS gives a grey or RGB sample two bytes, high byte first, so {0, 77} means level 77
        // and the planted sample is the single byte 77. For a palette it lists alphas instead, and
        // entries past the end of the list are opaque.
        std::vector<PngChunk> before;
        Bytes transparent;  // the samples of the transparent colour, planted in some pixels
    } cases[] = {
        {"grey", 0, 1, {}, {}},
        {"grey with a transparent level", 0, 1, {{"tRNS", {0, 77}}}, {77}},
        {"RGB", 2, 3, {}, {}},
        {"RGB with a transparent colour", 2, 3, {{"tRNS", {0, 10, 0, 20, 0, 30}}}, {10, 20, 30}},
        {"palette with some alphas", 3, 1, {{"PLTE", palette}, {"tRNS", {0, 50, 100, 150}}}, {}},
        {"grey and alpha", 4, 2, {}, {}},
        {"RGBA", 6, 4, {}, {}},
    };
    // 23 rows take each of the five filters at least four times.
    const std::size_t width = 37;
    const std::size_t height = 23;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Random RGB samples would hardly ever hit the one transparent colour, so it is planted in
        // the first pixel of rows 0, 5, 10, 15 and 20. The offset steps over whole rows and one
        // filter byte: for RGB a row is 37 * 3 + 1 = 112 bytes, so row 5 has its first sample at 5
        // * 112 + 1 = 561.
        Bytes rows = randomRows(width * c.channels, height);
        // Every fifth row is unfiltered: there the samples are the pixels.
        for (std::size_t y = 0; y < height && !c.transparent.empty(); y += 5) {
            std::copy(c.transparent.begin(), c.transparent.end(),
                      rows.begin() + std::ptrdiff_t(y * (width * c.channels + 1) + 1));
        }
        expectSameAsStbImage(pictureOf(width, height, c.colourType, rows, c.before, 3));
    }
}

TEST(PngImage, TakesAPictureAsWideAsAllowed) {
    const png::Image image = png::decodeImage(
        pictureOf(png::kMaxImageSide, 1, 6, randomRows(png::kMaxImageSide * 4, 1)));
    // The limit itself is accepted; the TooWide case below goes one pixel past it.
    EXPECT_EQ(image.error, "");
    EXPECT_EQ(image.width, png::kMaxImageSide);
    EXPECT_EQ(image.rgba.size(), std::size_t(png::kMaxImageSide) * 4);
}

struct Refusal {
    std::string name;
    Bytes file;
    std::string reason;  // a part of the error
};
using cases::PrintTo;

class PngImageRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(PngImageRefuses, AFileItCannotReadWithAReasonAndNoPixels) {
    const png::Image image = png::decodeImage(GetParam().file);
    // An empty error contains no reason either, so a file that is accepted by mistake fails here.
    EXPECT_NE(image.error.find(GetParam().reason), std::string::npos) << image.error;
    // Holds even where the header was read without trouble: a refusal must not leave a size behind
    // without pixels.
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_TRUE(image.rgba.empty());
}

// Sets one byte, leaving the checksums as they were.
Bytes withByte(Bytes file, std::size_t at, std::uint8_t value) {
    file.at(at) = value;
    return file;
}

// Changes one byte, leaving the checksums as they were.
Bytes damaged(Bytes file, std::size_t at) {
    // The mask is not zero, so the byte changes whatever it was; at() throws if the offset lies
    // outside the file.
    file.at(at) ^= 0x55;
    return file;
}

std::vector<Refusal> refusals() {
    const Bytes rgba = pictureOf(3, 2, 6, randomRows(12, 2));
    const Bytes redPalette{255, 0, 0};
    const std::vector<PngChunk> header3x2{{"IHDR", header(3, 2, 8, 6)}};
    const Bytes twoRows = zlibCompress(randomRows(12, 2));
    std::vector<PngChunk> withoutEnd = chunksOf(rgba);
    withoutEnd.pop_back();
    // The whole stream in the first IDAT, an empty one after another chunk.
    std::vector<PngChunk> splitData = chunksOf(rgba);
    // The chunks are IHDR, IDAT and IEND, so this inserts after the only IDAT. A reader may skip
    // tEXt, and the second IDAT adds no bytes, which leaves the split as the only thing to object
    // to.
    splitData.insert(splitData.begin() + 2, {{"tEXt", {'a', 0, 'b'}}, {"IDAT", {}}});
    // Offsets and sizes follow from 3 x 2 RGBA, where a row is 1 + 12 bytes. Byte 13 is therefore
    // the second row's filter, and 5 is one past Paeth. Cutting 20 bytes removes the 12 of IEND
    // and the last 8 of the IDAT chunk. One row or three instead of two give too little or too
    // much data. With a single palette entry, the sample 1 in the second row has no colour.
    return {
        {"Empty", {}, "the file is empty"},
        {"NotAPicture", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}, "not a PNG file"},
        {"CutShort", slice(rgba, 0, rgba.size() - 20), "the file is cut short"},
        {"WithoutEnd", pngOf(withoutEnd), "the file is cut short"},
        {"DamagedImageData", damaged(rgba, chunkOffset(rgba, "IDAT") + 10),
         "a damaged chunk (bad checksum) in IDAT"},
        {"SixteenBit", readBytes(fixturePath("rgb16.png")), "16-bit samples"},
        {"FourBitPalette", readBytes(fixturePath("palette4bit_x8.png")), "4-bit samples"},
        {"Interlaced", readBytes(fixturePath("rgba8_adam7.png")), "interlaced"},
        {"TooWide", pictureOf(png::kMaxImageSide + 1, 1, 6, randomRows(4 * 4097, 1)),
         "the picture is 4097 x 1 pixels"},
        {"NoHeight", pictureOf(3, 0, 6, {}), "the picture is 3 x 0 pixels"},
        {"UnknownColourType", pictureOf(3, 2, 5, randomRows(12, 2)), "unknown colour type (5)"},
        {"NoHeader", pngOf({{"IDAT", twoRows}, {"IEND", {}}}), "header (IHDR) is missing"},
        {"NoImageData", pngOf({header3x2[0], {"IEND", {}}}), "no image data"},
        {"PaletteMissing", pictureOf(3, 2, 3, randomRows(3, 2, 0)), "palette (PLTE) is missing"},
        {"ColourMissingFromThePalette",
         pictureOf(3, 2, 3, Bytes{0, 0, 0, 0, 0, 0, 1, 0}, {{"PLTE", redPalette}}),
         "a colour missing from the palette"},
        {"TooLittleImageData", pictureOf(3, 2, 6, randomRows(12, 1)), "too little image data"},
        {"TooMuchImageData", pictureOf(3, 2, 6, randomRows(12, 3)), "more image data"},
        {"UnknownFilter", pictureOf(3, 2, 6, withByte(randomRows(12, 2), 13, 5)),
         "unknown row filter"},
        {"UnknownCriticalChunk", pictureOf(3, 2, 6, randomRows(12, 2), {{"ABCD", {}}}),
         "cannot read (ABCD)"},
        {"ImageDataSplit", pngOf(splitData), "split by other chunks"},
        {"NotCompressedData", pngOf({header3x2[0], {"IDAT", Bytes{1, 2, 3}}, {"IEND", {}}}),
         "compressed image data is damaged"},
    };
}

// refusals() runs while the tests are being registered, outside any test body, so a fixture that
// cannot be read there is not reported as the failure of one case.
INSTANTIATE_TEST_SUITE_P(Files, PngImageRefuses, testing::ValuesIn(refusals()), CaseName());

}  // namespace

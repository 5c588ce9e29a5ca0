// Files that cannot be opened say why, and nothing else comes of them.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "document/document.h"
#include "tests/document/cells.h"
#include "tests/png/png_files.h"

namespace {

// Starts with a space because the cases put it straight after the size, as in "the picture is 41 x
// 60" + kSizeRule. The upper bound is 64 times the 40 x 60 grid.
const std::string kSizeRule =
    " pixels; a document is 40 x 60 pixels or a whole multiple of that up to 2560 x 3840";

// A 40 x 60 picture of 1-bit grey rows (0 filter byte, 5 bytes of pixels) whose image data is
// `rows` compressed.
Bytes greyRows(int rowCount, std::uint8_t filter = 0) {
    // Each row is 6 bytes, so 60 rows give the 360 bytes that a 40 x 60 picture at 1 bit per pixel
    // needs. Asking for 59 or 61 rows makes the data too short or too long, and `filter` goes
    // unchecked into the first byte of every row, so 5 yields a row filter that PNG does not
    // define.
    Bytes rows;
    for (int y = 0; y < rowCount; ++y) {
        rows.insert(rows.end(), {filter, 0xF0, 0x0F, 0xAA, 0x55, 0x00});
    }
    return rows;
}

// The header and the image data are not checked against each other here. The tests use that to
// pair data for 40 x 60 pixels with a header that claims another size, depth or colour type, so
// the header is the thing decode has to object to.
Bytes pictureWith(const Bytes& imageData, const Bytes& ihdr = header(40, 60, 1, 0)) {
    return pngOf({{"IHDR", ihdr}, {"IDAT", imageData}, {"IEND", {}}});
}

// The valid picture that other files are made from: cases flip its checksums, cut off its end or
// append bytes to it, and OddButValidFilesOpen takes its cells as the expected result.
const Bytes kSmall = pictureWith(zlibCompress(greyRows(60)));

// The file with one byte of chunk `type`'s checksum changed.
Bytes badChecksumIn(const Bytes& png, const std::string& type) {
    Bytes out = png;
    // `at` is where the chunk's 4-byte length starts. Skipping length and type (8 bytes) and then
    // the data lands on the first checksum byte: IHDR starts at 8, right after the signature, and
    // holds 13 bytes, so byte 8 + 8 + 13 = 29 changes. Flipping one bit guarantees a different
    // checksum while the data stays as it was.
    const std::size_t at = chunkOffset(out, type);
    out[at + 8 + bigEndian32At(out, at)] ^= 0x80;
    return out;
}

// Takes `bytes` by value and extends that copy, so shared inputs such as kSmall and `compressed`
// stay unchanged for the cases that follow.
Bytes appended(Bytes bytes, const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

// The control for the tests below: if this picture did not open, a refusal of a file derived from
// it would prove nothing about the change made to it. The first pixel byte is 0xF0, so pixels 0 to
// 3 are white and 4 to 7 black, which is why cells 0 and 4 are looked at. The size is asserted
// first because the indexing depends on it.
TEST(BadFiles, SmallPictureOpens) {
    const document::Result result = document::decode(kSmall);
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.cells.size(), 2400u);
    EXPECT_EQ(result.cells[0], ui::Color::rgb(1, 1, 1, 1));
    EXPECT_EQ(result.cells[4], ui::Color::rgb(0, 0, 0, 1));
}

// Compares the whole message, so rewording an error in the decoder means changing it here too. The
// size cases probe each part of the rule: 41 x 60 and 40 x 61 are no multiples, 80 x 60 is twice
// as wide but only once as high, 2600 x 3900 is 65 times the grid and so one step too large, and a
// width of 4294967295 has to be printed unsigned.
TEST(BadFiles, EachSaysWhatIsWrong) {
    const Bytes rows = greyRows(60);
    const Bytes compressed = zlibCompress(rows);
    // Two colours, enough for the 1-bit indices 0 and 1 that the rows hold when read as palette
    // pixels. The case with a single colour leaves index 1 without an entry.
    const Bytes palette{255, 0, 0, 0, 0, 255};
    // Wraps the given chunks in a header of colour type 3 at depth 1 and an IEND, so a case lists
    // just the chunks whose order or content matters. `middle` is a copy because both ends are
    // added to it.
    const auto paletted = [&](std::vector<PngChunk> middle) {
        middle.insert(middle.begin(), PngChunk{"IHDR", header(40, 60, 1, 3)});
        middle.push_back(PngChunk{"IEND", {}});
        return pngOf(middle);
    };
    // The front half of a good zlib stream. Alone it is a stream that stops early; with the rest
    // in a later IDAT it shows what happens when another chunk stands between the halves.
    const Bytes half = slice(compressed, 0, compressed.size() / 2);
    // 0x78 0x9C is an ordinary zlib header. In 0x07 the lowest bit marks the last block and the
    // next two bits, 11, give block type 3, which deflate reserves, so decompression has to fail
    // at the first block.
    const Bytes badBlock{0x78, 0x9C, 0x07, 0x00};

    // Some cases depend on which check comes first. A tEXt chunk after half the stream reports
    // data cut short, because the stream must be complete when the run of IDAT chunks ends; after
    // a whole stream, even an empty later IDAT reports a split. An IDAT that directly follows the
    // finished stream and holds a byte counts as too much data instead. "no IEND" removes 12
    // bytes, the size of an empty chunk: length, type and checksum at 4 bytes each.
    const struct {
        const char* name;
        Bytes file;
        // A std::string and not a const char* because the size cases build their message by
        // joining kSizeRule to it.
        std::string error;
    } cases[] = {
        {"empty", {}, "the file is empty"},
        {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "not a PNG file"},
        {"a JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'}, "not a PNG file"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "not a PNG file"},
        {"only the signature", pngSignature(), "the file is cut short"},
        {"bad IHDR checksum", badChecksumIn(kSmall, "IHDR"),
         "a damaged chunk (bad checksum) in IHDR"},
        {"bad IDAT checksum", badChecksumIn(kSmall, "IDAT"),
         "a damaged chunk (bad checksum) in IDAT"},
        {"bad IEND checksum", badChecksumIn(kSmall, "IEND"),
         "a damaged chunk (bad checksum) in IEND"},
        {"bad PLTE checksum",
         badChecksumIn(paletted({{"PLTE", palette}, {"IDAT", compressed}}), "PLTE"),
         "a damaged chunk (bad checksum) in PLTE"},
        // Refused from the header alone: the image data is not even compressed.
        {"100000 x 100000", pictureWith(Bytes(100, 0xAB), header(100000, 100000, 8, 6)),
         "the picture is 100000 x 100000" + kSizeRule},
        {"41 x 60", pictureWith(compressed, header(41, 60, 1, 0)),
         "the picture is 41 x 60" + kSizeRule},
        {"40 x 61", pictureWith(compressed, header(40, 61, 1, 0)),
         "the picture is 40 x 61" + kSizeRule},
        {"80 x 60", pictureWith(compressed, header(80, 60, 1, 0)),
         "the picture is 80 x 60" + kSizeRule},
        {"65 times", pictureWith(compressed, header(2600, 3900, 1, 0)),
         "the picture is 2600 x 3900" + kSizeRule},
        {"0 x 0", pictureWith(compressed, header(0, 0, 1, 0)), "the picture is 0 x 0" + kSizeRule},
        {"4294967295 wide", pictureWith(compressed, header(0xFFFFFFFF, 60, 1, 0)),
         "the picture is 4294967295 x 60" + kSizeRule},
        {"colour type 5", pictureWith(compressed, header(40, 60, 8, 5)),
         "the picture header (IHDR) gives an unknown colour type (5)"},
        {"colour type 7", pictureWith(compressed, header(40, 60, 8, 7)),
         "the picture header (IHDR) gives an unknown colour type (7)"},
        {"RGB at depth 4", pictureWith(compressed, header(40, 60, 4, 2)),
         "the picture header (IHDR) gives bit depth 4, which colour type 2 does not allow"},
        {"palette at depth 16", pictureWith(compressed, header(40, 60, 16, 3)),
         "the picture header (IHDR) gives bit depth 16, which colour type 3 does not allow"},
        {"depth 3", pictureWith(compressed, header(40, 60, 3, 0)),
         "the picture header (IHDR) gives bit depth 3, which colour type 0 does not allow"},
        {"depth 0", pictureWith(compressed, header(40, 60, 0, 0)),
         "the picture header (IHDR) gives bit depth 0, which colour type 0 does not allow"},
        {"compression 1", pictureWith(compressed, {0, 0, 0, 40, 0, 0, 0, 60, 1, 0, 1, 0, 0}),
         "the picture header (IHDR) gives an unknown compression method (1)"},
        {"filter method 1", pictureWith(compressed, {0, 0, 0, 40, 0, 0, 0, 60, 1, 0, 0, 1, 0}),
         "the picture header (IHDR) gives an unknown filter method (1)"},
        {"interlace 2", pictureWith(compressed, header(40, 60, 1, 0, 2)),
         "the picture header (IHDR) gives an unknown interlace method (2)"},
        {"IHDR too long", pictureWith(compressed, appended(header(40, 60, 1, 0), {0})),
         "the picture header (IHDR) has the wrong length"},
        {"IHDR not first", pngOf({{"gAMA", {0, 0, 0, 1}}, {"IHDR", header(40, 60, 1, 0)}}),
         "the picture header (IHDR) is missing"},
        {"two IHDR",
         pngOf({{"IHDR", header(40, 60, 1, 0)}, {"IHDR", header(40, 60, 1, 0)}, {"IEND", {}}}),
         "the file has a second picture header (IHDR)"},
        {"no image data", pngOf({{"IHDR", header(40, 60, 1, 0)}, {"IEND", {}}}),
         "the file holds no image data"},
        {"no IEND", slice(kSmall, 0, kSmall.size() - 12), "the file is cut short"},
        {"IEND with data",
         pngOf({{"IHDR", header(40, 60, 1, 0)}, {"IDAT", compressed}, {"IEND", {0}}}),
         "the file is damaged (IEND holds data)"},
        {"unknown critical chunk",
         pngOf({{"IHDR", header(40, 60, 1, 0)}, {"QXZW", {}}, {"IDAT", compressed}, {"IEND", {}}}),
         "the file needs a kind of chunk this program cannot read (QXZW)"},
        {"chunk name with a digit",
         pngOf({{"IHDR", header(40, 60, 1, 0)}, {"gA1A", {}}, {"IDAT", compressed}, {"IEND", {}}}),
         "the file is damaged (a chunk with an invalid name)"},
        {"chunk length out of range",
         appended(pngOf({{"IHDR", header(40, 60, 1, 0)}}),
                  {0x80, 0, 0, 0, 'I', 'D', 'A', 'T', 0, 0, 0, 0}),
         "the file is damaged (a chunk length out of range)"},
        {"chunk longer than the file",
         appended(pngOf({{"IHDR", header(40, 60, 1, 0)}}),
                  {0, 0, 1, 0, 'I', 'D', 'A', 'T', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
         "the file is cut short"},
        {"palette missing", paletted({{"IDAT", compressed}}), "the palette (PLTE) is missing"},
        {"palette in a grey picture",
         pngOf({{"IHDR", header(40, 60, 1, 0)},
                {"PLTE", palette},
                {"IDAT", compressed},
                {"IEND", {}}}),
         "a grey picture has a palette (PLTE)"},
        {"palette of 2.5 colours",
         paletted({{"PLTE", {1, 2, 3, 4, 5, 6, 7, 8}}, {"IDAT", compressed}}),
         "the palette (PLTE) has the wrong length"},
        {"empty palette", paletted({{"PLTE", {}}, {"IDAT", compressed}}),
         "the palette (PLTE) has the wrong length"},
        {"two palettes", paletted({{"PLTE", palette}, {"PLTE", palette}, {"IDAT", compressed}}),
         "the file has a second palette (PLTE)"},
        {"palette after the image data",
         paletted({{"PLTE", palette}, {"IDAT", compressed}, {"PLTE", palette}}),
         "the palette (PLTE) comes after the image data"},
        {"index beyond the palette", paletted({{"PLTE", {255, 0, 0}}, {"IDAT", compressed}}),
         "a pixel uses a colour missing from the palette"},
        {"image data split",
         pngOf({{"IHDR", header(40, 60, 1, 0)},
                {"IDAT", half},
                {"tEXt", {'a', 0, 'b'}},
                {"IDAT", slice(compressed, half.size(), compressed.size())},
                {"IEND", {}}}),
         "the compressed image data is cut short"},
        {"an IDAT after the stream and another chunk",
         pngOf({{"IHDR", header(40, 60, 1, 0)},
                {"IDAT", compressed},
                {"tEXt", {'a', 0, 'b'}},
                {"IDAT", {}},
                {"IEND", {}}}),
         "the image data is split by other chunks"},
        {"compressed data damaged", pictureWith(badBlock),
         "the compressed image data is damaged (an invalid block type)"},
        {"compressed data checksum",
         pictureWith(appended(Bytes(compressed.begin(), compressed.end() - 1),
                              {std::uint8_t(compressed.back() ^ 1)})),
         "the compressed image data is damaged (a bad checksum)"},
        {"compressed data cut short", pictureWith(half), "the compressed image data is cut short"},
        {"59 rows", pictureWith(zlibCompress(greyRows(59))),
         "there is too little image data for a 40 x 60 picture"},
        {"a row one byte short", pictureWith(zlibCompress(Bytes(rows.begin(), rows.end() - 1))),
         "there is too little image data for a 40 x 60 picture"},
        {"61 rows", pictureWith(zlibCompress(greyRows(61))),
         "there is more image data than a 40 x 60 picture holds"},
        {"one byte more", pictureWith(zlibCompress(appended(rows, {0}))),
         "there is more image data than a 40 x 60 picture holds"},
        {"bytes after the stream", pictureWith(appended(compressed, {1, 2, 3})),
         "there is more image data than a 40 x 60 picture holds"},
        {"an IDAT after the stream",
         pngOf({{"IHDR", header(40, 60, 1, 0)}, {"IDAT", compressed}, {"IDAT", {0}}, {"IEND", {}}}),
         "there is more image data than a 40 x 60 picture holds"},
        {"row filter 5", pictureWith(zlibCompress(greyRows(60, 5))),
         "the image data is damaged (an unknown row filter)"},
    };
    // The checks are EXPECTs, so one wrong message does not hide the cases after it. A refused
    // file must also leave no cells and no note: the note is for files that do open but whose
    // exact colours could not be used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const document::Result result = document::decode(c.file);
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(result.cells.empty());
        EXPECT_EQ(result.note, "");
    }
}

// The counterpart of the refusals above. A lower-case first letter marks a chunk as ancillary, so
// gAMA with a bad checksum and the unknown abCd and zzZz are passed over, while a damaged PLTE or
// an unknown QXZW is refused. Extra bytes are accepted after IEND but not inside the image data.
TEST(BadFiles, OddButValidFilesOpen) {
    const Bytes compressed = zlibCompress(greyRows(60));
    // Every byte of the stream gets an IDAT of its own followed by an empty one. Consecutive IDAT
    // chunks form a single stream, so the decoder must carry its state across chunk borders and
    // must not take an empty chunk for the end.
    std::vector<PngChunk> onePerByte{{"IHDR", header(40, 60, 1, 0)}};
    for (const std::uint8_t byte : compressed) {
        onePerByte.push_back({"IDAT", {byte}});
        onePerByte.push_back({"IDAT", {}});
    }
    onePerByte.push_back({"IEND", {}});
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"one IDAT per byte", pngOf(onePerByte)},
        {"a damaged ancillary chunk", badChecksumIn(pngOf({{"IHDR", header(40, 60, 1, 0)},
                                                           {"gAMA", {0, 0, 0xB1, 0x8F}},
                                                           {"IDAT", compressed},
                                                           {"IEND", {}}}),
                                                    "gAMA")},
        {"unknown ancillary chunks", pngOf({{"IHDR", header(40, 60, 1, 0)},
                                            {"abCd", {1, 2, 3}},
                                            {"IDAT", compressed},
                                            {"zzZz", {}},
                                            {"IEND", {}}})},
        {"bytes after IEND", appended(kSmall, {1, 2, 3})},
    };
    const std::vector<ui::Color> expected = document::decode(kSmall).cells;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const document::Result result = document::decode(c.file);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_TRUE(sameCells(result.cells, expected));
    }
}

// Starts at length 1 because an empty file has its own message, and stops one byte short of the
// whole file. Prefixes shorter than the 8-byte signature must also say "cut short", whereas other
// short data such as "hello" is "not a PNG file".
TEST(BadFiles, EveryPrefixOfAFileIsCutShort) {
    std::vector<ui::Color> cells(document::kCellCount, ui::Color::clearColor());
    cells[7] = ui::Color::rgb(0.5f, 0.25f, 1, 1);
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"a small picture", kSmall},
        {"ImageMagick's palette picture", readBytes(fixturePath("palette_trns.png"))},
        {"ImageMagick's interlaced picture", readBytes(fixturePath("rgba8_adam7.png"))},
        {"a document", document::encode(cells)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole file has to open first; otherwise one that was already truncated would pass
        // every step of the loop.
        ASSERT_TRUE(document::decode(c.file).ok());
        for (std::size_t length = 1; length < c.file.size(); ++length) {
            // A view of the first `length` bytes, which spares a copy for each of the many
            // prefixes.
            const document::Result result = document::decode(std::span(c.file.data(), length));
            ASSERT_EQ(result.error, "the file is cut short") << "prefix of " << length;
            ASSERT_TRUE(result.cells.empty());
        }
    }
}

// Damage inside chunks whose checksums still match, so that it reaches the decompressor, the row
// filters and the palette: every result is a clean refusal or a full document.
TEST(BadFiles, DamageBehindGoodChecksumsIsRefusedOrRead) {
    std::vector<ui::Color> cells(document::kCellCount, ui::Color::grayColor());
    cells[3] = ui::Color::rgb(0.2f, 0.9f, 0.4f, 1);
    const Bytes files[] = {kSmall, readBytes(fixturePath("palette_trns.png")),
                           readBytes(fixturePath("rgba8_adam7.png")),
                           readBytes(fixturePath("rgba16.png")), document::encode(cells)};
    // A fixed seed, with plain remainders in place of the library's distributions, repeats the
    // same damage on every run, so the round number in a failure message is enough to find the
    // case again.
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        const Bytes& file = files[round % std::size(files)];
        std::vector<PngChunk> chunks = chunksOf(file);
        PngChunk& chunk = chunks[random() % chunks.size()];
        // An empty chunk such as IEND has no byte to change, and taking a remainder by its size
        // would divide by zero. The round is simply spent.
        if (chunk.data.empty()) {
            continue;
        }
        const int changes = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < changes; ++i) {
            // The mask lies between 1 and 255, never 0, so each step alters its byte, although two
            // steps that hit the same byte can cancel out. The right side of the assignment is
            // evaluated before the left, so the mask is drawn before the position.
            chunk.data[random() % chunk.data.size()] ^=
                static_cast<std::uint8_t>(1 + random() % 255);
        }
        const document::Result result = document::decode(pngOf(chunks));
        // Which message appears depends on where the damage fell, so only the all-or-nothing rule
        // is checked: 2400 cells when the file opens, none when it is refused. Damage confined to
        // a document's vlCe chunk still counts as opening, since decode then falls back to the
        // pixels.
        ASSERT_EQ(result.ok() ? std::size_t(document::kCellCount) : 0u, result.cells.size())
            << "round " << round << ": " << result.error;
    }
}

}  // namespace

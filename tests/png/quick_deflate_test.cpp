/*
 * Compresses with png::quickDeflate and png::quickCompressRgba and compares what comes out of
 * inflating with what went in. Each plain input goes through two decoders, so a mistake that the
 * compressor and png::Inflater had in common would still show in zlib. zlibInflate has to be told
 * the expected size, while ourInflate reads until the status is no longer running.
 */
#include "png/quick_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "png/inflate.h"
#include "png/writer.h"
#include "tests/png/png_files.h"

// The quick compressor against zlib's inflate (and ours): every input comes back byte for byte,
// and the long runs of enlarged frames shrink as they should.
namespace {

Bytes zlibInflate(const Bytes& compressed, std::size_t size) {
    // One byte of room more than expected, so output that is one byte too long shows as a wrong
    // size. Anything longer does not fit and makes uncompress fail.
    Bytes out(size + 1);
    uLongf length = out.size();
    const int status = uncompress(out.data(), &length, compressed.data(), compressed.size());
    EXPECT_EQ(status, Z_OK);
    out.resize(length);
    return out;
}

Bytes ourInflate(const Bytes& compressed) {
    bool given = false;
    png::Inflater inflater([&]() -> std::span<const std::uint8_t> {
        if (given) {
            return {};
        }
        given = true;
        return compressed;
    });
    Bytes out;
    std::uint8_t piece[4096];
    while (inflater.status() == png::Inflater::Status::running) {
        const std::size_t got = inflater.read(piece);
        // Appended before the status is looked at again, because the read that ends the stream can
        // still bring bytes.
        out.insert(out.end(), piece, piece + got);
    }
    EXPECT_EQ(inflater.status(), png::Inflater::Status::finished) << inflater.reason();
    return out;
}

TEST(QuickDeflateTest, EveryInputComesBackWhole) {
    std::mt19937 random(5);
    Bytes noise(70000);
    for (std::uint8_t& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    // A block repeated just inside and just outside deflate's 32 KiB window.
    Bytes far(noise.begin(), noise.begin() + 32768);
    // The copy starts 32768 bytes after its source, the longest distance deflate allows. In
    // `tooFar` it is 32769, so a match there would be invalid.
    far.insert(far.end(), noise.begin(), noise.begin() + 1000);
    Bytes tooFar(noise.begin(), noise.begin() + 32769);
    tooFar.insert(tooFar.end(), noise.begin(), noise.begin() + 1000);
    Bytes pattern;
    // Repeats every 21 bytes, the least common multiple of 7 and 3.
    for (int i = 0; i < 100000; ++i) {
        pattern.push_back(static_cast<std::uint8_t>(i % 7 == 0 ? 255 : i % 3));
    }
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"one byte", {42}},
        {"two bytes", {42, 42}},
        {"a run", Bytes(1 << 20, 0)},
        {"a run of 259", Bytes(259, 9)},
        {"noise", noise},
        {"at the window's edge", far},
        {"past the window's edge", tooFar},
        {"a pattern", pattern},
        {"every byte",
         [] {
             Bytes all;
             // An int, because a std::uint8_t would wrap from 255 to 0 and the loop would never
             // end.
             for (int i = 0; i < 256; ++i) {
                 all.push_back(static_cast<std::uint8_t>(i));
             }
             return all;
         }()},
    };
    for (const auto& c : cases) {
        const Bytes compressed = png::quickDeflate(c.data);
        EXPECT_EQ(zlibInflate(compressed, c.data.size()), c.data) << c.name;
        EXPECT_EQ(ourInflate(compressed), c.data) << c.name;
    }
    // A run costs a match of 258 bytes in about 20 bits.
    EXPECT_LT(png::quickDeflate(Bytes(1 << 20, 0)).size(), std::size_t(1 << 20) / 80);
}

TEST(QuickDeflateTest, RowsAreFilteredAsTheirFilterBytesSay) {
    // 3 rows of 2 pixels inside a wider canvas: a row, the same row again, another.
    const Bytes canvas{1, 2, 3, 4,   5,  6, 7, 8, 99, 99, 99, 99,  //
                       1, 2, 3, 4,   5,  6, 7, 8, 99, 99, 99, 99,  //
                       9, 9, 9, 255, 10, 8, 9, 0, 99, 99, 99, 99};
    // 12 is the bytes from one row to the next, 2 and 3 the pixels across and down, so the 99s
    // must not show up in the output.
    const Bytes compressed = png::quickCompressRgba(canvas, 12, 2, 3);
    // 3 rows of a filter byte and 2 pixels of 4 bytes: 3 * 9 = 27.
    const Bytes filtered = zlibInflate(compressed, 27);
    // Filter 1 subtracts the pixel to the left, filter 2 the row above, which leaves zeros for the
    // repeated row. Differences wrap at 256: in the last row 8 - 9 gives 255 and 0 - 255 gives 1.
    const Bytes expected{1, 1, 2, 3, 4,   4, 4,   4, 4,  //
                         2, 0, 0, 0, 0,   0, 0,   0, 0,  //
                         1, 9, 9, 9, 255, 1, 255, 0, 1};
    EXPECT_EQ(filtered, expected);
    // 4 pixels need 16 bytes, more than the 12 from row to row.
    EXPECT_THROW(png::quickCompressRgba(canvas, 12, 4, 3), std::invalid_argument);
}

}  // namespace

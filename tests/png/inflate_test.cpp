/*
 * Feeds png::Inflater streams that zlib compressed or that are written here bit by bit, and checks
 * the bytes, the final status and the reason for a refusal. In most tests inflateAll does the
 * driving: its callback hands over the next piece of input, and reads are collected until one
 * comes back short. sampleData supplies the zlib round trips, BitWriter the streams put together
 * by hand. Random data comes from fixed seeds, so a failing case can be run again.
 */
#include "png/inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/png/png_files.h"

namespace {

using Status = png::Inflater::Status;

struct Inflated {
    Bytes bytes;
    Status status;
    std::string reason;
};

// Inflates `compressed`, handed over `pieceSize` bytes at a time, reading `readSize` bytes at a
// time.
Inflated inflateAll(const Bytes& compressed, std::size_t pieceSize = 4096,
                    std::size_t readSize = 4096) {
    // Shared by the calls of the callback. Ten bytes in pieces of 4 go over as 4, 4 and 2, and
    // each later call gives an empty piece, which means the end of the input.
    std::size_t at = 0;
    png::Inflater inflater([&]() -> std::span<const std::uint8_t> {
        const std::size_t n = std::min(pieceSize, compressed.size() - at);
        const std::span<const std::uint8_t> piece(compressed.data() + at, n);
        at += n;
        return piece;
    });
    Inflated result;
    Bytes buffer(readSize);
    // A short read is the only way out, so `readSize` must not be 0. Output that is a whole
    // multiple of it takes one more read, which gives nothing: 8192 bytes in reads of 4096 take
    // three.
    for (;;) {
        const std::size_t n = inflater.read(buffer);
        const Bytes got = slice(buffer, 0, n);
        result.bytes.insert(result.bytes.end(), got.begin(), got.end());
        if (n < readSize) {
            break;
        }
    }
    result.status = inflater.status();
    result.reason = inflater.reason();
    return result;
}

Bytes deflateWith(const Bytes& raw, int level, int strategy) {
    z_stream stream{};
    // 15 window bits mean the full 32 KiB window with a zlib header and checksum around the data;
    // a negative number would leave those out.
    if (deflateInit2(&stream, level, Z_DEFLATED, 15, 9, strategy) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    Bytes out(deflateBound(&stream, raw.size()) + 1024);
    stream.next_in = const_cast<Bytef*>(raw.data());
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        throw std::runtime_error("deflate did not finish");
    }
    return out;
}

struct Data {
    const char* name;
    Bytes bytes;
};

// The order matters: the prefix test takes the text by its index, 3. One generator feeds the
// samples in turn, so drawing more or fewer numbers for one changes those after it.
std::vector<Data> sampleData() {
    std::mt19937 random(7);
    Bytes noise(70000);
    for (std::uint8_t& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    // Text-like data: words from a small vocabulary, so matches of every length and distance.
    const char* words[] = {"cell ", "colour ", "brush ", "bucket ", "the ", "palette\n", "grey "};
    Bytes text;
    while (text.size() < 90000) {
        const std::string word = words[random() % 7];
        text.insert(text.end(), word.begin(), word.end());
    }
    // Long runs, and a long stretch repeated from 32700 bytes back, near the end of the window.
    Bytes runs;
    for (int i = 0; i < 200; ++i) {
        runs.insert(runs.end(), 1 + random() % 600, static_cast<std::uint8_t>(random() % 3));
    }
    Bytes farRepeat(70000);
    std::generate(farRepeat.begin(), farRepeat.begin() + 40000,
                  [&] { return static_cast<std::uint8_t>(random()); });
    std::copy(farRepeat.begin() + 7300, farRepeat.begin() + 37300, farRepeat.begin() + 40000);
    return {{"empty", {}},  {"one byte", {42}}, {"noise", noise},
            {"text", text}, {"runs", runs},     {"far repeat", farRepeat}};
}

// Level 0 gives stored blocks, Z_FIXED the fixed code, Z_HUFFMAN_ONLY no matches and Z_RLE only
// matches at distance 1.
TEST(Inflate, GivesWhatZlibCompressedAtEveryLevelAndStrategy) {
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    for (const Data& data : sampleData()) {
        for (int level = 0; level <= 9; ++level) {
            for (const int strategy : strategies) {
                SCOPED_TRACE(std::string(data.name) + " level " + std::to_string(level) +
                             " strategy " + std::to_string(strategy));
                const Inflated out = inflateAll(deflateWith(data.bytes, level, strategy));
                EXPECT_EQ(out.status, Status::finished) << out.reason;
                EXPECT_TRUE(out.bytes == data.bytes);
            }
        }
    }
}

// With one byte at a time the inflater has to stop and go on in the middle of a header, a code, a
// match or the checksum, keeping its state between calls.
TEST(Inflate, ResumesAcrossTinyPiecesOfInputAndOutput) {
    const struct {
        std::size_t piece;
        std::size_t read;
    } sizes[] = {{1, 1}, {1, 4096}, {4096, 1}, {3, 7}, {1000, 333}};
    // Level 0 writes stored blocks, which are copied straight from the input.
    for (const int level : {0, 6}) {
        for (const Data& data : sampleData()) {
            const Bytes compressed = deflateWith(data.bytes, level, Z_DEFAULT_STRATEGY);
            for (const auto size : sizes) {
                SCOPED_TRACE(std::string(data.name) + " level " + std::to_string(level) +
                             ", pieces of " + std::to_string(size.piece) + ", reads of " +
                             std::to_string(size.read));
                const Inflated out = inflateAll(compressed, size.piece, size.read);
                EXPECT_EQ(out.status, Status::finished) << out.reason;
                EXPECT_TRUE(out.bytes == data.bytes);
            }
        }
    }
}

TEST(Inflate, EveryProperPrefixIsCutShortAndGivesAPrefixOfTheData) {
    const Data text = sampleData()[3];
    const Bytes partOfText(text.bytes.begin(), text.bytes.begin() + 3000);
    const Bytes compressed = deflateWith(partOfText, 9, Z_DEFAULT_STRATEGY);
    // Starts with no input at all and stops one byte before the whole stream. The last prefixes
    // lack only part of the checksum, so the status must be truncated even when the data is
    // complete.
    for (std::size_t length = 0; length < compressed.size(); ++length) {
        SCOPED_TRACE("prefix of " + std::to_string(length) + " bytes");
        const Inflated out = inflateAll(slice(compressed, 0, length));
        EXPECT_EQ(out.status, Status::truncated);
        // An assertion, because std::equal below reads as many bytes from `partOfText` as came out
        // and could run past its end.
        ASSERT_LE(out.bytes.size(), partOfText.size());
        EXPECT_TRUE(std::equal(out.bytes.begin(), out.bytes.end(), partOfText.begin()));
    }
}

// Writes deflate's bit stream: values first bit first, Huffman codes first bit of the code first.
class BitWriter {
public:
    // Least significant bit first: bits(6, 3) writes 0, 1, 1. `count` may be 32 at most, as a
    // larger shift is undefined.
    BitWriter& bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            push((value >> i) & 1);
        }
        return *this;
    }
    // Most significant bit first: code(6, 3) writes 1, 1, 0.
    BitWriter& code(std::uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) {
            push((value >> i) & 1);
        }
        return *this;
    }
    Bytes bytes() const { return m_bytes; }

private:
    // Fills each byte from its lowest bit up, so bits(1, 1).bits(3, 2) gives the single byte 0x07.
    // `bit` must be 0 or 1, or it would spill into its neighbours.
    void push(std::uint32_t bit) {
        if (m_count % 8 == 0) {
            m_bytes.push_back(0);
        }
        m_bytes.back() |= static_cast<std::uint8_t>(bit << (m_count % 8));
        ++m_count;
    }
    Bytes m_bytes;
    int m_count = 0;
};

// The header check wants a multiple of 31, and 0x789C is 996 times 31. No checksum is added: a
// stream meant to succeed needs its Adler-32 appended by the caller.
Bytes zlibHeaderThen(const Bytes& deflate) {
    Bytes out(2 + deflate.size());
    out[0] = 0x78;
    out[1] = 0x9C;
    std::copy(deflate.begin(), deflate.end(), out.begin() + 2);
    return out;
}

TEST(Inflate, BackReferencesReachIntoStoredBlocks) {
    // A stored block of 40000 bytes of noise, then a block of the fixed code that copies
    // 258 bytes from 32768 back, the far end of the window, until every byte of the window
    // has been copied once.
    std::mt19937 random(11);
    Bytes expected(40000);
    BitWriter stream;
    // Not the last block, type 0, then 5 bits of padding, because the stored length starts on a
    // byte boundary. The length 40000 is followed by its complement, 25535.
    stream.bits(0, 1).bits(0, 2).bits(0, 5).bits(40000, 16).bits(~40000U & 0xFFFF, 16);
    for (std::uint8_t& byte : expected) {
        byte = static_cast<std::uint8_t>(random());
        stream.bits(byte, 8);
    }
    stream.bits(1, 1).bits(1, 2);
    // 128 copies make 33024 bytes; 127 would make 32766, two short of the window.
    for (int copy = 0; copy < 128; ++copy) {
        // Length symbol 285 (258), distance symbol 29 with 8191 added (32768).
        stream.code(0xC5, 8).code(29, 5).bits(8191, 13);
        for (int i = 0; i < 258; ++i) {
            // The vector grows with each byte, so the index moves on too, starting at 40000 -
            // 32768 = 7232.
            expected.push_back(expected[expected.size() - 32768]);
        }
    }
    stream.code(0, 7);
    Bytes compressed = zlibHeaderThen(stream.bytes());
    // The checksum covers the uncompressed bytes and is stored most significant byte first, hence
    // the shifts from 24 down.
    const uLong sum =
        adler32(adler32(0, nullptr, 0), expected.data(), static_cast<uInt>(expected.size()));
    for (const int shift : {24, 16, 8, 0}) {
        compressed.push_back(static_cast<std::uint8_t>(sum >> shift));
    }
    for (const std::size_t piece : {1UL, 5UL, 4096UL, 100000UL}) {
        for (const std::size_t read : {1UL, 7000UL, 65536UL}) {
            SCOPED_TRACE("pieces of " + std::to_string(piece) + ", reads of " +
                         std::to_string(read));
            const Inflated out = inflateAll(compressed, piece, read);
            EXPECT_EQ(out.status, Status::finished) << out.reason;
            EXPECT_TRUE(out.bytes == expected);
        }
    }
}

TEST(Inflate, RefusesDamagedStreams) {
    Bytes badChecksum = zlibCompress(Bytes(100, 'x'));
    badChecksum.back() ^= 1;
    // 0x799C fails the check by 31 as well, so its case also pins the order: the method is judged
    // first. 01111 is octal, 12 bits that hold four lengths of 1. Symbol 18 stands for 11 zeros
    // plus its 7-bit value, so 138 + 120 covers the 257 literal and length codes and the one
    // distance code.
    const struct {
        const char* name;
        Bytes stream;
        const char* reason;
    } cases[] = {
        {"not deflate", {0x79, 0x9C, 0x03, 0x00}, "not a deflate stream"},
        {"header check", {0x78, 0x9D, 0x03, 0x00}, "a damaged stream header"},
        {"preset dictionary", {0x78, 0xBB, 0, 0, 0, 1, 0x03, 0x00}, "a preset dictionary"},
        {"block type 3", zlibHeaderThen(BitWriter().bits(1, 1).bits(3, 2).bytes()),
         "an invalid block type"},
        {"stored length", zlibHeaderThen({0x01, 0x05, 0x00, 0x00, 0x00}),
         "a stored block with a bad length"},
        // Length 3 at distance 1 before any output.
        {"distance too far",
         zlibHeaderThen(BitWriter().bits(1, 1).bits(1, 2).code(1, 7).code(0, 5).bytes()),
         "a distance too far back"},
        // Fixed code: length symbol 286 does not exist.
        {"length symbol 286",
         zlibHeaderThen(BitWriter().bits(1, 1).bits(1, 2).code(0xC6, 8).bytes()),
         "an invalid length code"},
        // Fixed code: a literal, then distance symbol 30 does not exist.
        {"distance symbol 30",
         zlibHeaderThen(
             BitWriter().bits(1, 1).bits(1, 2).code(0x30, 8).code(1, 7).code(30, 5).bytes()),
         "an invalid distance code"},
        // Four one-bit codes cannot all exist.
        {"over-subscribed code",
         zlibHeaderThen(BitWriter().bits(1, 1).bits(2, 2).bits(0, 14).bits(01111, 12).bytes()),
         "an invalid code-length code"},
        // 258 zero lengths through symbol 18: no code for the end of the block.
        {"no end of block",
         zlibHeaderThen(BitWriter()
                            .bits(1, 1)
                            .bits(2, 2)
                            .bits(0, 5)
                            .bits(0, 5)
                            .bits(0, 4)
                            .bits(0, 3)  // symbol 16: no code
                            .bits(0, 3)  // 17: none
                            .bits(1, 3)  // 18: one bit
                            .bits(1, 3)  // 0: one bit
                            .code(1, 1)
                            .bits(127, 7)
                            .code(1, 1)
                            .bits(109, 7)
                            .bytes()),
         "no end-of-block code"},
        {"bad checksum", badChecksum, "a bad checksum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Inflated out = inflateAll(c.stream);
        EXPECT_EQ(out.status, Status::damaged);
        EXPECT_EQ(out.reason, c.reason);
    }
}

TEST(Inflate, TellsWhetherInputFollowsTheStream) {
    const Bytes compressed = zlibCompress(Bytes(500, 'a'));
    for (const bool extra : {false, true}) {
        Bytes input = compressed;
        if (extra) {
            input.push_back(0);
        }
        bool handedOver = false;
        // std::exchange returns the old flag, so the first call hands over the whole input, any
        // extra byte included, and later calls give nothing.
        png::Inflater inflater([&]() -> std::span<const std::uint8_t> {
            return std::exchange(handedOver, true) ? std::span<const std::uint8_t>()
                                                   : std::span<const std::uint8_t>(input);
        });
        // One byte more than the data, so that the read cannot stop at a full buffer and has to go
        // on to the end of the stream.
        Bytes out(501);
        EXPECT_EQ(inflater.read(out), 500u);
        EXPECT_EQ(inflater.status(), Status::finished);
        EXPECT_EQ(inflater.inputFollows(), extra);
    }
}

TEST(Inflate, NoiseAfterAGoodHeaderEndsInAFailure) {
    std::mt19937 random(3);
    // Whether a round ends truncated or damaged depends on the noise, so the checks below accept
    // either.
    for (int round = 0; round < 2000; ++round) {
        Bytes stream{0x78, 0x9C};
        const std::size_t length = 1 + random() % 300;
        for (std::size_t i = 0; i < length; ++i) {
            stream.push_back(static_cast<std::uint8_t>(random()));
        }
        const Inflated out = inflateAll(stream);
        // Random bits could form a whole stream, but its checksum would not match too.
        EXPECT_NE(out.status, Status::finished) << "round " << round;
        EXPECT_NE(out.status, Status::running) << "round " << round;
    }
}

}  // namespace

/*
 * Compresses bytes into a zlib stream in one greedy pass, filtering RGBA rows first.
 * quickCompressRgba turns each row into a filter byte and differences, then quickDeflate looks up
 * earlier positions in a hash table and hands literals and matches to putSymbol and putMatch.
 * Those pick the codes and push them through a BitWriter into the output vector. The writer must
 * be flushed before the checksum is appended, since both go to that same vector.
 */
#include "png/quick_deflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace png {

namespace {

constexpr int kHashBits = 15;
constexpr std::size_t kWindow = 32768;
constexpr std::size_t kLongestMatch = 258;

// Entry i is the shortest length of symbol 257 + i, to which kLengthExtra[i] further bits add. The
// bases must stay ascending for the binary search in putMatch.
constexpr std::array<std::uint16_t, 29> kLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                    15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                    67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra{0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                      4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                      9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Bits into bytes, the first bit the lowest, as deflate packs them.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : m_out(out) {}

    // `bits` must have nothing set above `count`, or it would spoil the bits that follow. Fewer
    // than 8 bits stay behind after each call.
    void put(std::uint32_t bits, int count) {
        m_bits |= std::uint64_t(bits) << m_count;
        m_count += count;
        while (m_count >= 8) {
            m_out.push_back(static_cast<std::uint8_t>(m_bits));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    // A Huffman code goes in from its first (highest) bit.
    void putCode(std::uint32_t code, int length) {
        // Turns the code round because put sends the lowest bit first: 0000001 in 7 bits becomes
        // 1000000.
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) {
            reversed = reversed << 1 | (code >> i & 1);
        }
        put(reversed, length);
    }
    void flush() {
        if (m_count > 0) {
            m_out.push_back(static_cast<std::uint8_t>(m_bits));
        }
        m_bits = 0;
        m_count = 0;
    }

private:
    std::vector<std::uint8_t>& m_out;
    std::uint64_t m_bits = 0;
    int m_count = 0;
};

// Deflate's fixed code of a literal or length symbol (0...287).
void putSymbol(BitWriter& out, int symbol) {
    if (symbol < 144) {
        out.putCode(0x30 + symbol, 8);
    } else if (symbol < 256) {
        out.putCode(0x190 + symbol - 144, 9);
    } else if (symbol < 280) {
        out.putCode(symbol - 256, 7);
    } else {
        out.putCode(0xC0 + symbol - 280, 8);
    }
}

// Needs a length of 3 to 258 and a distance of 1 to 32768. The entry before the first larger base
// is the right one: length 20 gives index 12, symbol 269 and 20 - 19 = 1 in 2 extra bits; distance
// 100 gives code 13 and 100 - 97 = 3 in 5.
void putMatch(BitWriter& out, std::size_t length, std::size_t distance) {
    const int lengthCode = static_cast<int>(
        std::upper_bound(kLengthBase.begin(), kLengthBase.end(), length) - kLengthBase.begin() - 1);
    putSymbol(out, 257 + lengthCode);
    out.put(static_cast<std::uint32_t>(length - kLengthBase[std::size_t(lengthCode)]),
            kLengthExtra[std::size_t(lengthCode)]);
    const int distanceCode =
        static_cast<int>(std::upper_bound(kDistanceBase.begin(), kDistanceBase.end(), distance) -
                         kDistanceBase.begin() - 1);
    out.putCode(static_cast<std::uint32_t>(distanceCode), 5);
    out.put(static_cast<std::uint32_t>(distance - kDistanceBase[std::size_t(distanceCode)]),
            kDistanceExtra[std::size_t(distanceCode)]);
}

// Reads three bytes, so the caller must have that many left. Different triples can share a hash.
std::uint32_t hashOf(const std::uint8_t* p) {
    const std::uint32_t three =
        std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    return (three * 2654435761u) >> (32 - kHashBits);
}

std::uint32_t adler32(std::span<const std::uint8_t> data) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    std::size_t at = 0;
    while (at < data.size()) {
        // 5552 bytes keep b below 2^32 before the modulo.
        const std::size_t end = std::min(data.size(), at + 5552);
        for (; at < end; ++at) {
            a += data[at];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return b << 16 | a;
}

}  // namespace

std::vector<std::uint8_t> quickDeflate(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out{0x78, 0x01};
    out.reserve(data.size() / 4 + 64);
    BitWriter bits(out);
    bits.put(1, 1);  // the last block
    bits.put(1, 2);  // fixed codes
    std::vector<std::int64_t> last(std::size_t(1) << kHashBits, -1);
    const std::size_t size = data.size();
    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint32_t hash = hashOf(data.data() + at);
        const std::int64_t candidate = last[hash];
        last[hash] = static_cast<std::int64_t>(at);
        // Equal hashes do not prove equal bytes, hence the comparison. `candidate` lies before
        // `at`, so the subtraction cannot wrap.
        if (candidate >= 0 && at - std::size_t(candidate) <= kWindow &&
            std::memcmp(data.data() + candidate, data.data() + at, 3) == 0) {
            const std::size_t longest = std::min(kLongestMatch, size - at);
            std::size_t length = 3;
            // The match may run past `at` into bytes it is itself producing: of six equal bytes,
            // the first is a literal and the other five are one match at distance 1.
            while (length < longest && data[std::size_t(candidate) + length] == data[at + length]) {
                ++length;
            }
            putMatch(bits, length, at - std::size_t(candidate));
            // Positions inside the match never enter the table; only its start can be found later.
            at += length;
        } else {
            putSymbol(bits, data[at]);
            ++at;
        }
    }
    for (; at < size; ++at) {
        putSymbol(bits, data[at]);
    }
    putSymbol(bits, 256);
    bits.flush();
    const std::uint32_t checksum = adler32(data);
    // The checksum covers the uncompressed bytes and goes in highest byte first.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(checksum >> shift));
    }
    return out;
}

std::vector<std::uint8_t> quickCompressRgba(std::span<const std::uint8_t> rgba, std::size_t stride,
                                            int width, int height) {
    const std::size_t rowBytes = std::size_t(width) * 4;
    // The last row need not be padded to the stride: 10 x 3 pixels with a stride of 64 need 2 * 64
    // + 40 = 168 bytes.
    if (width <= 0 || height <= 0 || stride < rowBytes ||
        rgba.size() < (std::size_t(height) - 1) * stride + rowBytes) {
        throw std::invalid_argument("quickCompressRgba: the pixels do not fill the picture");
    }
    std::vector<std::uint8_t> filtered((rowBytes + 1) * std::size_t(height));
    std::uint8_t* to = filtered.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba.data() + std::size_t(y) * stride;
        // Compares only the pixel bytes, so padding between rows does not matter.
        if (y > 0 && std::memcmp(row, row - stride, rowBytes) == 0) {
            *to++ = 2;  // up: all zeros
            std::memset(to, 0, rowBytes);
        } else {
            *to++ = 1;  // sub: each byte less the one a pixel before
            // The first pixel has none to its left and goes in unchanged. Later differences wrap
            // modulo 256: 3 after 5 is stored as 254.
            std::memcpy(to, row, 4);
            for (std::size_t i = 4; i < rowBytes; ++i) {
                to[i] = static_cast<std::uint8_t>(row[i] - row[i - 4]);
            }
        }
        to += rowBytes;
    }
    return quickDeflate(filtered);
}

}  // namespace png

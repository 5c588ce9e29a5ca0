/*
 * Decompresses a zlib stream that arrives in pieces, producing as many bytes as a call to read()
 * asks for. read() is a state machine: it goes from the stream header to the start of a block,
 * through stored bytes or Huffman symbols back to the next block start, and after the last block
 * to the checksum. Input passes through a 64-bit buffer that fill() tops up and take() empties
 * from the low end. Output is also kept in a 32 KiB window, from which matches are copied. A
 * failure moves to the done state, which ends the loop.
 */
#include "png/inflate.h"

#include <algorithm>
#include <utility>

namespace png {

namespace {

// Indexed by symbol - 257, with the extra bits added to the base. Symbol 265 has index 8: base 11
// and one extra bit, so length 11 or 12.
constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                           15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                           67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Code 4 has base 5 and one extra bit, so distance 5 or 6. The largest distance is 24577 + 8191 =
// 32768, exactly the window's size.
constexpr std::uint16_t kDistanceBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the lengths of its code-length code.
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

constexpr int kMaxCodeLength = 15;
// Codes up to this length are found by one lookup. A table entry holds the length above 9 bits of
// symbol, which is room enough for symbols up to 287.
constexpr int kFastBits = 9;
constexpr std::uint64_t kWindowMask = 32767;

// Code 110 of length 3 becomes 011.
std::uint32_t reversed(std::uint32_t code, int length) {
    std::uint32_t result = 0;
    for (int i = 0; i < length; ++i) {
        result = (result << 1) | (code & 1);
        code >>= 1;
    }
    return result;
}

// The sums carry over between calls, so adding the output up in parts gives the same result as in
// one go.
void updateAdler(std::span<const std::uint8_t> bytes, std::uint32_t& a, std::uint32_t& b) {
    // 5552 bytes is the most that can be summed before the 32-bit sums could overflow.
    while (!bytes.empty()) {
        const std::size_t n = std::min<std::size_t>(bytes.size(), 5552);
        for (std::size_t i = 0; i < n; ++i) {
            a += bytes[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
        bytes = bytes.subspan(n);
    }
}

}  // namespace

Inflater::Inflater(Source source) : m_source(std::move(source)) {}

void Inflater::fail(Status status, const char* reason) {
    m_status = status;
    m_reason = status == Status::damaged ? reason : "";
    m_state = State::done;
}

// Tops the bit buffer up from the input; false if fewer than `bits` bits remain.
bool Inflater::fill(int bits) {
    // Adding bytes while at most 56 bits are held leaves 57 to 64 bits, unless the input runs out,
    // and keeps a new byte from being shifted out of the buffer.
    while (m_bitCount <= 56) {
        if (m_pieceAt == m_piece.size()) {
            if (m_inputEnded) {
                break;
            }
            m_piece = m_source();
            m_pieceAt = 0;
            if (m_piece.empty()) {
                // Remembered so that the source is not asked again after its empty piece.
                m_inputEnded = true;
                break;
            }
        }
        m_bits |= std::uint64_t{m_piece[m_pieceAt++]} << m_bitCount;
        m_bitCount += 8;
    }
    // Running out of input is an error only if the caller needs more bits than remain, so fill(0)
    // cannot fail.
    if (m_bitCount >= bits) {
        return true;
    }
    fail(Status::truncated, "");
    return false;
}

// Takes `bits` bits (at most 32) that fill() has made sure of.
std::uint32_t Inflater::take(int bits) {
    // The 1 is 64 bits wide so that the mask also works for 32 bits. Taking 0 bits gives 0.
    const auto value = static_cast<std::uint32_t>(m_bits & ((std::uint64_t{1} << bits) - 1));
    m_bits >>= bits;
    m_bitCount -= bits;
    return value;
}

// Builds a canonical code from its code lengths. Like zlib, it takes an incomplete code only for
// literals or distances, and there only a single code of one bit.
bool Inflater::build(Huffman& code, std::span<const std::uint8_t> lengths,
                     bool literalsOrDistances) {
    code.count.fill(0);
    for (const std::uint8_t length : lengths) {
        ++code.count[length];
    }
    // Length 0 marks an unused symbol. Left in, its count would shift the first codes worked out
    // below.
    code.count[0] = 0;
    int longest = 0;
    int left = 1;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        // The number of codes still free at this length. Lengths 1, 2, 2 give 1, then 0: a
        // complete code. Three codes of length 1 give -1: more than there is room for.
        left = (left << 1) - code.count[length];
        if (left < 0) {
            return false;
        }
        if (code.count[length] > 0) {
            longest = length;
        }
    }
    // A set without a single code passes as well, as a block without matches needs no distance
    // code; decode() then fails if it is used.
    if (longest > 0 && left > 0 && (!literalsOrDistances || longest != 1)) {
        return false;
    }

    std::array<std::uint16_t, kMaxCodeLength + 1> offset{};
    // Sorts the symbols by length, then by number: if symbols 0, 1, 2 have lengths 2, 1, 2, the
    // order is 1, 0, 2.
    for (int length = 1; length < kMaxCodeLength; ++length) {
        offset[length + 1] = offset[length] + code.count[length];
    }
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        if (lengths[symbol] != 0) {
            code.symbol[offset[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
        }
    }

    // Deflate sends a code's bits first bit first, so the table is indexed by the reversed code.
    code.fast.fill(0);
    // The first code of each length follows from the shorter ones: with lengths 1, 2, 2 it is 0
    // for length 1 and (0 + 1) << 1 = 2 for length 2, giving the codes 0, 10 and 11.
    std::uint32_t first = 0;
    int index = 0;
    for (int length = 1; length <= kFastBits; ++length) {
        first = (first + code.count[length - 1]) << 1;
        for (int i = 0; i < code.count[length]; ++i, ++index) {
            const auto entry = static_cast<std::uint16_t>(length << 9 | code.symbol[index]);
            // The bits above a short code belong to whatever follows it, so the entry goes into
            // each slot that ends in the code: a 7-bit code fills 4 of the 512 slots.
            for (std::uint32_t at = reversed(first + i, length); at < (1u << kFastBits);
                 at += 1u << length) {
                code.fast[at] = entry;
            }
        }
    }
    return true;
}

// The next symbol of `code`, or -1 once the stream has failed.
int Inflater::decode(const Huffman& code) {
    // Asks for no minimum, since the last codes of a stream may have fewer bits behind them than
    // the lookup uses.
    fill(0);
    const std::uint16_t entry = code.fast[m_bits & ((1u << kFastBits) - 1)];
    if (entry != 0) {
        const int length = entry >> 9;
        // Bits beyond the end of the input read as 0, so an entry can match on bits that were not
        // there.
        if (length > m_bitCount) {
            fail(Status::truncated, "");
            return -1;
        }
        take(length);
        return entry & 511;
    }
    // A longer code: walk the canonical code a bit at a time.
    int value = 0;
    // first is the lowest code of the current length and index the place of its symbol. With
    // lengths 1, 2, 2 and the bits 1, 1: at length 1 the value 1 is not below the count 1, so
    // index becomes 1 and first 2; at length 2 the value is 3, which picks symbol[1 + 3 - 2].
    int first = 0;
    int index = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        if (length > m_bitCount) {
            fail(Status::truncated, "");
            return -1;
        }
        value |= static_cast<int>((m_bits >> (length - 1)) & 1);
        const int count = code.count[length];
        if (value - first < count) {
            take(length);
            return code.symbol[index + value - first];
        }
        index += count;
        first = (first + count) << 1;
        value <<= 1;
    }
    // Reached when the bits match no code, which takes an incomplete or empty set.
    fail(Status::damaged, "an invalid code");
    return -1;
}

bool Inflater::startBlock() {
    // The flag was read with the block that has just ended, so its data is out before the trailer
    // is read.
    if (m_lastBlock) {
        m_state = State::trailer;
        return true;
    }
    if (!fill(3)) {
        return false;
    }
    m_lastBlock = take(1) != 0;
    switch (take(2)) {
        case 0: {
            // Stored data begins at a byte boundary. Input enters the buffer in whole bytes, so
            // the remainder is what is left of the current byte: with 61 bits held, 5 are dropped.
            take(m_bitCount % 8);
            if (!fill(32)) {
                return false;
            }
            const std::uint32_t length = take(16);
            const std::uint32_t complement = take(16);
            if (length != (~complement & 0xFFFF)) {
                fail(Status::damaged, "a stored block with a bad length");
                return false;
            }
            m_storedLeft = length;
            m_state = State::stored;
            return true;
        }
        case 1: {
            // The fixed code. Symbols 286 and 287 and distances 30 and 31 are included because the
            // codes are complete only with them; read() refuses them when they turn up.
            std::array<std::uint8_t, 288> literals{};
            std::fill(literals.begin(), literals.begin() + 144, 8);
            std::fill(literals.begin() + 144, literals.begin() + 256, 9);
            std::fill(literals.begin() + 256, literals.begin() + 280, 7);
            std::fill(literals.begin() + 280, literals.end(), 8);
            std::array<std::uint8_t, 32> distances{};
            distances.fill(5);
            build(m_literals, literals, true);
            build(m_distances, distances, true);
            m_state = State::huffman;
            return true;
        }
        case 2:
            return readDynamicCodes();
        default:
            fail(Status::damaged, "an invalid block type");
            return false;
    }
}

bool Inflater::readDynamicCodes() {
    if (!fill(14)) {
        return false;
    }
    const int literalCount = static_cast<int>(take(5)) + 257;
    const int distanceCount = static_cast<int>(take(5)) + 1;
    const int codeLengthCount = static_cast<int>(take(4)) + 4;
    // These limits also keep the lengths within the array of 286 + 30 below.
    if (literalCount > 286 || distanceCount > 30) {
        fail(Status::damaged, "too many codes");
        return false;
    }
    // Lengths that are not sent stay 0, meaning unused.
    std::array<std::uint8_t, 19> codeLengthLengths{};
    for (int i = 0; i < codeLengthCount; ++i) {
        if (!fill(3)) {
            return false;
        }
        codeLengthLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(take(3));
    }
    Huffman codeLengths;
    if (!build(codeLengths, codeLengthLengths, false)) {
        fail(Status::damaged, "an invalid code-length code");
        return false;
    }

    std::array<std::uint8_t, 286 + 30> lengths{};
    // Literal and distance lengths form one run, so a repeat may cross from the first kind into
    // the second.
    const int total = literalCount + distanceCount;
    int n = 0;
    while (n < total) {
        const int symbol = decode(codeLengths);
        if (symbol < 0) {
            return false;
        }
        if (symbol < 16) {
            lengths[n++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        std::uint8_t value = 0;
        int repeat = 0;
        if (symbol == 16) {
            if (n == 0) {
                fail(Status::damaged, "a repeated code length with none before it");
                return false;
            }
            value = lengths[n - 1];
            if (!fill(2)) {
                return false;
            }
            // 3 to 6 copies of the previous length. The other two symbols give zeros: 3 to 10 for
            // 17, and 11 to 138 for 18.
            repeat = 3 + static_cast<int>(take(2));
        } else if (symbol == 17) {
            if (!fill(3)) {
                return false;
            }
            repeat = 3 + static_cast<int>(take(3));
        } else {
            if (!fill(7)) {
                return false;
            }
            repeat = 11 + static_cast<int>(take(7));
        }
        // Checked before filling, as a repeat near the end could otherwise write past the array.
        if (n + repeat > total) {
            fail(Status::damaged, "too many code lengths");
            return false;
        }
        std::fill_n(lengths.begin() + n, repeat, value);
        n += repeat;
    }
    const std::span<const std::uint8_t> all(lengths.data(), static_cast<std::size_t>(total));
    // Index 256 exists because literalCount is at least 257. Without this symbol the block could
    // not end.
    if (all[256] == 0) {
        fail(Status::damaged, "no end-of-block code");
        return false;
    }
    if (!build(m_literals, all.first(literalCount), true)) {
        fail(Status::damaged, "an invalid literal/length code");
        return false;
    }
    if (!build(m_distances, all.subspan(literalCount), true)) {
        fail(Status::damaged, "an invalid distance code");
        return false;
    }
    m_state = State::huffman;
    return true;
}

bool Inflater::readTrailer() {
    take(m_bitCount % 8);
    if (!fill(32)) {
        return false;
    }
    // The checksum is stored with its high byte first, unlike the other numbers here, so it is put
    // together byte by byte.
    std::uint32_t expected = 0;
    for (int i = 0; i < 4; ++i) {
        expected = expected << 8 | take(8);
    }
    if (expected != (m_adlerB << 16 | m_adlerA)) {
        fail(Status::damaged, "a bad checksum");
        return false;
    }
    m_status = Status::finished;
    m_state = State::done;
    return true;
}

// Returns fewer bytes than asked for only once the stream has finished or failed. It stops as soon
// as `out` is full, so the end of the stream may go unnoticed until a later call asks for more.
std::size_t Inflater::read(std::span<std::uint8_t> out) {
    std::size_t n = 0;
    std::size_t summed = 0;
    const auto emit = [&](std::uint8_t byte) {
        out[n++] = byte;
        m_window[m_written & kWindowMask] = byte;
        ++m_written;
    };
    while (n < out.size() && m_state != State::done) {
        // A match that did not fit into the last call's output is finished before more symbols are
        // decoded.
        if (m_copyLeft > 0) {
            const auto count =
                static_cast<std::uint32_t>(std::min<std::size_t>(m_copyLeft, out.size() - n));
            // Copied byte by byte because a match may overlap its own output: distance 1 and
            // length 5 repeat the last byte five times.
            for (std::uint32_t i = 0; i < count; ++i) {
                emit(m_window[(m_written - m_copyDistance) & kWindowMask]);
            }
            m_copyLeft -= count;
            continue;
        }
        switch (m_state) {
            case State::header: {
                if (!fill(16)) {
                    break;
                }
                const std::uint32_t method = take(8);
                const std::uint32_t flags = take(8);
                // The high four bits give the window size as a power of two less 8, so 7 means 32
                // KiB, the most the window here can serve.
                if ((method & 15) != 8 || (method >> 4) > 7) {
                    fail(Status::damaged, "not a deflate stream");
                } else if ((method << 8 | flags) % 31 != 0) {
                    // The two bytes, read as one big-endian number, must divide by 31: 0x789C is
                    // 30876 = 31 * 996.
                    fail(Status::damaged, "a damaged stream header");
                } else if (flags & 0x20) {
                    fail(Status::damaged, "a preset dictionary");
                } else {
                    m_state = State::blockStart;
                }
                break;
            }
            case State::blockStart:
                startBlock();
                break;
            case State::stored:
                if (m_storedLeft == 0) {
                    m_state = State::blockStart;
                } else if (fill(8)) {
                    emit(static_cast<std::uint8_t>(take(8)));
                    --m_storedLeft;
                }
                break;
            case State::huffman: {
                const int symbol = decode(m_literals);
                if (symbol < 0) {
                    break;
                }
                if (symbol < 256) {
                    emit(static_cast<std::uint8_t>(symbol));
                    break;
                }
                if (symbol == 256) {
                    m_state = State::blockStart;
                    break;
                }
                const int lengthCode = symbol - 257;
                if (lengthCode >= 29) {
                    fail(Status::damaged, "an invalid length code");
                    break;
                }
                // decode() guarantees no bits beyond its own code, so the extra bits need a fill
                // of their own.
                if (!fill(kLengthExtra[lengthCode])) {
                    break;
                }
                const std::uint32_t length =
                    kLengthBase[lengthCode] + take(kLengthExtra[lengthCode]);
                const int distanceCode = decode(m_distances);
                if (distanceCode < 0) {
                    break;
                }
                if (distanceCode >= 30) {
                    fail(Status::damaged, "an invalid distance code");
                    break;
                }
                if (!fill(kDistanceExtra[distanceCode])) {
                    break;
                }
                const std::uint32_t distance =
                    kDistanceBase[distanceCode] + take(kDistanceExtra[distanceCode]);
                // m_written counts the output since the stream began, so this refuses matches that
                // start before its first byte.
                if (distance > m_written) {
                    fail(Status::damaged, "a distance too far back");
                    break;
                }
                // Only noted here; the next turn of the loop copies, or the next call if `out` is
                // full.
                m_copyLeft = length;
                m_copyDistance = distance;
                break;
            }
            case State::trailer:
                // The output of this call has to be in the sums before readTrailer() compares
                // them; `summed` keeps it from being added again below.
                updateAdler(out.subspan(summed, n - summed), m_adlerA, m_adlerB);
                summed = n;
                readTrailer();
                break;
            case State::done:
                break;
        }
    }
    updateAdler(out.subspan(summed, n - summed), m_adlerA, m_adlerB);
    return n;
}

bool Inflater::inputFollows() {
    // fill() reads ahead, so bytes after the checksum may already be in the bit buffer.
    if (m_bitCount >= 8 || m_pieceAt < m_piece.size()) {
        return true;
    }
    while (!m_inputEnded) {
        m_piece = m_source();
        m_pieceAt = 0;
        if (m_piece.empty()) {
            m_inputEnded = true;
        } else {
            return true;
        }
    }
    return false;
}

}  // namespace png

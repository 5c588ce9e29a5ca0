#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace png {

// Decompresses a zlib stream (a deflate stream between a two-byte header and an Adler-32
// checksum) a little at a time and in fixed memory: besides its own small state it keeps only the
// last 32 KiB of output, as far as deflate's back-references may reach.
class Inflater {
public:
    enum class Status {
        running,    // more output may follow
        finished,   // the stream ended and its checksum matched
        truncated,  // the input ended before the stream did
        damaged,    // the stream breaks the format or its checksum does not match
    };

    // Gives the next piece of compressed input; an empty span means the input has ended.
    using Source = std::function<std::span<const std::uint8_t>()>;

    explicit Inflater(Source source);

    // Fills `out` with the next decompressed bytes and returns how many it wrote: fewer than
    // out.size() only once the stream has finished or failed (see status()).
    std::size_t read(std::span<std::uint8_t> out);

    Status status() const { return m_status; }

    // What is wrong with a damaged stream, in a few words; empty otherwise.
    const char* reason() const { return m_reason; }

    // After the stream finished: whether any input follows its end (it pulls the rest).
    bool inputFollows();

private:
    // A canonical Huffman code.
    struct Huffman {
        std::array<std::uint16_t, 16> count;    // codes of each length
        std::array<std::uint16_t, 288> symbol;  // symbols in canonical code order
        // Codes of up to 9 bits, indexed by the next 9 input bits: length << 9 | symbol, or 0
        // where the code is longer (or missing).
        std::array<std::uint16_t, 512> fast;
    };

    enum class State { header, blockStart, stored, huffman, trailer, done };

    static bool build(Huffman& code, std::span<const std::uint8_t> lengths,
                      bool literalsOrDistances);
    bool fill(int bits);
    std::uint32_t take(int bits);
    int decode(const Huffman& code);
    bool startBlock();
    bool readDynamicCodes();
    bool readTrailer();
    void fail(Status status, const char* reason);

    Source m_source;
    std::span<const std::uint8_t> m_piece;
    std::size_t m_pieceAt = 0;
    bool m_inputEnded = false;
    std::uint64_t m_bits = 0;
    int m_bitCount = 0;

    Status m_status = Status::running;
    const char* m_reason = "";
    State m_state = State::header;
    bool m_lastBlock = false;
    std::uint32_t m_storedLeft = 0;
    std::uint32_t m_copyLeft = 0;
    std::uint32_t m_copyDistance = 0;
    Huffman m_literals{};
    Huffman m_distances{};

    std::array<std::uint8_t, 32768> m_window{};
    std::uint64_t m_written = 0;
    std::uint32_t m_adlerA = 1;
    std::uint32_t m_adlerB = 0;
};

}  // namespace png

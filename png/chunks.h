#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace png {

// The eight bytes that open every PNG file.
inline constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1A, '\n'};

// A four-byte number as PNG stores it, most significant byte first.
inline std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Why `file` does not open as a PNG file, in plain English; empty when it does.
std::string signatureError(std::span<const std::uint8_t> file);

struct Chunk {
    std::string_view type;
    std::span<const std::uint8_t> data;
    bool intact = true;  // the checksum matches
};

// A chunk whose name starts with a capital letter is critical: the picture cannot be read
// without it.
bool isCritical(std::string_view type);

// Walks the chunks of a PNG file, after its signature. A chunk that runs past the end of the
// file or has an impossible length or name, and a critical chunk with a bad checksum, end the
// walk; an ancillary chunk with a bad checksum is handed out marked as not intact.
class ChunkReader {
public:
    explicit ChunkReader(std::span<const std::uint8_t> file) : m_file(file) {}

    // The next chunk, or nothing once the walk has ended on a fault (see error()).
    std::optional<Chunk> next();
    // What ended the walk, in plain English; empty while it goes on.
    const std::string& error() const { return m_error; }

private:
    std::span<const std::uint8_t> m_file;
    std::size_t m_at = kSignature.size();
    std::string m_error;
};

}  // namespace png

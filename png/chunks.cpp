/*
 * Checks a PNG file's signature and walks its chunks without copying their contents. Each call of
 * ChunkReader::next() checks one chunk at m_at and then steps past it; the first fault is kept in
 * m_error and makes later calls return nothing. The returned chunks point into the file's bytes,
 * which must outlive them.
 */
#include "png/chunks.h"

#include <algorithm>

#include "png/crc32.h"

namespace png {

namespace {

constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

bool isLetter(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string signatureError(std::span<const std::uint8_t> file) {
    if (file.empty()) {
        return "the file is empty";
    }
    const std::span<const std::uint8_t> head = file.first(std::min(file.size(), kSignature.size()));
    // A short file that matches so far passes this test and is reported as cut short instead.
    if (!std::equal(head.begin(), head.end(), kSignature.begin())) {
        return "not a PNG file";
    }
    if (file.size() < kSignature.size()) {
        return "the file is cut short";
    }
    return {};
}

bool isCritical(std::string_view type) {
    return !type.empty() && (type[0] & 0x20) == 0;
}

std::optional<Chunk> ChunkReader::next() {
    if (!m_error.empty()) {
        return std::nullopt;
    }
    // Length, name and checksum take 12 bytes even without data. A call after the last chunk also
    // ends here, so callers should stop at IEND.
    if (m_file.size() < m_at || m_file.size() - m_at < 12) {
        m_error = "the file is cut short";
        return std::nullopt;
    }
    const std::uint8_t* start = m_file.data() + m_at;
    const std::uint32_t length = bigEndian32(start);
    if (length > kMaxChunkLength) {
        m_error = "the file is damaged (a chunk length out of range)";
        return std::nullopt;
    }
    if (!std::all_of(start + 4, start + 8, isLetter)) {
        m_error = "the file is damaged (a chunk with an invalid name)";
        return std::nullopt;
    }
    // Subtracting from what is left, already known to be at least 12, avoids a sum that could
    // overflow.
    if (m_file.size() - m_at - 12 < length) {
        m_error = "the file is cut short";
        return std::nullopt;
    }
    Chunk chunk;
    chunk.type = std::string_view(reinterpret_cast<const char*>(start + 4), 4);
    chunk.data = m_file.subspan(m_at + 8, length);
    chunk.intact = crc32(m_file.subspan(m_at + 4, length + 4)) == bigEndian32(start + 8 + length);
    if (isCritical(chunk.type) && !chunk.intact) {
        m_error = "a damaged chunk (bad checksum) in " + std::string(chunk.type);
        return std::nullopt;
    }
    m_at += 12 + std::size_t{length};
    return chunk;
}

}  // namespace png

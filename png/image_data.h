#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "png/chunks.h"
#include "png/inflate.h"

namespace png {

// The image data of a PNG file, decompressed: the IDAT chunks from the first one on, inflated as
// one stream. The first chunk of another kind ends the data and is kept for the walk that
// follows; a broken chunk ends it too.
class ImageData {
public:
    // Continues the file's chunk walk (and notes why it stopped, if it did).
    using NextChunk = std::function<std::optional<Chunk>()>;

    ImageData(std::span<const std::uint8_t> first, NextChunk nextChunk);
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    // Fills `out` with the next bytes; false when the data ends before it is full.
    bool read(std::span<std::uint8_t> out);
    // Why the data ended before a read was full, for a `picture` ("40 x 60 picture").
    std::string shortfall(const std::string& picture) const;
    // Once every row is read: why the data did not end right there, or empty when it did.
    std::string ending(const std::string& picture);
    // The chunk that ended the image data, if a chunk did.
    std::optional<Chunk> takeChunkAfter() { return std::exchange(m_after, std::nullopt); }

private:
    std::span<const std::uint8_t> nextPiece();

    std::span<const std::uint8_t> m_first;
    NextChunk m_nextChunk;
    bool m_ended = false;
    std::optional<Chunk> m_after;
    Inflater m_inflater;
};

}  // namespace png

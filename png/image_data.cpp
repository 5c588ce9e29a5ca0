/*
 * Feeds the data of consecutive IDAT chunks to the inflater, which asks for the next piece when it
 * runs out of input. The caller reads its rows with read(), then asks shortfall() after a failed
 * read or ending() after the last row.
 */
#include "png/image_data.h"

#include <utility>

namespace png {

ImageData::ImageData(std::span<const std::uint8_t> first, NextChunk nextChunk)
    : m_first(first),
      m_nextChunk(std::move(nextChunk)),
      m_inflater([this] { return nextPiece(); }) {}

bool ImageData::read(std::span<std::uint8_t> out) {
    return m_inflater.read(out) == out.size();
}

std::string ImageData::shortfall(const std::string& picture) const {
    switch (m_inflater.status()) {
        case Inflater::Status::truncated:
            return "the compressed image data is cut short";
        case Inflater::Status::damaged:
            return "the compressed image data is damaged (" + std::string(m_inflater.reason()) +
                   ")";
        default:
            return "there is too little image data for a " + picture;
    }
}

std::string ImageData::ending(const std::string& picture) {
    std::uint8_t extra = 0;
    // Asking for one byte more drives the inflater past the end of the last block to the checksum,
    // which reading just the rows may leave unread.
    if (m_inflater.read({&extra, 1}) != 0 ||
        (m_inflater.status() == Inflater::Status::finished && m_inflater.inputFollows())) {
        return "there is more image data than a " + picture + " holds";
    }
    return m_inflater.status() == Inflater::Status::finished ? std::string() : shortfall(picture);
}

// One IDAT chunk's data at a time; empty at the first other chunk or at a broken one.
std::span<const std::uint8_t> ImageData::nextPiece() {
    if (!m_first.empty()) {
        return std::exchange(m_first, {});
    }
    while (!m_ended) {
        std::optional<Chunk> chunk = m_nextChunk();
        if (!chunk || chunk->type != "IDAT") {
            m_ended = true;
            m_after = chunk;
        } else if (!chunk->data.empty()) {
            // Empty IDAT chunks are passed over, since an empty piece tells the inflater that its
            // input has ended.
            return chunk->data;
        }
    }
    return {};
}

}  // namespace png

#include "document/png_writer.h"

#include <new>
#include <stdexcept>

#include "png/crc32.h"

// File-local stb_image_write, so this library links beside the renderer's own copy; its chunk
// checksums come from our CRC-32 rather than from a second table of its own.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBIW_CRC32(buffer, length) png::crc32({(buffer), std::size_t(length)})
#include <stb/stb_image_write.h>

namespace document {

namespace {

void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The chunk's bytes: length, type, data, then the checksum of type and data.
std::vector<std::uint8_t> chunkBytes(std::array<char, 4> type, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out;
    out.reserve(12 + data.size());
    appendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    appendBigEndian32(out, png::crc32({out.data() + 4, out.size() - 4}));
    return out;
}

}  // namespace

std::vector<std::uint8_t> writePng(std::span<const std::uint8_t> rgba, int width, int height,
                                   std::array<char, 4> extraType,
                                   std::span<const std::uint8_t> extraData) {
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * height * 4) {
        throw std::invalid_argument("writePng: the pixels do not fill the picture");
    }
    std::vector<std::uint8_t> png;
    const auto append = [](void* context, void* data, int size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(context)->insert(
            static_cast<std::vector<std::uint8_t>*>(context)->end(), bytes, bytes + size);
    };
    if (stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) == 0) {
        throw std::bad_alloc();
    }
    // stb_image_write ends the file with an empty IEND chunk: 12 bytes.
    const std::vector<std::uint8_t> extra = chunkBytes(extraType, extraData);
    png.insert(png.end() - 12, extra.begin(), extra.end());
    return png;
}

}  // namespace document

#include "png/writer.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

#include "png/chunks.h"
#include "png/crc32.h"

// The program's only stb_image_write; its chunk checksums come from our CRC-32 rather than from a
// second table of its own.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBIW_CRC32(buffer, length) png::crc32({(buffer), std::size_t(length)})
#include <stb/stb_image_write.h>

namespace png {

namespace {

// stb_image_write ends the file with this: an empty IEND chunk.
constexpr std::size_t kEndLength = 12;

void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

void appendChunk(std::vector<std::uint8_t>& out, const ExtraChunk& chunk) {
    const std::size_t start = out.size();
    appendBigEndian32(out, static_cast<std::uint32_t>(chunk.data.size()));
    out.insert(out.end(), chunk.type.begin(), chunk.type.end());
    out.insert(out.end(), chunk.data.begin(), chunk.data.end());
    appendBigEndian32(out, crc32({out.data() + start + 4, out.size() - start - 4}));
}

std::vector<std::uint8_t> compressRgba(std::span<const std::uint8_t> rgba, std::size_t stride,
                                       int width, int height) {
    const std::size_t rowBytes = std::size_t(width) * 4;
    if (width <= 0 || height <= 0 || stride < rowBytes || stride > INT_MAX ||
        (rowBytes + 1) * std::size_t(height) > INT_MAX ||
        rgba.size() < (std::size_t(height) - 1) * stride + rowBytes) {
        throw std::invalid_argument("compressRgba: the pixels do not fill the picture");
    }
    // stb_image_write filters and compresses only on the way to a whole file: take its image
    // data out of the one it makes (signature, IHDR, one IDAT, IEND).
    int length = 0;
    const std::unique_ptr<unsigned char, decltype(&std::free)> file(
        stbi_write_png_to_mem(rgba.data(), static_cast<int>(stride), width, height, 4, &length),
        &std::free);
    if (!file) {
        throw std::bad_alloc();
    }
    constexpr std::size_t kDataAt = 8 + 25 + 8;
    const std::size_t dataLength = bigEndian32(file.get() + kDataAt - 8);
    return std::vector<std::uint8_t>(file.get() + kDataAt, file.get() + kDataAt + dataLength);
}

std::vector<std::uint8_t> encodeRgba(std::span<const std::uint8_t> rgba, int width, int height,
                                     std::span<const ExtraChunk> extra) {
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        throw std::invalid_argument("encodeRgba: the pixels do not fill the picture");
    }
    std::vector<std::uint8_t> png;
    // stb_image_write fails only when it cannot allocate.
    if (stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) == 0) {
        throw std::bad_alloc();
    }
    const std::vector<std::uint8_t> end(png.end() - kEndLength, png.end());
    png.resize(png.size() - kEndLength);
    for (const ExtraChunk& chunk : extra) {
        appendChunk(png, chunk);
    }
    png.insert(png.end(), end.begin(), end.end());
    return png;
}

std::vector<std::uint8_t> compressZlib(std::span<const std::uint8_t> data) {
    // stb_image_write compresses from a non-const buffer it never writes to.
    int length = 0;
    unsigned char* compressed =
        stbi_zlib_compress(const_cast<unsigned char*>(data.data()), static_cast<int>(data.size()),
                           &length, stbi_write_png_compression_level);
    if (compressed == nullptr) {
        throw std::bad_alloc();
    }
    std::vector<std::uint8_t> out(compressed, compressed + length);
    STBIW_FREE(compressed);
    return out;
}

}  // namespace png

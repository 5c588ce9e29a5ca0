#include "png/image.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "png/chunks.h"
#include "png/filter.h"
#include "png/header.h"
#include "png/image_data.h"

namespace png {

namespace {

class ImageDecoder {
public:
    explicit ImageDecoder(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    Image decode();

private:
    bool decodeFile();
    std::optional<Chunk> nextChunk();
    bool readHeader(const Chunk& chunk);
    bool readBeforeImage(const Chunk& chunk);
    bool readRows(const Chunk& first);
    bool expandRow(const std::uint8_t* row, std::uint8_t* out) const;
    std::string sizeText() const;
    bool fail(std::string reason);

    std::span<const std::uint8_t> m_bytes;
    ChunkReader m_chunks{m_bytes};
    Image m_image;
    Header m_header;
    Colours m_colours;
    // The chunk that ended the image data.
    std::optional<Chunk> m_afterImage;
};

bool ImageDecoder::fail(std::string reason) {
    if (m_image.error.empty()) {
        m_image.error = std::move(reason);
    }
    return false;
}

std::string ImageDecoder::sizeText() const {
    return std::to_string(m_image.width) + " x " + std::to_string(m_image.height) + " picture";
}

std::optional<Chunk> ImageDecoder::nextChunk() {
    std::optional<Chunk> chunk = m_chunks.next();
    if (!chunk) {
        fail(m_chunks.error());
    }
    return chunk;
}

Image ImageDecoder::decode() {
    if (!decodeFile()) {
        m_image.width = 0;
        m_image.height = 0;
        m_image.rgba.clear();
    }
    return std::move(m_image);
}

// Reads the file in order, stopping at the first fault: the signature, the header, the chunks
// before the image data, the image data row by row, and the chunks after it up to IEND.
bool ImageDecoder::decodeFile() {
    if (std::string reason = signatureError(m_bytes); !reason.empty()) {
        return fail(std::move(reason));
    }
    std::optional<Chunk> chunk = nextChunk();
    if (!chunk || !readHeader(*chunk)) {
        return false;
    }
    while ((chunk = nextChunk()) && chunk->type != "IDAT") {
        if (chunk->type == "IEND") {
            return fail("the file holds no image data");
        }
        if (!readBeforeImage(*chunk)) {
            return false;
        }
    }
    if (!chunk) {
        return false;
    }
    if (m_header.colourType == kPalette && m_colours.paletteSize == 0) {
        return fail("the palette (PLTE) is missing");
    }
    if (!readRows(*chunk)) {
        return false;
    }
    for (chunk = std::exchange(m_afterImage, std::nullopt); chunk; chunk = nextChunk()) {
        if (chunk->type == "IEND") {
            return true;
        }
        if (chunk->type == "IDAT") {
            return fail("the image data is split by other chunks");
        }
        if (isCritical(chunk->type)) {
            return fail("the file has a critical chunk (" + std::string(chunk->type) +
                        ") after the image data");
        }
    }
    return false;
}

// The header, then what this decoder takes of what the format allows.
bool ImageDecoder::readHeader(const Chunk& chunk) {
    if (std::string reason = png::readHeader(chunk, m_header); !reason.empty()) {
        return fail(std::move(reason));
    }
    const std::uint32_t width = m_header.width;
    const std::uint32_t height = m_header.height;
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
        return fail("the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels; a picture is 1 to " + std::to_string(kMaxImageSide) +
                    " pixels wide and high");
    }
    if (m_header.depth != 8) {
        return fail("the picture has " + std::to_string(m_header.depth) +
                    "-bit samples; only 8-bit pictures are read");
    }
    if (m_header.interlaced) {
        return fail("the picture is interlaced; only pictures that are not are read");
    }
    m_image.width = static_cast<int>(width);
    m_image.height = static_cast<int>(height);
    return true;
}

// A chunk before the image data. The palette and the transparency are read; a tRNS that does
// not fit the picture and unknown ancillary chunks are passed over.
bool ImageDecoder::readBeforeImage(const Chunk& chunk) {
    if (chunk.type == "IHDR") {
        return fail("the file has a second picture header (IHDR)");
    }
    if (chunk.type == "PLTE") {
        std::string reason = readPalette(chunk, m_colours);
        return reason.empty() || fail(std::move(reason));
    }
    if (isCritical(chunk.type)) {
        return fail("the file needs a kind of chunk this program cannot read (" +
                    std::string(chunk.type) + ")");
    }
    if (chunk.type == "tRNS" && chunk.intact) {
        readTransparency(chunk, m_header.colourType, m_colours);
    }
    return true;
}

bool ImageDecoder::readRows(const Chunk& first) {
    ImageData data(first.data, [this] { return nextChunk(); });
    const std::size_t width = std::size_t(m_image.width);
    const std::size_t channels = std::size_t(m_header.channels);
    const std::size_t rowLength = width * channels;
    // A row is its filter type byte, then its samples.
    std::vector<std::uint8_t> row(rowLength + 1);
    std::vector<std::uint8_t> prior(rowLength + 1);
    m_image.rgba.resize(width * std::size_t(m_image.height) * 4);
    for (std::size_t y = 0; y < std::size_t(m_image.height); ++y) {
        if (!data.read(row)) {
            return fail(data.shortfall(sizeText()));
        }
        if (row[0] > 4) {
            return fail("the image data is damaged (an unknown row filter)");
        }
        unfilter(row.data() + 1, prior.data() + 1, rowLength, channels, row[0]);
        if (!expandRow(row.data() + 1, m_image.rgba.data() + y * width * 4)) {
            return fail("a pixel uses a colour missing from the palette");
        }
        std::swap(row, prior);
    }
    const std::string ending = data.ending(sizeText());
    m_afterImage = data.takeChunkAfter();
    return ending.empty() || fail(ending);
}

// One row of samples as RGBA; false if a palette index has no colour.
bool ImageDecoder::expandRow(const std::uint8_t* row, std::uint8_t* out) const {
    const auto& key = m_colours.transparentKey;
    for (int x = 0; x < m_image.width; ++x, row += m_header.channels, out += 4) {
        std::array<std::uint8_t, 4> pixel{};
        switch (m_header.colourType) {
            case kGrey:
                pixel = {row[0], row[0], row[0], 255};
                break;
            case kRgb:
                pixel = {row[0], row[1], row[2], 255};
                break;
            case kPalette:
                if (row[0] >= m_colours.paletteSize) {
                    return false;
                }
                pixel = m_colours.palette[row[0]];
                break;
            case kGreyAlpha:
                pixel = {row[0], row[0], row[0], row[1]};
                break;
            default:
                pixel = {row[0], row[1], row[2], row[3]};
                break;
        }
        if (key && (*key)[0] == pixel[0] && (*key)[1] == pixel[1] && (*key)[2] == pixel[2]) {
            pixel[3] = 0;
        }
        std::copy(pixel.begin(), pixel.end(), out);
    }
    return true;
}

}  // namespace

Image decodeImage(std::span<const std::uint8_t> bytes) {
    return ImageDecoder(bytes).decode();
}

}  // namespace png

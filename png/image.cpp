#include "png/image.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "png/chunks.h"
#include "png/filter.h"
#include "png/image_data.h"

namespace png {

namespace {

constexpr int kGrey = 0;
constexpr int kRgb = 2;
constexpr int kPalette = 3;
constexpr int kGreyAlpha = 4;
// Samples per pixel of each colour type; 0 where there is no such type.
constexpr std::array<int, 7> kChannels{1, 0, 3, 1, 2, 0, 4};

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
    int m_colourType = 0;
    int m_channels = 0;
    std::array<std::array<std::uint8_t, 4>, 256> m_palette{};
    int m_paletteSize = 0;
    // The one colour of a grey or RGB picture that stands for transparent.
    std::optional<std::array<std::uint8_t, 3>> m_transparentKey;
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
    if (m_colourType == kPalette && m_paletteSize == 0) {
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

bool ImageDecoder::readHeader(const Chunk& chunk) {
    if (chunk.type != "IHDR") {
        return fail("the picture header (IHDR) is missing");
    }
    if (chunk.data.size() != 13) {
        return fail("the picture header (IHDR) has the wrong length");
    }
    const std::uint8_t* d = chunk.data.data();
    const std::uint32_t width = bigEndian32(d);
    const std::uint32_t height = bigEndian32(d + 4);
    const int depth = d[8];
    m_colourType = d[9];
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
        return fail("the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels; a picture is 1 to " + std::to_string(kMaxImageSide) +
                    " pixels wide and high");
    }
    if (m_colourType >= 7 || kChannels[m_colourType] == 0) {
        return fail("the picture header (IHDR) gives an unknown colour type (" +
                    std::to_string(m_colourType) + ")");
    }
    if (depth != 8) {
        return fail("the picture has " + std::to_string(depth) +
                    "-bit samples; only 8-bit pictures are read");
    }
    if (d[10] != 0 || d[11] != 0) {
        return fail("the picture header (IHDR) gives an unknown compression or filter method");
    }
    if (d[12] != 0) {
        return fail("the picture is interlaced; only pictures that are not are read");
    }
    m_image.width = static_cast<int>(width);
    m_image.height = static_cast<int>(height);
    m_channels = kChannels[m_colourType];
    return true;
}

// A chunk before the image data. The palette and the transparency are read; a palette of a
// picture that is not a palette picture, a tRNS that does not fit the picture and unknown
// ancillary chunks are passed over.
bool ImageDecoder::readBeforeImage(const Chunk& chunk) {
    const std::span<const std::uint8_t> d = chunk.data;
    if (chunk.type == "IHDR") {
        return fail("the file has a second picture header (IHDR)");
    }
    if (chunk.type == "PLTE") {
        if (m_paletteSize > 0) {
            return fail("the file has a second palette (PLTE)");
        }
        if (d.empty() || d.size() % 3 != 0 || d.size() > 768) {
            return fail("the palette (PLTE) has the wrong length");  // 1 to 256 colours
        }
        if (m_colourType == kPalette) {
            m_paletteSize = static_cast<int>(d.size() / 3);
            for (std::size_t i = 0; i < std::size_t(m_paletteSize); ++i) {
                m_palette[i] = {d[3 * i], d[3 * i + 1], d[3 * i + 2], 255};
            }
        }
        return true;
    }
    if (isCritical(chunk.type)) {
        return fail("the file needs a kind of chunk this program cannot read (" +
                    std::string(chunk.type) + ")");
    }
    if (chunk.type != "tRNS" || !chunk.intact) {
        return true;
    }
    // Samples of 8 bits: a colour key's value is in the low byte of each 16-bit field.
    if (m_colourType == kPalette && m_paletteSize > 0 && d.size() <= std::size_t(m_paletteSize)) {
        for (std::size_t i = 0; i < d.size(); ++i) {
            m_palette[i][3] = d[i];
        }
    } else if (m_colourType == kGrey && d.size() == 2) {
        m_transparentKey = std::array<std::uint8_t, 3>{d[1], d[1], d[1]};
    } else if (m_colourType == kRgb && d.size() == 6) {
        m_transparentKey = std::array<std::uint8_t, 3>{d[1], d[3], d[5]};
    }
    return true;
}

bool ImageDecoder::readRows(const Chunk& first) {
    ImageData data(first.data, [this] { return nextChunk(); });
    const std::size_t width = std::size_t(m_image.width);
    const std::size_t rowLength = width * std::size_t(m_channels);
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
        unfilter(row.data() + 1, prior.data() + 1, rowLength, std::size_t(m_channels), row[0]);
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
    for (int x = 0; x < m_image.width; ++x, row += m_channels, out += 4) {
        std::array<std::uint8_t, 4> pixel{};
        switch (m_colourType) {
            case kGrey:
                pixel = {row[0], row[0], row[0], 255};
                break;
            case kRgb:
                pixel = {row[0], row[1], row[2], 255};
                break;
            case kPalette:
                if (row[0] >= m_paletteSize) {
                    return false;
                }
                pixel = m_palette[row[0]];
                break;
            case kGreyAlpha:
                pixel = {row[0], row[0], row[0], row[1]};
                break;
            default:
                pixel = {row[0], row[1], row[2], row[3]};
                break;
        }
        if (m_transparentKey && (*m_transparentKey)[0] == pixel[0] &&
            (*m_transparentKey)[1] == pixel[1] && (*m_transparentKey)[2] == pixel[2]) {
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

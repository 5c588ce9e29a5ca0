/*
 * Decodes a PNG held in memory into one RGBA pixel for each document cell, picking up the
 * exact-colour chunk on the way. A PngReader makes a single pass over the chunks: the header fixes
 * the scale and sample layout, palette and transparency fill m_colours, then the image data is
 * unfiltered row by row and only cell centres are kept. Each stage relies on members set by the
 * one before, so the order is fixed. A failing step records its reason in the picture and returns
 * false up the chain, so the caller gets a Picture either way and must look at its error.
 */
#include "document/png_reader.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "document/document.h"
#include "png/chunks.h"
#include "png/filter.h"
#include "png/header.h"
#include "png/image_data.h"

namespace document {

namespace {

using Pixel = std::array<std::uint8_t, 4>;

// A pass of Adam7 interlacing, or the whole picture: the pixels at (x0 + i * dx, y0 + j * dy).
struct Pass {
    int x0, y0, dx, dy;
};
constexpr Pass kWholePicture{0, 0, 1, 1};
// In stream order, since the passes follow one another in the image data. Together they cover each
// pixel of an 8 x 8 block once: 1 + 1 + 2 + 4 + 8 + 16 + 32 = 64.
constexpr std::array<Pass, 7> kAdam7{{{0, 0, 8, 8},
                                      {4, 0, 8, 8},
                                      {0, 4, 4, 8},
                                      {2, 0, 4, 4},
                                      {0, 2, 2, 4},
                                      {1, 0, 2, 2},
                                      {0, 1, 1, 2}}};

class PngReader {
public:
    explicit PngReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    Picture read();

private:
    bool readFile();
    std::optional<png::Chunk> nextChunk();
    bool readHeader(const png::Chunk& chunk);
    bool readOther(const png::Chunk& chunk, bool beforeImage);
    bool readImage(const png::Chunk& first);
    bool readPass(png::ImageData& data, const Pass& pass);
    void sampleRow(const std::uint8_t* row, const Pass& pass, int y);
    std::uint32_t sample(const std::uint8_t* row, int index) const;
    std::uint8_t toByte(std::uint32_t sample) const;
    Pixel pixelAt(const std::uint8_t* row, int i);
    bool fail(std::string reason);
    std::string sizeText() const;

    std::span<const std::uint8_t> m_bytes;
    // Initialised from m_bytes, which therefore has to be declared before it.
    png::ChunkReader m_chunks{m_bytes};
    Picture m_picture;

    png::Header m_header;
    int m_width = 0;
    int m_height = 0;
    int m_scale = 0;

    png::Colours m_colours;
    // Set by pixelAt, whose return value is a pixel and cannot report a failure; readPass checks
    // it after each sampled row.
    bool m_indexMissing = false;

    // The chunk that ended the image data.
    std::optional<png::Chunk> m_afterImage;
    // Both buffers hold the filter byte and then the widest possible row; readPass swaps them
    // after each row.
    std::vector<std::uint8_t> m_previousRow;
    std::vector<std::uint8_t> m_row;
};

// Keeps the first reason only: a chunk error met while more image data is being fetched is not
// replaced by the shortfall that readPass reports afterwards. The constant false lets callers
// write "return fail(...)".
bool PngReader::fail(std::string reason) {
    if (m_picture.error.empty()) {
        m_picture.error = std::move(reason);
    }
    return false;
}

std::string PngReader::sizeText() const {
    return std::to_string(m_width) + " x " + std::to_string(m_height) + " picture";
}

// An empty result means that the reason is already recorded, so callers just stop.
std::optional<png::Chunk> PngReader::nextChunk() {
    std::optional<png::Chunk> chunk = m_chunks.next();
    if (!chunk) {
        fail(m_chunks.error());
    }
    return chunk;
}

// Moves the picture out, so a reader serves for one call. The result of readFile can be ignored
// because the error text carries it.
Picture PngReader::read() {
    readFile();
    return std::move(m_picture);
}

// Reads the file in order, stopping at the first fault:
// 1. the signature;
// 2. the header, whose picture size is checked before anything else is read;
// 3. the chunks before the image data (palette, transparency, exact colours);
// 4. the image data, decompressed and unfiltered row by row, keeping only the sampled pixels;
// 5. the chunks after it, up to IEND.
bool PngReader::readFile() {
    if (std::string reason = png::signatureError(m_bytes); !reason.empty()) {
        return fail(std::move(reason));
    }
    std::optional<png::Chunk> chunk = nextChunk();
    if (!chunk || !readHeader(*chunk)) {
        return false;
    }
    while ((chunk = nextChunk()) && chunk->type != "IDAT") {
        if (chunk->type == "IEND") {
            return fail("the file holds no image data");
        }
        if (!readOther(*chunk, true)) {
            return false;
        }
    }
    // The loop above ends either at the first IDAT or because no chunk could be read; this is the
    // second case.
    if (!chunk) {
        return false;
    }
    // Palette samples are only indexes, so they mean nothing without a PLTE. For the other colour
    // types its absence is no error.
    if (m_header.colourType == png::kPalette && m_colours.paletteSize == 0) {
        return fail("the palette (PLTE) is missing");
    }
    if (!readImage(*chunk)) {
        return false;
    }
    // Finding the end of the image data has already taken the next chunk from the reader. The loop
    // has to start with that one, or an IEND straight after the last IDAT would be missed.
    for (chunk = std::exchange(m_afterImage, std::nullopt); chunk; chunk = nextChunk()) {
        if (chunk->type == "IEND") {
            return chunk->data.empty() || fail("the file is damaged (IEND holds data)");
        }
        if (chunk->type == "IDAT") {
            return fail("the image data is split by other chunks");
        }
        if (!readOther(*chunk, false)) {
            return false;
        }
    }
    // A file counts as read only once its IEND has been reached.
    return false;
}

// The header, then the size a document has.
bool PngReader::readHeader(const png::Chunk& chunk) {
    if (std::string reason = png::readHeader(chunk, m_header); !reason.empty()) {
        return fail(std::move(reason));
    }
    const std::uint32_t width = m_header.width;
    const std::uint32_t height = m_header.height;
    const std::uint32_t scale = width / kColumns;
    // A width of 400 gives scale 10 and asks for a height of 600. Width 0 passes the remainder
    // test but gives scale 0, which is refused. The upper limit is tested before the
    // multiplication, so that cannot overflow, and the casts below stay in range.
    if (width % kColumns != 0 || scale < 1 || scale > kMaxScale || height != scale * kRows) {
        return fail("the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels; a document is 40 x 60 pixels or a whole multiple of that up to " +
                    std::to_string(kColumns * kMaxScale) + " x " +
                    std::to_string(kRows * kMaxScale));
    }
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_scale = static_cast<int>(scale);
    return true;
}

// Any chunk but IHDR, IDAT and IEND. Unknown ancillary chunks, and ancillary chunks with a bad
// checksum, are passed over.
bool PngReader::readOther(const png::Chunk& chunk, bool beforeImage) {
    if (chunk.type == "IHDR") {
        return fail("the file has a second picture header (IHDR)");
    }
    if (chunk.type == "PLTE") {
        if (!beforeImage) {
            return fail("the palette (PLTE) comes after the image data");
        }
        if (m_header.colourType == png::kGrey || m_header.colourType == png::kGreyAlpha) {
            return fail("a grey picture has a palette (PLTE)");
        }
        std::string reason = png::readPalette(chunk, m_colours);
        return reason.empty() || fail(std::move(reason));
    }
    if (chunk.type == std::string_view(kExactChunkType.data(), kExactChunkType.size())) {
        // Later chunks of this type are counted but not kept. A bad checksum does not fail the
        // file; it is noted in exactIntact. The picture holds a view of the data, not a copy, so
        // the memory behind it has to stay alive as long as the view is used.
        if (m_picture.exactChunks++ == 0) {
            m_picture.exactIntact = chunk.intact;
            m_picture.exactData = chunk.data;
        }
        return true;
    }
    // Has to come after the PLTE case, because PLTE is itself a critical chunk.
    if (png::isCritical(chunk.type)) {
        return fail("the file needs a kind of chunk this program cannot read (" +
                    std::string(chunk.type) + ")");
    }
    if (chunk.type == "tRNS" && beforeImage && chunk.intact) {
        png::readTransparency(chunk, m_header.colourType, m_colours);
    }
    return true;
}

bool PngReader::readImage(const png::Chunk& first) {
    // The image data may span several IDAT chunks; the callback fetches the next one, so m_chunks
    // moves on while rows are being decoded.
    png::ImageData data(first.data, [this] { return nextChunk(); });
    m_picture.pixels.assign(kCellCount, Pixel{});
    // Bits rounded up to whole bytes, plus the filter byte: 40 pixels of one 1-bit channel need 5
    // + 1 = 6 bytes. No pass has longer rows than the whole picture, so the buffers fit all
    // passes.
    const std::size_t widestRow =
        (std::size_t(m_width) * m_header.channels * m_header.depth + 7) / 8 + 1;
    m_previousRow.assign(widestRow, 0);
    m_row.assign(widestRow, 0);

    const std::span<const Pass> passes = m_header.interlaced
                                             ? std::span<const Pass>(kAdam7)
                                             : std::span<const Pass>(&kWholePicture, 1);
    for (const Pass& pass : passes) {
        if (!readPass(data, pass)) {
            return false;
        }
    }
    const std::string ending = data.ending(sizeText());
    m_afterImage = data.takeChunkAfter();
    return ending.empty() || fail(ending);
}

bool PngReader::readPass(png::ImageData& data, const Pass& pass) {
    // Counts the pixels from x0 in steps of dx, rounding up. For width 40 and the pass starting at
    // 4 with step 8, (40 - 4 + 7) / 8 = 5: columns 4, 12, 20, 28 and 36.
    const int width = m_width > pass.x0 ? (m_width - pass.x0 + pass.dx - 1) / pass.dx : 0;
    const int height = m_height > pass.y0 ? (m_height - pass.y0 + pass.dy - 1) / pass.dy : 0;
    // An empty pass takes up nothing in the stream, not even filter bytes, so nothing may be read
    // for it.
    if (width == 0 || height == 0) {
        return true;
    }
    const int bitsPerPixel = m_header.channels * m_header.depth;
    const std::size_t rowLength = (std::size_t(width) * bitsPerPixel + 7) / 8;
    // The distance in bytes to the matching byte of the pixel to the left; for pixels smaller than
    // a byte the filters use the byte before.
    const std::size_t step = std::max(1, bitsPerPixel / 8);
    // The first row of each pass is filtered against zeros, not against the last row of the pass
    // before.
    std::fill(m_previousRow.begin(), m_previousRow.end(), 0);
    for (int j = 0; j < height; ++j) {
        // A row is its filter type byte, then its pixels.
        if (!data.read({m_row.data(), rowLength + 1})) {
            return fail(data.shortfall(sizeText()));
        }
        const int filter = m_row[0];
        if (filter > 4) {
            return fail("the image data is damaged (an unknown row filter)");
        }
        // Done for each row, sampled or not, because the next row's filter may refer to this one.
        png::unfilter(m_row.data() + 1, m_previousRow.data() + 1, rowLength, step, filter);
        const int y = pass.y0 + j * pass.dy;
        // At scale 3 this picks rows 1, 4, 7 and so on; at scale 1 it picks every row.
        if (y % m_scale == m_scale / 2) {
            sampleRow(m_row.data() + 1, pass, y);
            if (m_indexMissing) {
                return fail("a pixel uses a colour missing from the palette");
            }
        }
        std::swap(m_row, m_previousRow);
    }
    return true;
}

// Keeps the pixels of this row that are the centre of a cell's block.
void PngReader::sampleRow(const std::uint8_t* row, const Pass& pass, int y) {
    const int cellRow = y / m_scale;
    for (int column = 0; column < kColumns; ++column) {
        const int x = column * m_scale + m_scale / 2;
        // In an interlaced picture a centre may belong to another pass, which fills it in its
        // turn. At scale 4 the centre of column 1 is x = 6; the pass with x0 = 0 and dx = 2 holds
        // it as its pixel 3.
        if (x >= pass.x0 && (x - pass.x0) % pass.dx == 0) {
            m_picture.pixels[column + cellRow * kColumns] = pixelAt(row, (x - pass.x0) / pass.dx);
        }
    }
}

// Sample `index` of a row (pixel * channels + channel), at the picture's bit depth.
std::uint32_t PngReader::sample(const std::uint8_t* row, int index) const {
    switch (m_header.depth) {
        case 16:
            return std::uint32_t{row[2 * std::size_t(index)]} << 8 |
                   row[2 * std::size_t(index) + 1];
        case 8:
            return row[index];
        default: {
            // Packed samples start at the high bits of a byte. At depth 2, sample 5 starts at bit
            // 10: byte 1, shifted right by 8 - 2 - 2 = 4 and masked with 3.
            const int bit = index * m_header.depth;
            return (row[bit / 8] >> (8 - m_header.depth - bit % 8)) & ((1u << m_header.depth) - 1);
        }
    }
}

// A sample brought to 8 bits: 16-bit samples keep their high byte; 1, 2 and 4-bit samples are
// spread over 0...255 exactly (x 255, x 85, x 17).
std::uint8_t PngReader::toByte(std::uint32_t sample) const {
    if (m_header.depth == 16) {
        return static_cast<std::uint8_t>(sample >> 8);
    }
    // At depth 8 the divisor is 255 as well, so the sample comes out unchanged.
    return static_cast<std::uint8_t>(sample * 255 / ((1u << m_header.depth) - 1));
}

// Here i counts pixels within the pass's row, not columns of the picture.
Pixel PngReader::pixelAt(const std::uint8_t* row, int i) {
    switch (m_header.colourType) {
        case png::kGrey: {
            const std::uint32_t grey = sample(row, i);
            // The key is compared at the picture's own depth, before toByte: two 16-bit greys that
            // differ only in their low byte become the same level, yet only one of them is the
            // transparent one.
            const bool clear = m_colours.transparentKey && (*m_colours.transparentKey)[0] == grey;
            const std::uint8_t level = toByte(grey);
            return {level, level, level, std::uint8_t(clear ? 0 : 255)};
        }
        case png::kRgb: {
            const std::array<std::uint32_t, 3> rgb{sample(row, 3 * i), sample(row, 3 * i + 1),
                                                   sample(row, 3 * i + 2)};
            const bool clear = m_colours.transparentKey && *m_colours.transparentKey == rgb;
            return {toByte(rgb[0]), toByte(rgb[1]), toByte(rgb[2]), std::uint8_t(clear ? 0 : 255)};
        }
        case png::kPalette: {
            const std::uint32_t index = sample(row, i);
            // A 4-bit sample can say 15 while the palette holds 4 colours.
            if (index >= std::uint32_t(m_colours.paletteSize)) {
                m_indexMissing = true;
                return {};
            }
            return m_colours.palette[index];
        }
        case png::kGreyAlpha: {
            const std::uint8_t level = toByte(sample(row, 2 * i));
            return {level, level, level, toByte(sample(row, 2 * i + 1))};
        }
        default:
            return {toByte(sample(row, 4 * i)), toByte(sample(row, 4 * i + 1)),
                    toByte(sample(row, 4 * i + 2)), toByte(sample(row, 4 * i + 3))};
    }
}

}  // namespace

Picture readPicture(std::span<const std::uint8_t> bytes) {
    return PngReader(bytes).read();
}

}  // namespace document

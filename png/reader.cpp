/*
 * Reads a PNG held in memory and hands its rows to a sink, returning the first fault or an empty
 * string. readPicture runs a Reader once: readFile walks the chunks, readImage opens the image
 * data, which pulls further chunks through nextChunk, and readPass unfilters the rows. The header
 * and colours must be known before the image data, since row sizes and Row depend on them. A sink
 * may already have received rows when a fault is found.
 */
#include "png/reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "png/filter.h"
#include "png/image_data.h"

namespace png {

namespace {

// A pass of Adam7 interlacing, or the whole picture: the pixels at (x0 + i * dx, y0 + j * dy).
struct Pass {
    int x0, y0, dx, dy;
};
constexpr Pass kWholePicture{0, 0, 1, 1};
constexpr std::array<Pass, 7> kAdam7{{{0, 0, 8, 8},
                                      {4, 0, 8, 8},
                                      {0, 4, 4, 8},
                                      {2, 0, 4, 4},
                                      {0, 2, 2, 4},
                                      {1, 0, 2, 2},
                                      {0, 1, 1, 2}}};

class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, PictureSink& sink) : m_bytes(bytes), m_sink(sink) {}

    std::string read();

private:
    bool readFile();
    std::optional<Chunk> nextChunk();
    bool readHeader(const Chunk& chunk);
    bool readOther(const Chunk& chunk, bool beforeImage);
    bool readImage(const Chunk& first);
    bool readPass(ImageData& data, const Pass& pass);
    bool fail(std::string reason);
    std::string sizeText() const;

    std::span<const std::uint8_t> m_bytes;
    PictureSink& m_sink;
    // Initialised from m_bytes, so it must be declared after it.
    ChunkReader m_chunks{m_bytes};
    std::string m_error;

    Header m_header;
    int m_width = 0;
    int m_height = 0;
    Colours m_colours;

    // The chunk that ended the image data.
    std::optional<Chunk> m_afterImage;
    std::vector<std::uint8_t> m_previousRow;
    std::vector<std::uint8_t> m_row;
};

bool Reader::fail(std::string reason) {
    // The first reason wins: if nextChunk fails within the image data, its reason stands and the
    // shortfall readPass then reports is ignored.
    if (m_error.empty()) {
        m_error = std::move(reason);
    }
    return false;
}

std::string Reader::sizeText() const {
    return std::to_string(m_width) + " x " + std::to_string(m_height) + " picture";
}

std::optional<Chunk> Reader::nextChunk() {
    std::optional<Chunk> chunk = m_chunks.next();
    if (!chunk) {
        fail(m_chunks.error());
    }
    return chunk;
}

std::string Reader::read() {
    // The result is dropped because an empty m_error already means success. Moving m_error out
    // makes this a call to make once.
    readFile();
    return std::move(m_error);
}

// Reads the file in order, stopping at the first fault:
// 1. the signature;
// 2. the header, which the sink may refuse before anything else is read;
// 3. the chunks before the image data (palette, transparency, the sink's own);
// 4. the image data, decompressed and unfiltered row by row, handing the sink the rows it wants;
// 5. the chunks after it, up to IEND.
bool Reader::readFile() {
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
        if (!readOther(*chunk, true)) {
            return false;
        }
    }
    if (!chunk) {
        return false;
    }
    if (m_header.colourType == kPalette && m_colours.paletteSize == 0) {
        return fail("the palette (PLTE) is missing");
    }
    if (!readImage(*chunk)) {
        return false;
    }
    // Starts with the chunk that ended the image data, which has already been pulled; calling
    // nextChunk first would lose it.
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
    // The chunks ran out before IEND, and nextChunk has recorded why.
    return false;
}

bool Reader::readHeader(const Chunk& chunk) {
    if (std::string reason = png::readHeader(chunk, m_header); !reason.empty()) {
        return fail(std::move(reason));
    }
    if (std::string reason = m_sink.header(m_header); !reason.empty()) {
        return fail(std::move(reason));
    }
    m_width = static_cast<int>(m_header.width);
    m_height = static_cast<int>(m_header.height);
    return true;
}

// Any chunk but IHDR, IDAT and IEND. Ancillary chunks go to the sink, a bad checksum and all;
// unknown ones are passed over.
bool Reader::readOther(const Chunk& chunk, bool beforeImage) {
    if (chunk.type == "IHDR") {
        return fail("the file has a second picture header (IHDR)");
    }
    if (chunk.type == "PLTE") {
        if (!beforeImage) {
            return fail("the palette (PLTE) comes after the image data");
        }
        if (m_header.colourType == kGrey || m_header.colourType == kGreyAlpha) {
            return fail("a grey picture has a palette (PLTE)");
        }
        std::string reason = readPalette(chunk, m_colours);
        return reason.empty() || fail(std::move(reason));
    }
    if (isCritical(chunk.type)) {
        return fail("the file needs a kind of chunk this program cannot read (" +
                    std::string(chunk.type) + ")");
    }
    // A tRNS that is damaged or follows the image data leaves the colours alone but still reaches
    // the sink.
    if (chunk.type == "tRNS" && beforeImage && chunk.intact) {
        readTransparency(chunk, m_header.colourType, m_colours);
    }
    m_sink.ancillary(chunk);
    return true;
}

bool Reader::readImage(const Chunk& first) {
    ImageData data(first.data, [this] { return nextChunk(); });
    // A full-width row rounded up to whole bytes, plus its filter byte. No pass is wider, so the
    // two buffers serve them all.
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

bool Reader::readPass(ImageData& data, const Pass& pass) {
    // Counts the columns x0, x0 + dx and so on below m_width, rounding up: at width 10 the pass
    // with x0 = 4 and dx = 8 has (10 - 4 + 7) / 8 = 1. At width 4 it has none, and an empty pass
    // takes up no data, not even filter bytes, so nothing is read.
    const int width = m_width > pass.x0 ? (m_width - pass.x0 + pass.dx - 1) / pass.dx : 0;
    const int height = m_height > pass.y0 ? (m_height - pass.y0 + pass.dy - 1) / pass.dy : 0;
    if (width == 0 || height == 0) {
        return true;
    }
    const int bitsPerPixel = m_header.channels * m_header.depth;
    const std::size_t rowLength = (std::size_t(width) * bitsPerPixel + 7) / 8;
    // Filters look back one whole pixel, or one byte where pixels are smaller: the step is 4 for
    // 8-bit RGBA and 1 for 1-bit grey.
    const std::size_t step = std::max(1, bitsPerPixel / 8);
    // Each pass is filtered as a picture of its own, so its first row has zeros above it, not the
    // last row of the pass before.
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
        // Done even for rows the sink does not want, as the next row may be predicted from this
        // one.
        unfilter(m_row.data() + 1, m_previousRow.data() + 1, rowLength, step, filter);
        const int y = pass.y0 + j * pass.dy;
        // With interlacing the same y comes round in several passes, each bringing other columns:
        // four of the seven passes start at row 0.
        if (m_sink.wantsRow(y)) {
            const Row row(m_row.data() + 1, y, pass.x0, pass.dx, width, m_header, m_colours);
            m_sink.row(row);
            // Asked after the sink has had the row, so that row is already handed over when the
            // read fails. Unwanted rows are not checked.
            if (row.indexMissing()) {
                return fail("a pixel uses a colour missing from the palette");
            }
        }
        // The row just unfiltered becomes the one above, without copying; the older buffer takes
        // the next row.
        std::swap(m_row, m_previousRow);
    }
    return true;
}

}  // namespace

std::string readPicture(std::span<const std::uint8_t> bytes, PictureSink& sink) {
    return Reader(bytes, sink).read();
}

}  // namespace png

/*
 * Builds an animated PNG in memory, one chunk after another. The constructor writes the signature,
 * the header and an animation control with a blank frame count; addFrame() appends a frame control
 * and its compressed pixels; finish() patches the count and closes the file. m_canvas holds the
 * last frame, against which the next one is compared, and m_sequence numbers the frame control and
 * fdAT chunks in one shared series.
 */
#include "png/apng_writer.h"

#include <algorithm>
#include <stdexcept>

#include "png/chunks.h"
#include "png/crc32.h"
#include "png/quick_deflate.h"
#include "png/writer.h"

namespace png {

namespace {

// stb_image_write filters and compresses with int sizes: (4 * width + 1) * height must fit.
constexpr int kMaxSide = 16384;

constexpr std::uint8_t kDisposeNone = 0;
constexpr std::uint8_t kBlendSource = 0;

void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void appendBigEndian16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void putBigEndian32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// The animation control's data: the number of frames, then the number of plays (0: forever).
constexpr std::size_t kAnimationControlLength = 8;

}  // namespace

ApngWriter::ApngWriter(int width, int height)
    : m_width(width), m_height(height), m_canvas(canvasBytes(width, height, kMaxSide)) {
    m_out.assign(kSignature.begin(), kSignature.end());
    std::vector<std::uint8_t> header;
    // Both sides are known to be 1 to kMaxSide here, as canvasBytes() throws in the initializer
    // list otherwise.
    appendBigEndian32(header, static_cast<std::uint32_t>(width));
    appendBigEndian32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, not interlaced
    appendChunk(m_out, {{'I', 'H', 'D', 'R'}, header});
    // The number of frames is filled in by finish().
    m_animationControlAt = m_out.size();
    const std::vector<std::uint8_t> control(kAnimationControlLength, 0);
    appendChunk(m_out, {{'a', 'c', 'T', 'L'}, control});
}

void ApngWriter::addFrame(std::span<const std::uint8_t> rgba, int delayMs) {
    if (m_finished) {
        throw std::logic_error("ApngWriter::addFrame after finish");
    }
    checkFrame(rgba, m_width, m_height, delayMs);
    const std::size_t stride = std::size_t(m_width) * 4;
    // The first frame covers the whole canvas and is not compared, because m_canvas still holds
    // zeros rather than a frame. IDAT carries no sequence number: the first frame uses 0 for its
    // control, the second 1 for its control and 2 for its data.
    if (m_frames == 0) {
        appendFrameControl({0, 0, m_width, m_height}, delayMs);
        appendChunk(m_out,
                    {{'I', 'D', 'A', 'T'}, quickCompressRgba(rgba, stride, m_width, m_height)});
        std::copy(rgba.begin(), rgba.end(), m_canvas.begin());
        ++m_frames;
        return;
    }
    PixelBox box = changedBox(m_canvas, rgba, m_width);
    if (box.empty()) {
        // The same picture again: a frame of one pixel, itself.
        box = {0, 0, 1, 1};
    }
    appendFrameControl(box, delayMs);
    // The offset of the box's top left pixel: on a canvas 100 pixels wide, a box at x = 3, y = 2
    // starts at byte (2 * 100 + 3) * 4 = 812. The stride stays that of the whole canvas, so that
    // each step down lands in the same column.
    const std::size_t start = (std::size_t(box.y) * std::size_t(m_width) + std::size_t(box.x)) * 4;
    const std::vector<std::uint8_t> compressed =
        quickCompressRgba(rgba.subspan(start), stride, box.width, box.height);
    std::vector<std::uint8_t> data;
    data.reserve(4 + compressed.size());
    // The sequence number is part of the fdAT data, ahead of the compressed pixels. It must be
    // taken after the frame control's, as the numbers have to rise in file order.
    appendBigEndian32(data, m_sequence++);
    data.insert(data.end(), compressed.begin(), compressed.end());
    appendChunk(m_out, {{'f', 'd', 'A', 'T'}, data});
    // Copying the box is enough to make m_canvas equal to `rgba`, since the two already agree
    // outside it.
    copyBox(rgba, m_canvas, m_width, box);
    ++m_frames;
}

std::vector<std::uint8_t> ApngWriter::finish() {
    if (m_finished || m_frames == 0) {
        throw std::logic_error(m_finished ? "ApngWriter::finish a second time"
                                          : "ApngWriter::finish without frames");
    }
    // The chunk is 4 bytes of length, 4 of name, 8 of data and 4 of checksum. The frame count
    // therefore goes to offset 8 and the checksum to offset 16.
    std::uint8_t* control = m_out.data() + m_animationControlAt;
    putBigEndian32(control + 8, m_frames);
    // The checksum covers name and data, 12 bytes from offset 4, so it must be computed after the
    // count is in place.
    putBigEndian32(control + 8 + kAnimationControlLength,
                   crc32({control + 4, 4 + kAnimationControlLength}));
    appendChunk(m_out, {{'I', 'E', 'N', 'D'}, {}});
    m_finished = true;
    m_canvas = {};
    return std::move(m_out);
}

// A frame's rectangle and time. It replaces its rectangle's pixels, transparent ones included
// (blend "source"), and stays as drawn under the next frame (dispose "none").
void ApngWriter::appendFrameControl(PixelBox box, int delayMs) {
    std::vector<std::uint8_t> data;
    appendBigEndian32(data, m_sequence++);
    appendBigEndian32(data, static_cast<std::uint32_t>(box.width));
    appendBigEndian32(data, static_cast<std::uint32_t>(box.height));
    appendBigEndian32(data, static_cast<std::uint32_t>(box.x));
    appendBigEndian32(data, static_cast<std::uint32_t>(box.y));
    // The delay is a fraction of a second, numerator first: 40 ms is stored as 40 / 1000.
    // checkFrame() has kept the numerator within 16 bits.
    appendBigEndian16(data, delayMs);
    appendBigEndian16(data, 1000);
    data.insert(data.end(), {kDisposeNone, kBlendSource});
    appendChunk(m_out, {{'f', 'c', 'T', 'L'}, data});
}

}  // namespace png

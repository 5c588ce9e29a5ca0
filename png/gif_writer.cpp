#include "png/gif_writer.h"

#include <algorithm>
#include <stdexcept>

#include "png/gif_lzw.h"

namespace png {

namespace {

constexpr int kMaxSide = 65535;
constexpr int kMaxColours = 256;

// Disposal methods: what becomes of a frame once its time is up.
constexpr int kKeep = 1;
constexpr int kRestoreBackground = 2;

// The file's opening is written last, when the global colour table is known, into room left for
// the largest one: header and screen descriptor, 256 colours, the looping extension.
constexpr std::size_t kPreludeRoom = 13 + 3 * kMaxColours + 19;

const std::uint8_t* pixelAt(std::span<const std::uint8_t> rgba, int width, int x, int y) {
    return rgba.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
}

std::uint32_t rgbOf(const std::uint8_t* pixel) {
    return std::uint32_t{pixel[0]} | std::uint32_t{pixel[1]} << 8 | std::uint32_t{pixel[2]} << 16;
}

// The bits an index into `entries` colours needs, at least 1.
int bitsFor(int entries) {
    int bits = 1;
    while ((1 << bits) < entries) {
        ++bits;
    }
    return bits;
}

void appendLittleEndian16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A colour table of 2 to the power `bits` entries, the unused ones black.
void appendColourTable(std::vector<std::uint8_t>& out, const std::vector<std::uint32_t>& entries,
                       int bits) {
    for (const std::uint32_t rgb : entries) {
        out.insert(out.end(), {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                               static_cast<std::uint8_t>(rgb >> 16)});
    }
    out.resize(out.size() + 3 * ((std::size_t{1} << bits) - entries.size()), 0);
}

}  // namespace

void GifWriter::ColourTable::clear() {
    m_entries.clear();
    m_keys.fill(0);
}

int GifWriter::ColourTable::slotOf(std::uint32_t rgb) const {
    std::uint32_t slot = (rgb * 0x9E3779B1u) >> 22;
    while (m_keys[slot] != 0 && m_keys[slot] != rgb + 1) {
        slot = (slot + 1) & (m_keys.size() - 1);
    }
    return static_cast<int>(slot);
}

int GifWriter::ColourTable::find(std::uint32_t rgb) const {
    const int slot = slotOf(rgb);
    return m_keys[slot] != 0 ? m_indices[slot] : -1;
}

int GifWriter::ColourTable::add(std::uint32_t rgb) {
    const int slot = slotOf(rgb);
    m_keys[slot] = rgb + 1;
    m_indices[slot] = static_cast<std::uint8_t>(m_entries.size());
    m_entries.push_back(rgb);
    return size() - 1;
}

int GifWriter::ColourTable::addTransparent() {
    // Black in the table, but not found as black: its pixels are not drawn.
    m_entries.push_back(0);
    return size() - 1;
}

GifWriter::GifWriter(int width, int height)
    : m_width(width), m_height(height), m_canvas(canvasBytes(width, height, kMaxSide)) {
    m_global.addTransparent();
    m_out.resize(kPreludeRoom);
}

// Each frame, in order:
// 1. finds what changed since the last canvas, and checks that its alphas are 0 or 255;
// 2. if pixels turn transparent, has the frame kept back clear its rectangle, widened to cover
//    them, once it has been shown;
// 3. writes the frame kept back;
// 4. keeps back the new frame: the rectangle of what differs from what the file then shows (the
//    last canvas, but transparent where it was cleared) and its colours;
// 5. keeps the new canvas.
bool GifWriter::addFrame(std::span<const std::uint8_t> rgba, int delayMs) {
    if (m_state == State::finished) {
        throw std::logic_error("GifWriter::addFrame after finish");
    }
    checkFrame(rgba, m_width, m_height, delayMs);
    if (m_state == State::failed) {
        return false;
    }
    const int centiseconds = advanceClock(delayMs);
    const PixelBox whole{0, 0, m_width, m_height};
    if (m_frames == 0) {
        // Decoders start from a transparent canvas, or from the background colour: the first frame
        // draws all of it.
        if (!hasBinaryAlpha(rgba, whole) || !makeFrame(rgba, whole, whole, centiseconds)) {
            return fail();
        }
        std::copy(rgba.begin(), rgba.end(), m_canvas.begin());
        ++m_frames;
        return true;
    }
    const PixelBox changed = changedBox(m_canvas, rgba, m_width);
    if (!hasBinaryAlpha(rgba, changed)) {
        return fail();
    }
    const PixelBox toClear = clearedBox(rgba, changed);
    if (!toClear.empty() && !clearPendingAfterwards(toClear)) {
        return fail();
    }
    writePending();
    const PixelBox cleared = m_pending.clears ? m_pending.box : PixelBox{};
    PixelBox box = drawnBox(rgba, changed, cleared);
    if (box.empty()) {
        // The same picture again: a frame of one pixel that shows what is there.
        box = {0, 0, 1, 1};
    }
    if (!makeFrame(rgba, box, cleared, centiseconds)) {
        return fail();
    }
    copyBox(rgba, m_canvas, m_width, changed);
    ++m_frames;
    return true;
}

std::vector<std::uint8_t> GifWriter::finish() {
    if (m_state != State::open || m_frames == 0) {
        throw std::logic_error(m_state == State::failed ? "GifWriter::finish after a failed frame"
                               : m_frames == 0          ? "GifWriter::finish without frames"
                                                        : "GifWriter::finish a second time");
    }
    writePending();
    m_out.push_back(0x3B);  // the trailer
    writePrelude();
    m_state = State::finished;
    m_canvas = {};
    return std::move(m_out);
}

bool GifWriter::fail() {
    m_state = State::failed;
    m_canvas = {};
    m_pending = {};
    m_out = {};
    return false;
}

// The delays are rounded where each frame ends, counted from the start, so that rounding never
// adds up: ten frames of 33 ms last 33 hundredths. Frames of 20 ms or more get at least 2.
int GifWriter::advanceClock(int delayMs) {
    m_elapsedMs += delayMs;
    const long long end = (m_elapsedMs + 5) / 10;
    const int centiseconds = static_cast<int>(end - m_elapsedCentiseconds);
    m_elapsedCentiseconds = end;
    return centiseconds;
}

bool GifWriter::hasBinaryAlpha(std::span<const std::uint8_t> rgba, PixelBox box) const {
    for (int y = box.y; y < box.bottom(); ++y) {
        const std::uint8_t* pixel = pixelAt(rgba, m_width, box.x, y);
        for (int x = 0; x < box.width; ++x, pixel += 4) {
            if (pixel[3] != 0 && pixel[3] != 255) {
                return false;
            }
        }
    }
    return true;
}

// The smallest box holding the pixels that turn transparent.
PixelBox GifWriter::clearedBox(std::span<const std::uint8_t> rgba, PixelBox changed) const {
    int left = m_width, top = m_height, right = -1, bottom = -1;
    for (int y = changed.y; y < changed.bottom(); ++y) {
        const std::uint8_t* before = pixelAt(m_canvas, m_width, changed.x, y);
        const std::uint8_t* after = pixelAt(rgba, m_width, changed.x, y);
        for (int x = changed.x; x < changed.right(); ++x, before += 4, after += 4) {
            if (before[3] != 0 && after[3] == 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
    }
    return right < 0 ? PixelBox{} : PixelBox{left, top, right - left + 1, bottom - top + 1};
}

// The smallest box holding the pixels the new frame has to draw: the opaque ones that differ from
// what the file shows, which is the last canvas except where it was cleared. (Every pixel that
// turns transparent was cleared.)
PixelBox GifWriter::drawnBox(std::span<const std::uint8_t> rgba, PixelBox changed,
                             PixelBox cleared) const {
    const PixelBox region = unite(changed, cleared);
    int left = m_width, top = m_height, right = -1, bottom = -1;
    for (int y = region.y; y < region.bottom(); ++y) {
        const std::uint8_t* before = pixelAt(m_canvas, m_width, region.x, y);
        const std::uint8_t* after = pixelAt(rgba, m_width, region.x, y);
        for (int x = region.x; x < region.right(); ++x, before += 4, after += 4) {
            if (after[3] != 0 && (cleared.contains(x, y) || !samePixel(before, after))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
    }
    return right < 0 ? PixelBox{} : PixelBox{left, top, right - left + 1, bottom - top + 1};
}

// Widens the frame kept back to cover `toClear` and has it cleared once shown; the pixels it
// gains are coded transparent, which shows what lies below them. It needs a transparent index:
// decoders that do not clear to transparent clear to the frame's transparent colour, if it has one.
bool GifWriter::clearPendingAfterwards(PixelBox toClear) {
    Frame& frame = m_pending;
    if (frame.transparent < 0) {
        if (frame.table.size() == kMaxColours) {
            return false;
        }
        frame.transparent = frame.table.addTransparent();
    }
    frame.clears = true;
    const PixelBox wide = unite(frame.box, toClear);
    if (wide == frame.box) {
        return true;
    }
    std::vector<std::uint8_t> indices(std::size_t(wide.width) * std::size_t(wide.height),
                                      static_cast<std::uint8_t>(frame.transparent));
    for (int y = frame.box.y; y < frame.box.bottom(); ++y) {
        const std::uint8_t* old =
            frame.indices.data() + std::size_t(y - frame.box.y) * std::size_t(frame.box.width);
        std::copy(old, old + frame.box.width,
                  indices.data() + std::size_t(y - wide.y) * std::size_t(wide.width) +
                      (frame.box.x - wide.x));
    }
    frame.box = wide;
    frame.indices.swap(indices);
    return true;
}

// Keeps back the frame that draws `box` of `rgba` over what the file shows: the last canvas,
// transparent inside `cleared`. Pixels that need no drawing are coded transparent where the
// colour table has room for it.
bool GifWriter::makeFrame(std::span<const std::uint8_t> rgba, PixelBox box, PixelBox cleared,
                          int centiseconds) {
    Frame& frame = m_pending;
    frame.box = box;
    frame.centiseconds = centiseconds;
    frame.clears = false;
    frame.table.clear();
    frame.transparent = -1;
    const auto unchanged = [&](int x, int y, const std::uint8_t* pixel) {
        return !cleared.contains(x, y) && samePixel(pixelAt(m_canvas, m_width, x, y), pixel);
    };

    // 1. The colours the frame draws.
    bool anyTransparent = false;
    bool anyUnchanged = false;
    std::uint32_t lastRgb = 0xFFFFFFFF;
    for (int y = box.y; y < box.bottom(); ++y) {
        const std::uint8_t* pixel = pixelAt(rgba, m_width, box.x, y);
        for (int x = box.x; x < box.right(); ++x, pixel += 4) {
            if (pixel[3] == 0) {
                anyTransparent = true;
                continue;
            }
            if (unchanged(x, y, pixel)) {
                anyUnchanged = true;
                continue;
            }
            const std::uint32_t rgb = rgbOf(pixel);
            if (rgb == lastRgb || frame.table.find(rgb) >= 0) {
                lastRgb = rgb;
                continue;
            }
            if (frame.table.size() == kMaxColours) {
                return false;
            }
            frame.table.add(rgb);
            lastRgb = rgb;
        }
    }

    // 2. The global table while the colours fit into it, otherwise a table of the frame's own.
    const std::vector<std::uint32_t>& colours = frame.table.entries();
    const auto fresh = std::count_if(colours.begin(), colours.end(),
                                     [&](std::uint32_t rgb) { return m_global.find(rgb) < 0; });
    frame.ownTable = m_global.size() + fresh > kMaxColours;
    if (!frame.ownTable) {
        for (const std::uint32_t rgb : colours) {
            if (m_global.find(rgb) < 0) {
                m_global.add(rgb);
            }
        }
        frame.transparent = 0;
    } else if ((anyTransparent || anyUnchanged) && frame.table.size() < kMaxColours) {
        frame.transparent = frame.table.addTransparent();
    } else if (anyTransparent) {
        return false;
    }

    // 3. The indices.
    const ColourTable& table = frame.ownTable ? frame.table : m_global;
    frame.indices.resize(std::size_t(box.width) * std::size_t(box.height));
    std::uint8_t* index = frame.indices.data();
    lastRgb = 0xFFFFFFFF;
    int lastIndex = 0;
    for (int y = box.y; y < box.bottom(); ++y) {
        const std::uint8_t* pixel = pixelAt(rgba, m_width, box.x, y);
        for (int x = box.x; x < box.right(); ++x, pixel += 4, ++index) {
            if (pixel[3] == 0 || (frame.transparent >= 0 && unchanged(x, y, pixel))) {
                *index = static_cast<std::uint8_t>(frame.transparent);
                continue;
            }
            const std::uint32_t rgb = rgbOf(pixel);
            if (rgb != lastRgb) {
                // Only an unchanged pixel in a full table of the frame's own can miss.
                lastIndex = table.find(rgb);
                if (lastIndex < 0) {
                    return false;
                }
                lastRgb = rgb;
            }
            *index = static_cast<std::uint8_t>(lastIndex);
        }
    }
    return true;
}

void GifWriter::writePending() {
    const Frame& frame = m_pending;
    // The graphic control extension: disposal, delay, transparent index.
    m_out.insert(m_out.end(), {0x21, 0xF9, 0x04});
    m_out.push_back(static_cast<std::uint8_t>((frame.clears ? kRestoreBackground : kKeep) << 2 |
                                              (frame.transparent >= 0 ? 1 : 0)));
    appendLittleEndian16(m_out, frame.centiseconds);
    m_out.push_back(static_cast<std::uint8_t>(std::max(frame.transparent, 0)));
    m_out.push_back(0);
    // The image descriptor, and the frame's own colour table.
    m_out.push_back(0x2C);
    appendLittleEndian16(m_out, frame.box.x);
    appendLittleEndian16(m_out, frame.box.y);
    appendLittleEndian16(m_out, frame.box.width);
    appendLittleEndian16(m_out, frame.box.height);
    const ColourTable& table = frame.ownTable ? frame.table : m_global;
    const int bits = bitsFor(table.size());
    if (frame.ownTable) {
        m_out.push_back(static_cast<std::uint8_t>(0x80 | (bits - 1)));
        appendColourTable(m_out, table.entries(), bits);
    } else {
        m_out.push_back(0);
    }
    // The global table may still grow, but every index this frame uses is below its size now.
    appendLzwImageData(frame.indices, std::max(bits, 2), m_out);
}

void GifWriter::writePrelude() {
    std::vector<std::uint8_t> prelude{'G', 'I', 'F', '8', '9', 'a'};
    appendLittleEndian16(prelude, m_width);
    appendLittleEndian16(prelude, m_height);
    const int bits = bitsFor(m_global.size());
    // A global table, 8 bits a primary, background colour 0 (the transparent entry).
    prelude.insert(prelude.end(), {static_cast<std::uint8_t>(0xF0 | (bits - 1)), 0, 0});
    appendColourTable(prelude, m_global.entries(), bits);
    // The application extension that loops forever.
    prelude.insert(prelude.end(), {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2',
                                   '.', '0', 0x03, 0x01, 0x00, 0x00, 0x00});
    const std::size_t unused = kPreludeRoom - prelude.size();
    std::copy(prelude.begin(), prelude.end(), m_out.begin() + std::ptrdiff_t(unused));
    m_out.erase(m_out.begin(), m_out.begin() + std::ptrdiff_t(unused));
}

}  // namespace png

#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "png/animation.h"

namespace png {

// An animated GIF that plays forever, made of whole canvases handed over one after another (see
// animation.h). Every frame the file shows is the canvas handed over: pixels with alpha 255 in
// their exact colour, pixels with alpha 0 transparent.
//
// Each frame stores only the rectangle that changed, and codes the pixels inside it that did not
// change as transparent, which lets the frame below show through. A GIF frame cannot turn a pixel
// transparent again, though: so the writer keeps one frame back until the next one comes. When the
// next one clears pixels, the frame kept back is widened to cover them and marked "restore to
// background", which clears its rectangle once its time is up, and the next frame draws again
// what stays of that rectangle.
//
// The global colour table fills up with the frames' colours as they come; its first entry is the
// transparent one. A frame whose colours no longer fit it carries a table of its own.
class GifWriter {
public:
    // Throws std::invalid_argument unless both sides are 1 to 65535 pixels.
    GifWriter(int width, int height);

    // Adds a frame shown for delayMs (rounded to the format's hundredths of a second so that the
    // time from the start stays right). Returns false, and the writer is then unusable, when the
    // frame cannot be shown exactly: a pixel with an alpha other than 0 and 255, or a rectangle
    // that needs more than 256 colours, transparency counting as one. That is the rectangle of
    // what changed; when the frame erases, also the last frame's rectangle, which then needs a
    // transparent entry, and what stays of it, which this frame draws again.
    // Throws std::invalid_argument when the pixels do not fill the canvas or the delay is out of
    // range, std::logic_error after finish().
    bool addFrame(std::span<const std::uint8_t> rgba, int delayMs);

    // The file. Throws std::logic_error without frames, after a failed frame or a second time.
    std::vector<std::uint8_t> finish();

private:
    // A colour table of at most 256 entries and the index of each colour (0xBBGGRR) in it.
    class ColourTable {
    public:
        ColourTable() { clear(); }
        void clear();
        int size() const { return static_cast<int>(m_entries.size()); }
        // The colour's index, or -1.
        int find(std::uint32_t rgb) const;
        // Adds a colour that is not in the table yet at its end; returns its index.
        int add(std::uint32_t rgb);
        // Adds the entry that stands for transparent; returns its index.
        int addTransparent();
        const std::vector<std::uint32_t>& entries() const { return m_entries; }

    private:
        int slotOf(std::uint32_t rgb) const;

        std::vector<std::uint32_t> m_entries;
        std::array<std::uint32_t, 1024> m_keys;  // colour + 1, 0 in a free slot
        std::array<std::uint8_t, 1024> m_indices{};
    };

    // A frame before it is written: its rectangle and its colour indices, row by row.
    struct Frame {
        PixelBox box;
        std::vector<std::uint8_t> indices;
        bool ownTable = false;
        ColourTable table;     // its own colours, when ownTable
        int transparent = -1;  // the index that stands for transparent, if any
        bool clears = false;   // restored to background (transparent) after it is shown
        int centiseconds = 0;
    };

    enum class State { open, failed, finished };

    bool fail();
    int advanceClock(int delayMs);
    bool hasBinaryAlpha(std::span<const std::uint8_t> rgba, PixelBox box) const;
    PixelBox clearedBox(std::span<const std::uint8_t> rgba, PixelBox changed) const;
    PixelBox drawnBox(std::span<const std::uint8_t> rgba, PixelBox changed, PixelBox cleared) const;
    bool clearPendingAfterwards(PixelBox toClear);
    bool makeFrame(std::span<const std::uint8_t> rgba, PixelBox box, PixelBox cleared,
                   int centiseconds);
    void writePending();
    void writePrelude();

    int m_width;
    int m_height;
    State m_state = State::open;
    int m_frames = 0;
    long long m_elapsedMs = 0;
    long long m_elapsedCentiseconds = 0;
    // The last canvas handed over; the frame made of it waits in m_pending.
    std::vector<std::uint8_t> m_canvas;
    Frame m_pending;
    ColourTable m_global;
    std::vector<std::uint8_t> m_out;
};

}  // namespace png

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "png/animation.h"

namespace png {

// An animated PNG that plays forever, made of whole canvases handed over one after another (see
// animation.h), every pixel kept exactly, transparent ones included.
//
// The first frame is the file's plain image (IDAT), so that a viewer that knows no animation shows
// it; each later frame stores only the rectangle that changed and replaces those pixels outright
// (blend "source"), which makes a pixel transparent again as easily as it paints one.
class ApngWriter {
public:
    // Throws std::invalid_argument unless both sides are 1 to 16384 pixels.
    ApngWriter(int width, int height);

    // Adds a frame shown for delayMs, to the millisecond. Throws std::invalid_argument when the
    // pixels do not fill the canvas or the delay is out of range, std::logic_error after finish().
    void addFrame(std::span<const std::uint8_t> rgba, int delayMs);

    // The file. Throws std::logic_error without frames or a second time.
    std::vector<std::uint8_t> finish();

private:
    void appendFrameControl(PixelBox box, int delayMs);

    int m_width;
    int m_height;
    bool m_finished = false;
    std::uint32_t m_frames = 0;
    std::uint32_t m_sequence = 0;  // of the frame controls and frame data chunks
    std::size_t m_animationControlAt = 0;
    // The last canvas handed over.
    std::vector<std::uint8_t> m_canvas;
    std::vector<std::uint8_t> m_out;
};

}  // namespace png

#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

// A rectangle of whole device pixels: columns x0 up to x1, rows y0 up to y1 (the ends excluded).
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool isEmpty() const { return x0 >= x1 || y0 >= y1; }
    long area() const { return isEmpty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    PixelRect intersected(PixelRect o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    bool intersects(PixelRect o) const { return !intersected(o).isEmpty(); }
    friend bool operator==(PixelRect, PixelRect) = default;
};

// The order of a pixel's four bytes in memory: RGBA for the browser and PNG files, BGRA for a
// window surface of 32-bit XRGB pixels.
enum class ChannelOrder { rgba, bgra };

// Device pixels, 4 bytes each, rows top to bottom. A framebuffer keeps its own RGBA pixels
// (resize) or draws into pixels someone else keeps (borrow: a window's surface), so that a frame
// is drawn where it is shown and not copied there.
struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // the pixels it keeps; empty while it borrows
    ChannelOrder order = ChannelOrder::rgba;
    // Drawing changes only the pixels inside this rectangle (and inside the framebuffer).
    PixelRect clip{0, 0, INT_MAX, INT_MAX};

    // Keeps width x height pixels of its own, all zero.
    void resize(int w, int h) {
        width = w;
        height = h;
        rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
        order = ChannelOrder::rgba;
        m_borrowed = nullptr;
    }
    // Draws from now on into pixels kept elsewhere, rows `pitch` bytes apart.
    void borrow(std::uint8_t* pixels, int w, int h, int pitch, ChannelOrder channels) {
        width = w;
        height = h;
        rgba.clear();
        rgba.shrink_to_fit();
        order = channels;
        m_borrowed = pixels;
        m_pitch = pitch;
    }
    bool isBorrowed() const { return m_borrowed != nullptr; }

    PixelRect bounds() const { return {0, 0, width, height}; }
    // Where drawing may change pixels: the clip within the framebuffer.
    PixelRect drawable() const { return clip.intersected(bounds()); }

    std::uint8_t* pixel(int x, int y) {
        return base() + y * pitch() + static_cast<std::ptrdiff_t>(x) * 4;
    }
    const std::uint8_t* pixel(int x, int y) const {
        return const_cast<Framebuffer*>(this)->pixel(x, y);
    }
    std::ptrdiff_t pitch() const {
        return m_borrowed != nullptr ? m_pitch : static_cast<std::ptrdiff_t>(width) * 4;
    }

private:
    std::uint8_t* base() { return m_borrowed != nullptr ? m_borrowed : rgba.data(); }

    std::uint8_t* m_borrowed = nullptr;
    std::ptrdiff_t m_pitch = 0;
};

// A colour ready for the screen: components clamped to 0...255, alpha not premultiplied.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};

}  // namespace render

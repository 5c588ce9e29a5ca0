#pragma once

#include <cstddef>
#include <ostream>

// One RGBA pixel of a picture or framebuffer as tests compare it, printable in failure messages.
struct Pixel {
    int r, g, b, a;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "rgba(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// The pixel at (x, y) of anything that keeps its pixels as rows of RGBA bytes: a decoded
// ui::Image or a render::Framebuffer.
template <class Pixels>
Pixel pixelAt(const Pixels& pixels, int x, int y) {
    const auto* p = &pixels.rgba[(static_cast<std::size_t>(y) * pixels.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

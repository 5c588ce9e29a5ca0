#pragma once

// Animations for the animation writers' tests: a canvas painted and erased step by step, handed
// over whole after each step as the timelapse does.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "png/animation.h"
#include "tests/png/png_files.h"

struct Rgba {
    std::uint8_t r, g, b, a;
};

inline constexpr Rgba kClear{0, 0, 0, 0};

struct Animation {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<Bytes> frames;  // whole canvases, RGBA
    std::vector<int> delays;    // ms
};

// Paints on a canvas and keeps a frame of it whenever asked.
class AnimationBuilder {
public:
    AnimationBuilder(std::string name, int width, int height)
        : m_canvas(std::size_t(width) * std::size_t(height) * 4, 0) {
        m_animation.name = std::move(name);
        m_animation.width = width;
        m_animation.height = height;
    }

    AnimationBuilder& fill(int x, int y, int width, int height, Rgba colour) {
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column) {
                set(column, row, colour);
            }
        }
        return *this;
    }
    AnimationBuilder& set(int x, int y, Rgba colour) {
        std::uint8_t* p = &m_canvas[(std::size_t(y) * m_animation.width + x) * 4];
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
        p[3] = colour.a;
        return *this;
    }
    AnimationBuilder& frame(int delayMs = 100) {
        m_animation.frames.push_back(m_canvas);
        m_animation.delays.push_back(delayMs);
        return *this;
    }
    int width() const { return m_animation.width; }
    int height() const { return m_animation.height; }
    Animation done() const { return m_animation; }

private:
    Animation m_animation;
    Bytes m_canvas;
};

// Opaque colour number n (0 to 1023), each a different one.
inline Rgba distinctColour(int n) {
    return {static_cast<std::uint8_t>(n * 37), static_cast<std::uint8_t>((n >> 8) * 64 + 17),
            static_cast<std::uint8_t>(n * 11 + 3), 255};
}

// Painting, painting over, erasing inside and beside the last frame's rectangle, erasing what the
// first frame drew, the same canvas twice, erasing everything, painting again.
inline Animation paintingAndErasing() {
    const Rgba red{200, 30, 40, 255}, blue{20, 40, 220, 255}, green{0, 160, 60, 255};
    AnimationBuilder a("painting and erasing", 12, 8);
    a.fill(0, 0, 12, 8, kClear).fill(1, 1, 4, 3, red).frame(100);
    a.fill(6, 2, 3, 3, blue).frame(40);
    a.fill(7, 3, 1, 1, kClear).frame(40);                           // inside the last rectangle
    a.fill(2, 2, 2, 1, kClear).fill(10, 6, 2, 2, green).frame(60);  // beside it
    a.fill(1, 1, 1, 1, kClear).frame(20);
    a.frame(20);                                   // the same canvas
    a.fill(5, 0, 3, 8, green).frame(33);           // over cleared pixels
    a.fill(0, 0, 12, 8, kClear).frame(250);        // everything erased
    a.fill(11, 7, 1, 1, red).frame(20).frame(20);  // one pixel, twice
    return a.done();
}

// More than 256 colours over the animation, 16 new ones a frame: later frames need tables of
// their own, and one of them erases.
inline Animation moreThan256Colours() {
    AnimationBuilder a("more than 256 colours", 32, 32);
    a.frame(50);
    int colour = 0;
    for (int block = 0; block < 24; ++block) {
        const int x0 = block % 8 * 4, y0 = block / 8 * 4;
        for (int i = 0; i < 16; ++i) {
            a.set(x0 + i % 4, y0 + i / 4, distinctColour(colour++));
        }
        if (block == 20) {
            a.fill(0, 0, 2, 2, kClear);  // erases the first block's corner
        }
        a.frame(30);
    }
    // Old colours again, from the global table or not.
    a.fill(0, 20, 32, 4, distinctColour(3)).fill(20, 0, 4, 30, distinctColour(300)).frame(30);
    return a.done();
}

// A frame of 255 opaque colours and nothing else, kept back while the next one erases beside it:
// with the transparent index that clearing needs, its colour table is full.
inline Animation fullColourTable() {
    AnimationBuilder a("a full colour table", 17, 16);
    a.fill(16, 0, 1, 16, distinctColour(0)).frame(100);
    for (int i = 0; i < 256; ++i) {
        a.set(i % 16, i / 16, distinctColour(i % 255 + 1));
    }
    a.frame(100);
    // Fewer colours, so that drawing the cleared rectangle again fits.
    a.fill(0, 0, 16, 2, distinctColour(0)).set(16, 5, kClear).frame(100);
    return a.done();
}

inline Animation onePixel() {
    AnimationBuilder a("one pixel", 1, 1);
    a.frame(20).set(0, 0, {255, 0, 0, 255}).frame(20).frame(30);
    a.set(0, 0, kClear).frame(40).set(0, 0, {0, 255, 0, 255}).frame(50);
    return a.done();
}

// Ten frames of 33 ms, then 25 ms ones (halves to round) and the longest delay.
inline Animation oddDelays() {
    AnimationBuilder a("odd delays", 3, 2);
    for (int i = 0; i < 10; ++i) {
        a.set(i % 3, i % 2, distinctColour(i)).frame(33);
    }
    for (int i = 0; i < 4; ++i) {
        a.set(i % 3, 1, distinctColour(20 + i)).frame(25);
    }
    a.fill(0, 0, 3, 2, kClear).frame(65535).set(1, 1, distinctColour(1)).frame(20);
    return a.done();
}

// A painting session of random strokes: rectangles painted from `colours` colours, erased, or
// left as they were, shown for random times.
inline Animation randomSession(unsigned seed, int colours, int frames) {
    std::mt19937 random(seed);
    const auto number = [&](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    AnimationBuilder a("random session " + std::to_string(seed), 24, 20);
    for (int i = 0; i < frames; ++i) {
        const int width = number(1, 6), height = number(1, 6);
        const int x = number(0, a.width() - width), y = number(0, a.height() - height);
        const int action = number(0, 9);
        if (action < 6) {
            a.fill(x, y, width, height, distinctColour(number(0, colours - 1)));
        } else if (action < 9) {
            a.fill(x, y, width, height, kClear);
        }
        a.frame(number(20, 200));
    }
    return a.done();
}

// Pixels of random colours, so many that the GIF code table fills up and starts again, in the
// first frame (some of them transparent) and in a later one with other colours.
inline Animation noise() {
    std::mt19937 random(7);
    const auto pixelsOf = [&](AnimationBuilder& a, png::PixelBox box, int firstColour, bool clear) {
        for (int y = box.y; y < box.bottom(); ++y) {
            for (int x = box.x; x < box.right(); ++x) {
                const int n = std::uniform_int_distribution<int>(0, 254)(random);
                a.set(x, y, clear && n == 0 ? kClear : distinctColour(firstColour + n));
            }
        }
    };
    AnimationBuilder a("noise", 90, 60);
    pixelsOf(a, {0, 0, 90, 60}, 0, true);
    a.frame(50);
    pixelsOf(a, {20, 10, 50, 40}, 500, false);
    a.frame(50);
    return a.done();
}

// Every animation both writers show exactly.
inline std::vector<Animation> exactAnimations() {
    return {paintingAndErasing(), moreThan256Colours(),     fullColourTable(),          onePixel(),
            oddDelays(),          randomSession(1, 40, 80), randomSession(2, 1000, 80), noise()};
}

#pragma once

namespace render {

// A size in whole device pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(PixelSize, PixelSize) = default;
};

// The size of the 320 x 480 screen drawn at `scale` device pixels per point: across, the whole
// number nearest to 320 x scale; down, the one nearest to 3 / 2 of that (a half rounded up).
// Whole scales give (320 x 480) x scale.
PixelSize screenPixels(float scale);

// The screen fitted into a box of a page, as large as fits: the box's width and height in CSS
// pixels, `ratio` device pixels to each. The screen is a whole number of device pixels across
// and down, drawn at `scale` = its width / 320 device pixels per point, the same across and down.
struct ScreenFit {
    PixelSize pixels;
    float scale = 1;
};
ScreenFit fitScreen(double width, double height, double ratio);

}  // namespace render

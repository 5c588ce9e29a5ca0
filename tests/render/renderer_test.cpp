/*
 * Draws small view trees and the whole program into a framebuffer at chosen scales, then compares
 * single pixels with colours worked out by hand or by arithmetic repeated in the tests. The plain
 * cases build a Scene, add coloured or picture views to it, draw it and look up pixels. The cases
 * at fractional scales go the other way, turning the centre of a device pixel back into points and
 * asking what should lie there. The words of the question need the DejaVu font files on the
 * machine. The last test runs the built program as a separate process and reads back the picture
 * it writes.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/alert.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/image.h"
#include "platform/view.h"
#include "platform/window.h"
#include "render/canvas.h"
#include "render/framebuffer.h"
#include "render/renderer.h"
#include "render/screen_pixels.h"
#include "render/text.h"
#include "tests/support/painting_probe.h"
#include "tests/support/pixels.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_program.h"

namespace {

// Also what the screen shows where nothing is painted, so expecting it just outside a view proves
// that the view does not spill over.
constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kRed{255, 0, 0, 255};

// Views shown in a window with nothing else, drawn on demand.
struct Scene {
    // Members are built in the order they are declared: the application is given the clock and the
    // window is given the application, so neither pair may be swapped.
    ui::ManualClock clock;
    ui::Application app{clock, VORLANE_SOURCE_DIR "/resources"};
    ui::Window window{app, {0, 0, 320, 480}};
    ui::View root{{0, 0, 320, 480}};  // clear: the black of an empty screen shows through

    // The window has to be shown here because draw() hands the renderer nothing but the
    // application.
    Scene() {
        window.addSubview(root);
        window.makeKeyAndVisible();
    }
    // The frame is in the coordinates of the parent, or of the root when no parent is given. Views
    // added later to the same parent lie above earlier ones. The view is handed over to its
    // parent, so the returned reference holds only while the parent keeps it.
    template <class T = ui::View>
    T& add(ui::Rect frame, const ui::Color& background, ui::View* parent = nullptr) {
        T& view = (parent ? *parent : root).addSubview(std::make_unique<T>(frame));
        view.setBackgroundColor(background);
        return view;
    }
    // The scale is a whole number here, and a fraction passed in would be cut to one. Tests at
    // fractional scales therefore call the renderer themselves with a float.
    render::Framebuffer draw(int scale = 1) const {
        render::Framebuffer fb;
        render::Renderer().draw(app, scale, fb);
        return fb;
    }
};

// Coordinates count framebuffer pixels, not points: the point (10, 20) is pixel (20, 40) at scale
// 2.
struct PixelCase {
    int x;
    int y;
    Pixel expected;
};

// Goes on after a mismatch, so one run reports the wrong pixels of the whole list.
void expectPixels(const render::Framebuffer& fb, std::initializer_list<PixelCase> cases) {
    for (const PixelCase& c : cases) {
        EXPECT_EQ(pixelAt(fb, c.x, c.y), c.expected) << "pixel (" << c.x << ", " << c.y << ")";
    }
}

TEST(RendererTest, ABackgroundFillsExactlyTheViewsPixelsAtEveryScale) {
    Scene scene;
    // Covers x from 10 up to but not including 14, and y from 20 up to but not including 23. The
    // pixels checked are two opposite corners inside and the nearest neighbour beyond each side.
    scene.add({10, 20, 4, 3}, ui::Color::rgb(1, 0, 0, 1));
    const render::Framebuffer one = scene.draw(1);
    ASSERT_EQ(one.width, 320);
    ASSERT_EQ(one.height, 480);
    expectPixels(one, {{10, 20, kRed},
                       {13, 22, kRed},
                       {9, 20, kBlack},
                       {14, 20, kBlack},
                       {10, 19, kBlack},
                       {10, 23, kBlack}});
    const render::Framebuffer two = scene.draw(2);
    ASSERT_EQ(two.width, 640);
    ASSERT_EQ(two.height, 960);
    // The same edges doubled: 10 to 14 becomes 20 to 28 and 20 to 23 becomes 40 to 46, the upper
    // ends still lying outside.
    expectPixels(two, {{20, 40, kRed},
                       {27, 45, kRed},
                       {19, 40, kBlack},
                       {28, 40, kBlack},
                       {20, 39, kBlack},
                       {20, 46, kBlack}});
}

TEST(RendererTest, ChildrenAreDrawnInTheirParentsScaledCoordinatesLastOnTop) {
    Scene scene;
    // The frame's centre is (50, 50) and the transform scales about it, so 10 points grow to 20,
    // from 40 to 60. A child's own 5 then lands at 40 + 5 * 2 = 50.
    ui::View& parent = scene.add({45, 45, 10, 10}, ui::Color::rgb(0, 0, 1, 1));
    parent.setTransform(ui::Transform::makeScale(2, 2));           // (40, 40) to (60, 60) on screen
    scene.add({5, 5, 5, 5}, ui::Color::rgb(1, 0, 0, 1), &parent);  // (50, 50) to (60, 60)
    scene.add({5, 5, 1, 1}, ui::Color::rgb(0, 1, 0, 1), &parent);  // above the red one
    const Pixel blue{0, 0, 255, 255};
    const Pixel green{0, 255, 0, 255};
    // The green view of one point covers two pixels, 50 and 51, once its parent's scale applies,
    // so the red one beneath it first shows at 52.
    expectPixels(scene.draw(1), {{40, 40, blue},
                                 {49, 49, blue},
                                 {50, 50, green},
                                 {51, 51, green},
                                 {52, 52, kRed},
                                 {59, 59, kRed},
                                 {39, 40, kBlack},
                                 {60, 59, kBlack},
                                 {59, 60, kBlack}});
}

TEST(RendererTest, AlphaOfViewsAndColorsBlendsOverWhatLiesBeneath) {
    Scene scene;
    // Opacity 0.2 is 51 of 255: exact integers, no rounding to argue about.
    ui::View& blue = scene.add({0, 0, 10, 10}, ui::Color::rgb(0, 0, 1, 1));
    // Red over opaque blue: red gives 255 * 51 / 255 = 51 and blue keeps 255 * 204 / 255 = 204.
    scene.add({0, 0, 10, 10}, ui::Color::rgb(1, 0, 0, 1), &blue).setAlpha(0.2f);
    // Paints nothing itself and only passes its opacity on to its child, whose white then reaches
    // the black screen at 0.2, which gives 51.
    ui::View& half = scene.add({20, 0, 10, 10}, ui::Color::clearColor());
    half.setAlpha(0.5f);
    scene.add({0, 0, 10, 10}, ui::Color::whiteColor(), &half).setAlpha(0.4f);  // 0.5 * 0.4
    // The same 0.2, this time from the colour's own alpha with the view left opaque, must come to
    // the same grey.
    scene.add({40, 0, 10, 10}, ui::Color::grey(1, 0.2f));
    ui::View& hidden = scene.add({60, 0, 10, 10}, ui::Color::whiteColor());
    hidden.setAlpha(0);
    scene.add({0, 0, 5, 5}, ui::Color::whiteColor(), &hidden);  // hidden with its parent
    expectPixels(scene.draw(1), {{5, 5, {51, 0, 204, 255}},
                                 {25, 5, {51, 51, 51, 255}},
                                 {45, 5, {51, 51, 51, 255}},
                                 {62, 2, kBlack}});
}

TEST(RendererTest, ColorsAreClampedForDisplayAndGreysDrawnAsEqualRedGreenBlue) {
    struct Case {
        ui::Color color;
        Pixel expected;
    };
    // Channels below 0 or above 1 must be cut to the range before they become bytes, or -0.25 and
    // 1.5 would wrap or overflow. Inside the range 0.2 gives 0.2 * 255 = 51.
    const Case cases[] = {
        {ui::Color::rgb(1.5f, -0.25f, 0.2f, 3.0f), {255, 0, 51, 255}},
        {ui::Color::rgb(1.13333f, 0.2f, -7, 1), {255, 51, 0, 255}},
        {ui::Color::grey(0.2f, 1), {51, 51, 51, 255}},
        {ui::Color::grey(1.5f, 1), {255, 255, 255, 255}},
        {ui::Color::darkGrayColor(), {85, 85, 85, 255}},
        {ui::Color::grayColor(), {128, 128, 128, 255}},
        {ui::Color::whiteColor(), {255, 255, 255, 255}},
        {ui::Color::clearColor(), kBlack},
    };
    Scene scene;
    int x = 0;
    for (const Case& c : cases) {
        // One pixel per colour with an empty pixel between neighbours, so that no case can cover
        // for another.
        scene.add({static_cast<float>(x), 0, 1, 1}, c.color);
        x += 2;
    }
    const render::Framebuffer fb = scene.draw(1);
    x = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(pixelAt(fb, x, 0), c.expected) << "view at x " << x;
        // An expected black stands for a colour of no alpha here. An opaque black added to the
        // table would have alpha 255 and fail this line, so it would need a field of its own.
        EXPECT_EQ(render::displayColor(c.color).a, c.expected == kBlack ? 0 : 255);
        x += 2;
    }
}

TEST(RendererTest, AnImageIsStretchedNearestNeighbour) {
    auto image = std::make_shared<ui::Image>();
    image->width = 3;
    image->height = 2;
    // Rows from the top, four bytes to a pixel. The fifth pixel has alpha 0, so its 9, 9, 9 must
    // not reach the screen.
    image->rgba = {
        255, 0,   0,   255, /**/ 0, 255, 0, 255, /**/ 0,   0,   255, 255,
        255, 255, 255, 255, /**/ 9, 9,   9, 0,   /**/ 100, 150, 200, 255,
    };
    const Pixel top[3] = {kRed, {0, 255, 0, 255}, {0, 0, 255, 255}};
    const Pixel yellow{255, 255, 0, 255};  // the view's background, under the transparent pixel
    const Pixel bottom[3] = {{255, 255, 255, 255}, yellow, {100, 150, 200, 255}};
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        Scene scene;
        auto& view = scene.add<ui::ImageView>({10, 10, 6, 4}, ui::Color::rgb(1, 1, 0, 1));
        view.setImage(image);
        const render::Framebuffer fb = scene.draw(scale);
        // Each picture pixel covers 2 x 2 points.
        for (int y = 0; y < 4 * scale; ++y) {
            for (int x = 0; x < 6 * scale; ++x) {
                // At scale 2 a picture pixel is 4 device pixels wide, so x = 7 lies in column 7 /
                // 4 = 1. The division cuts downwards, which puts x = 8 into column 2.
                const int column = x / (2 * scale);
                const Pixel expected = y < 2 * scale ? top[column] : bottom[column];
                EXPECT_EQ(pixelAt(fb, 10 * scale + x, 10 * scale + y), expected)
                    << "at (" << x << ", " << y << ") in the view";
            }
        }
        // The last pixel left of the view and the first one right of it, as the view ends at 10 +
        // 6 = 16 points.
        EXPECT_EQ(pixelAt(fb, 10 * scale - 1, 10 * scale), kBlack);
        EXPECT_EQ(pixelAt(fb, 16 * scale, 10 * scale), kBlack);
    }
}

TEST(RendererTest, APicturesPixelsBlendByTheirAlphaTimesTheViewsOpacity) {
    // One picture pixel per device pixel. Rows of 256 pixels of one alpha each (long runs), then
    // a row whose alpha changes at every pixel; along a row each channel takes every value, so
    // that each alpha meets the sums where rounding one way or the other makes a difference.
    const std::uint8_t alphas[] = {0, 255, 1, 128, 254, 77, 200, 31};
    constexpr int kWidth = 256;
    constexpr int kHeight = 9;
    auto image = std::make_shared<ui::Image>();
    image->width = kWidth;
    image->height = kHeight;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Rows 0 to 7 take one alpha each from the table, and row 8 runs through all eight
            // over and over.
            const int alpha = y < 8 ? alphas[y] : alphas[x % 8];
            // The casts keep the low eight bits, so the sums may run past 255. As 37 is odd, x *
            // 37 meets each of the 256 byte values once along a row: x = 10 gives 370, stored as
            // 114.
            image->rgba.insert(
                image->rgba.end(),
                {static_cast<std::uint8_t>(x + y * 29), static_cast<std::uint8_t>(255 - x),
                 static_cast<std::uint8_t>(x * 37 + y), static_cast<std::uint8_t>(alpha)});
        }
    }
    // The ground's colour in bytes: 0.2, 0.4 and 0.6 times 255. It must match the view added
    // below.
    const Pixel beneath{51, 102, 153, 255};
    for (const float opacity : {1.0f, 0.6f, 0.2f}) {
        SCOPED_TRACE(testing::Message() << "opacity " << opacity);
        Scene scene;
        // Opaque, and the parent of the picture's view, so the opacity set on the child leaves the
        // ground as it is.
        ui::View& ground = scene.add({0, 0, 300, 20}, ui::Color::rgb(0.2f, 0.4f, 0.6f, 1));
        auto& view =
            scene.add<ui::ImageView>({5, 2, kWidth, kHeight}, ui::Color::clearColor(), &ground);
        view.setImage(image);
        view.setAlpha(opacity);
        const render::Framebuffer fb = scene.draw(1);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t* s = &image->rgba[static_cast<std::size_t>(y * kWidth + x) * 4];
                // Alpha and opacity are joined into one whole number before the channels are
                // mixed: alpha 200 at opacity 0.6 gives 120. Rounding at another step would give
                // other bytes.
                const int a = render::roundNonNegative(static_cast<float>(s[3]) * opacity);
                // Adding 127 before the division rounds to the nearest whole number. Picture 21
                // over 51 at a = 128 sums to 9165, or 35.94, and becomes 36 where plain division
                // would give 35.
                const auto mix = [&](int picture, int under) {
                    return (picture * a + under * (255 - a) + 127) / 255;
                };
                const Pixel expected{mix(s[0], beneath.r), mix(s[1], beneath.g),
                                     mix(s[2], beneath.b), 255};
                const Pixel got = pixelAt(fb, 5 + x, 2 + y);
                // Counts the wrong pixels but describes only the first, since one mistake in the
                // blending could otherwise print thousands of lines.
                if (got != expected && ++wrong == 1) {
                    ADD_FAILURE() << "picture pixel (" << x << ", " << y << "): " << got << ", not "
                                  << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels blended wrongly";
        // The ground next to the picture's left and right ends must be untouched: a run of pixels
        // drawn one too long would show here.
        EXPECT_EQ(pixelAt(fb, 4, 2), beneath);
        EXPECT_EQ(pixelAt(fb, 5 + kWidth, 2), beneath);
    }
}

TEST(RendererTest, TheScreenShowsThePresentationDuringATransition) {
    Scene scene;
    ui::View& white = scene.add({0, 0, 10, 10}, ui::Color::whiteColor());
    // The block sets the final alpha of 0 at once, yet the drawing must follow the clock: still
    // fully white at 0 seconds and gone at 1 second.
    scene.app.transitionWithView(
        scene.root, 1.0, [&] { white.setAlpha(0); }, nullptr);
    EXPECT_EQ(pixelAt(scene.draw(), 5, 5), (Pixel{255, 255, 255, 255}));
    scene.clock.advance(0.5);
    const Pixel halfway = pixelAt(scene.draw(), 5, 5);
    // Checks only that the value lies strictly between the ends, so the test does not depend on
    // the curve of the transition.
    EXPECT_GT(halfway.r, 0);
    EXPECT_LT(halfway.r, 255);
    scene.clock.advance(0.5);
    EXPECT_EQ(pixelAt(scene.draw(), 5, 5), kBlack);
}

// --- Any scale: one framebuffer pixel on each device pixel
// ----------------------------------------

TEST(ScreenPixelsTest, AWholeNumberOfPixelsAcrossAndThreeHalvesOfItDown) {
    struct Case {
        float scale;
        render::PixelSize expected;
    };
    // The width is 320 times the scale, rounded, and the height is one and a half times that
    // width: 1.6667 gives 533.34, so 533 columns, then 799.5 and so 800 rows.
    const Case cases[] = {
        {1, {320, 480}},
        {2, {640, 960}},
        {3, {960, 1440}},
        {1170.0f / 320, {1170, 1755}},  // a phone 390 CSS pixels wide at ratio 3
        {533.0f / 320, {533, 800}},     // 799.5 rows, the half rounded up
        {1.6667f, {533, 800}},
        {1.25f, {400, 600}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render::screenPixels(c.scale), c.expected) << "scale " << c.scale;
    }
    // The scale a width gives draws exactly that width, for every width a screen may have.
    for (int width = 1; width <= 8000; ++width) {
        // The box is twice as high as it is wide while the screen needs only one and a half times
        // the width, so the width alone decides the fit.
        ASSERT_EQ(render::screenPixels(render::fitScreen(width, 2 * width, 1).scale).width, width);
    }
}

TEST(ScreenPixelsTest, TheScreenFitsThePagesBoxInWholeDevicePixels) {
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        double width, height, ratio;
        render::PixelSize expected;
    };
    // The box times the ratio is the room in device pixels, and the widest whole screen that fits
    // is taken. For 412 at 2.625 that is 1081.5, so 1081 columns and 1622 rows within 1622.25. A
    // box short by a tiny fraction still counts as whole: 1169.994 gives 1170. Without a box the
    // plain 320 by 480 is used, and without a usable ratio a ratio of 1.
    const Case cases[] = {
        {"phone upright at 3", 390, 585, 3, {1170, 1755}},
        {"wide window at 1", 533.328125, 800, 1, {533, 800}},
        {"ratio 2, one to one", 320, 480, 2, {640, 960}},
        {"window at 1", 400, 600, 1, {400, 600}},
        {"phone at 2.625", 412, 618, 2.625, {1081, 1622}},
        // 800 rows would not fit: a column fewer.
        {"height short of the rounding", 533, 799.5, 1, {532, 798}},
        {"layout a hair under the pixel", 390 - 1.0 / 512, 585, 3, {1170, 1755}},
        {"no box yet", 0, 0, 2, {640, 960}},
        {"no ratio", 320, 480, nan, {320, 480}},
    };
    for (const Case& c : cases) {
        const render::ScreenFit fit = render::fitScreen(c.width, c.height, c.ratio);
        EXPECT_EQ(fit.pixels, c.expected) << c.name;
        // The scale alone must lead back to the same size, as a drawing is given the scale and not
        // the pixels.
        EXPECT_EQ(render::screenPixels(fit.scale), c.expected) << c.name;
    }
}

// Paints the program's artwork as a checkerboard of red and blue cells at the scale, the canvas
// zoomed `zoom` times its start, and checks every pixel of the grid on screen: a pixel whose
// centre lies in a cell has that cell's colour. So each cell edge lies on the whole pixel
// nearest to it, equal cells differ in size by a pixel at most, and no pixel blends two cells or
// shows what lies beneath them. Where a centre lies on an edge (to within float rounding),
// either cell's colour will do.
testing::AssertionResult cellsAreSharp(float scale, float zoom) {
    // Cells that share a side always differ in colour, so an edge one pixel off shows as a wrong
    // colour.
    const Pixel colors[2] = {kRed, {0, 0, 255, 255}};
    TestProgram program;
    for (int row = 0; row < 60; ++row) {
        for (int column = 0; column < 40; ++column) {
            const Pixel& c = colors[(row + column) % 2];
            program.setCell(column, row,
                            ui::Color::rgb(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1));
        }
    }
    // A cell is 7 points wide at the start. The transform set below makes one unit of the canvas
    // one cell.
    const double cell = 7.0 * zoom;
    painting::PaintingScreenProbe(program.screen())
        .canvas()
        .setTransform(ui::Transform::makeScale(static_cast<float>(cell), static_cast<float>(cell)));
    render::Framebuffer fb;
    render::Renderer().draw(program.application, scale, fb);
    // The grid's top left corner in points; the toolbar covers it from 450 points down.
    const double left = 160 - 20 * cell;
    const double top = 225 - 30 * cell;
    // Stops a point above the toolbar, or at the grid's own end if that comes first.
    const double bottom = std::min(top + 60 * cell, 449.0);
    // Turns a pixel's centre into points, then into cells counted from the grid's start, and
    // returns -1 outside the grid. At scale 2 and zoom 1, column 54 is 27.25 points, or 7.25 from
    // the left, and so cell 1. The distance to the nearest edge is measured in device pixels,
    // which keeps the tolerance the same at every scale and zoom.
    const auto cellOf = [&](int pixel, double origin, int count, bool& onEdge) {
        const double at = ((pixel + 0.5) / scale - origin) / cell;
        const double nearest = std::round(at);
        onEdge = std::abs(at - nearest) * cell * scale < 1e-3;
        const int index = static_cast<int>(std::floor(at));
        return index >= 0 && index < count ? index : -1;
    };
    int checked = 0;
    for (int y = 0; y < fb.height; ++y) {
        bool rowEdge = false;
        const int row = cellOf(y, top, 60, rowEdge);
        if (row < 0 || (y + 0.5) / scale > bottom) {
            continue;
        }
        for (int x = 0; x < fb.width; ++x) {
            bool columnEdge = false;
            const int column = cellOf(x, left, 40, columnEdge);
            if (column < 0) {
                continue;
            }
            const Pixel got = pixelAt(fb, x, y);
            const bool right = rowEdge || columnEdge ? got == colors[0] || got == colors[1]
                                                     : got == colors[(row + column) % 2];
            if (!right) {
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") of cell " << column << ", " << row
                       << " is " << got << " at scale " << scale << ", zoom " << zoom;
            }
            ++checked;
        }
    }
    // Keeps the check from passing with hardly anything looked at. At zoom 0.6 the grid covers 168
    // by 252 of the 320 by 480 points, about 28 percent, so a zoom below about 0.57 would fail
    // here.
    if (checked < fb.width * fb.height / 4) {
        return testing::AssertionFailure() << "only " << checked << " pixels checked";
    }
    return testing::AssertionSuccess();
}

TEST(RendererTest, AtAnyScaleEveryCellEdgeFallsOnTheNearestWholePixel) {
    for (const float scale : {1.0f, 2.0f, 1170.0f / 320, 533.0f / 320, 1.6667f, 1.25f, 2.625f}) {
        // At the start zoom (7 points a cell) and pinched to odd sizes.
        for (const float zoom : {1.0f, 1.37f, 0.713f}) {
            EXPECT_TRUE(cellsAreSharp(scale, zoom));
        }
    }
    // Pinched through many sizes: a cell's edges worked out from its own place rather than
    // shared with its neighbour's differ in the last bit now and then, and a column of the
    // canvas beneath shows between them.
    for (const float scale : {533.0f / 320, 2.0f}) {
        // Runs from 0.6 to about 3.45. Beyond about 1.14 the grid is wider than the screen, and
        // only the cells in sight are checked.
        for (int step = 0; step < 40; ++step) {
            EXPECT_TRUE(cellsAreSharp(scale, 0.6f + static_cast<float>(step) * 0.0731f));
        }
    }
}

TEST(RendererTest, AtAnyScaleAnImageIsStretchedNearestNeighbourOverWholePixels) {
    // Three by two pixels of three colours over 6 x 4 points: each pixel covers 2 x 2 points.
    auto image = std::make_shared<ui::Image>();
    image->width = 3;
    image->height = 2;
    const Pixel pixels[6] = {
        kRed,           {0, 255, 0, 255},    {0, 0, 255, 255}, {255, 255, 255, 255},
        {9, 9, 9, 255}, {100, 150, 200, 255}};
    for (const Pixel& p : pixels) {
        image->rgba.insert(image->rgba.end(),
                           {static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                            static_cast<std::uint8_t>(p.b), static_cast<std::uint8_t>(p.a)});
    }
    for (const float scale : {1170.0f / 320, 533.0f / 320, 1.6667f, 2.625f, 0.75f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        Scene scene;
        // The odd position keeps the view's edges off whole device pixels, so the choice of the
        // nearest pixel matters. The yellow background would show through any gap in the picture.
        auto& view = scene.add<ui::ImageView>({10.3f, 10.6f, 6, 4}, ui::Color::rgb(1, 1, 0, 1));
        view.setImage(image);
        render::Framebuffer fb;
        render::Renderer().draw(scene.app, scale, fb);
        int inside = 0;
        // Twenty points reach past the view's far corner at (16.3, 14.6), so pixels outside all
        // four sides are looked at too.
        for (int y = 0; y < 20 * scale; ++y) {
            for (int x = 0; x < 20 * scale; ++x) {
                // The point at the pixel's centre, in the view.
                const double px = (x + 0.5) / scale - 10.3;
                const double py = (y + 0.5) / scale - 10.6;
                const Pixel got = pixelAt(fb, x, y);
                if (px < 0 || py < 0 || px >= 6 || py >= 4) {
                    // A centre lying on the view's edge to within a thousandth of a pixel may fall
                    // to either side through float rounding.
                    const bool onEdge =
                        std::min({std::abs(px), std::abs(py), std::abs(px - 6), std::abs(py - 4)}) *
                            scale <
                        1e-3;
                    EXPECT_TRUE(got == kBlack || onEdge) << "(" << x << ", " << y << ")";
                    continue;
                }
                ++inside;
                const auto column = static_cast<int>(px / 2);
                const auto row = static_cast<int>(py / 2);
                // Picture pixels meet at multiples of 2 points, so this is the distance to the
                // nearest seam, in device pixels. On a seam any of the picture's colours passes,
                // but never the background.
                const bool onEdge = std::min(std::abs(px - 2 * std::round(px / 2)),
                                             std::abs(py - 2 * std::round(py / 2))) *
                                        scale <
                                    1e-3;
                if (!onEdge) {
                    EXPECT_EQ(got, pixels[row * 3 + column]) << "(" << x << ", " << y << ")";
                } else {
                    EXPECT_NE(std::find(std::begin(pixels), std::end(pixels), got),
                              std::end(pixels))
                        << "(" << x << ", " << y << ")";
                }
            }
        }
        // Whole pixels only come near the true area, hence the allowance. At scale 0.75 the area
        // is 13.5 pixels, 4 columns by 3 rows or 12 centres lie inside, and more than 10.8 are
        // asked for.
        EXPECT_GT(inside, 6 * 4 * scale * scale * 0.8);
    }
}

// The box around the pixels of the panel of the question that pass the test, or an empty box.
template <class Test>
render::PixelRect boxOfPanelPixels(const render::Framebuffer& fb, float scale, Test test) {
    const ui::Rect panel = ui::AlertView::kPanel;
    // Starts inside out, so the first pixel found replaces all four sides. The right and lower
    // sides are one past the last pixel found.
    render::PixelRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = static_cast<int>(panel.y * scale); y < (panel.y + panel.height) * scale; ++y) {
        for (int x = static_cast<int>(panel.x * scale); x < (panel.x + panel.width) * scale; ++x) {
            if (test(pixelAt(fb, x, y))) {
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
                       std::max(box.y1, y + 1)};
            }
        }
    }
    return box;
}

TEST(RendererTest, AtAnyScaleTheQuestionsWordsStandWhereTheyStandAtScaleTwo) {
    render::FontFiles fonts("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    // Stops at once without the fonts, as the measurements below are of drawn words.
    ASSERT_NE(fonts.text(), nullptr);
    TestProgram program;
    program.screen().askForNewArtwork();
    const render::Renderer renderer(fonts);
    // Dark words on the light panel; the buttons' words blue.
    const auto dark = [](const Pixel& p) { return p.r < 100 && p.g < 100 && p.b < 100; };
    const auto blue = [](const Pixel& p) { return p.b > p.r + 100; };
    render::Framebuffer two;
    renderer.draw(program.application, 2, two);
    const render::PixelRect words = boxOfPanelPixels(two, 2, dark);
    const render::PixelRect buttons = boxOfPanelPixels(two, 2, blue);
    // An empty box still holds the extreme integers it started with, and comparing against those
    // would say nothing.
    ASSERT_FALSE(words.isEmpty());
    ASSERT_FALSE(buttons.isEmpty());
    for (const float scale : {1170.0f / 320, 533.0f / 320, 2.625f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        render::Framebuffer fb;
        renderer.draw(program.application, scale, fb);
        // Glyphs are placed on whole pixels and hinted by nothing: a pixel or two either way.
        const auto expectNear = [&](render::PixelRect got, render::PixelRect atTwo) {
            // Pixels at this scale for one pixel at scale 2. For 533 / 320 it is about 0.83, so an
            // edge at 100 is expected near 83.3, give or take 2.83.
            const float k = scale / 2;
            EXPECT_NEAR(got.x0, atTwo.x0 * k, 2 + k);
            EXPECT_NEAR(got.y0, atTwo.y0 * k, 2 + k);
            EXPECT_NEAR(got.x1, atTwo.x1 * k, 2 + k);
            EXPECT_NEAR(got.y1, atTwo.y1 * k, 2 + k);
        };
        expectNear(boxOfPanelPixels(fb, scale, dark), words);
        expectNear(boxOfPanelPixels(fb, scale, blue), buttons);
    }
}

// --- The program's start screen, written by the replay driver -----------------------------------

// Read back through the program's own image loading.
ui::Image startScreenShot() {
    // Must live until the picture has been loaded, since the script and the shot both lie in it.
    ScratchDirectory folder;
    const std::string script = folder.path() + "/start.txt";
    const std::string shot = folder.path() + "/start.png";
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before the program starts.
    std::ofstream(script) << "shot " << shot << "\n";
    // The quotes keep a path with spaces in one piece when the shell splits the command.
    const std::string command =
        std::string("'") + VORLANE_BINARY_DIR + "/vorlane' --replay '" + script + "' --scale 1";
    const int status = std::system(command.c_str());
    // The exit status means something only after a normal exit, so that is asked first. Failures
    // are thrown because the fatal assertions of GoogleTest work only in functions that return
    // nothing.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the replay driver failed: " + command);
    }
    ui::ImageLibrary images(folder.path());
    const ui::Image picture = *images.imageNamed("start.png");
    if (!images.error().empty()) {
        throw std::runtime_error(images.error());
    }
    return picture;
}

TEST(RendererTest, TheStartScreenShowsGreyTheDarkArtworkAndTheBlackToolbarWithItsIcons) {
    const ui::Image shot = startScreenShot();
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 480);
    const Pixel grey{128, 128, 128, 255};
    const Pixel darkGrey{85, 85, 85, 255};
    // Points lie on both sides of each border: the artwork fills 20 to 299 across and 15 to 434
    // down, which is 40 by 60 cells of 7 points, and the toolbar begins at row 450.
    const PixelCase cases[] = {
        {0, 0, grey},         {319, 0, grey},      {19, 200, grey},     {300, 200, grey},
        {160, 14, grey},      {160, 435, grey},    {0, 449, grey},      {319, 449, grey},
        {20, 15, darkGrey},   {299, 15, darkGrey}, {20, 434, darkGrey}, {299, 434, darkGrey},
        {160, 225, darkGrey}, {0, 450, kBlack},    {319, 479, kBlack},  {2, 465, kBlack},
    };
    for (const PixelCase& c : cases) {
        EXPECT_EQ(pixelAt(shot, c.x, c.y), c.expected) << "pixel (" << c.x << ", " << c.y << ")";
    }

    // The item frames of the program's own toolbar: each icon shows within its item; the
    // flexible space and the margins stay black.
    TestProgram program;
    ui::Toolbar& toolbar = program.toolbar();
    ASSERT_EQ(toolbar.items().size(), 8u);
    int previousRight = 0;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i + 1);
        const ui::Rect frame = toolbar.itemFrame(i);
        const ui::Point topLeft = toolbar.convertToWindow({frame.x, frame.y});
        const ui::Point bottomRight =
            toolbar.convertToWindow({frame.x + frame.width, frame.y + frame.height});
        const int left = static_cast<int>(topLeft.x);
        const int right = static_cast<int>(bottomRight.x);
        // Leaves the previous right edge where it was, so the black check before the next item
        // covers the flexible space as well.
        if (toolbar.items()[i]->isFlexibleSpace()) {
            continue;
        }
        // Black from the previous item's right edge to this one's left edge.
        for (int x = previousRight; x < left; ++x) {
            for (int y = 450; y < 480; ++y) {
                ASSERT_EQ(pixelAt(shot, x, y), kBlack)
                    << "between items at (" << x << ", " << y << ")";
            }
        }
        // Counts whatever is not pure black, so the icon's exact shape and shades do not matter.
        int lit = 0;
        for (int y = static_cast<int>(topLeft.y); y < static_cast<int>(bottomRight.y); ++y) {
            for (int x = left; x < right; ++x) {
                lit += pixelAt(shot, x, y) == kBlack ? 0 : 1;
            }
        }
        EXPECT_GT(lit, 20) << "the icon is not drawn";
        previousRight = right;
    }
    // Whatever lies right of the last item, checked along one row halfway down the toolbar.
    for (int x = previousRight; x < 320; ++x) {
        EXPECT_EQ(pixelAt(shot, x, 465), kBlack) << "right margin at x " << x;
    }
}

}  // namespace

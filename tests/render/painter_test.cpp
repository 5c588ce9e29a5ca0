/*
 * Tests what the painter puts on screen, pixel by pixel. Most tests build a small view tree in a
 * Scene, paint it into a new framebuffer and compare chosen pixels, mostly on both sides of an
 * edge, with values worked out by hand. Time comes from a manual clock, so a transition can be
 * stopped halfway. The last test instead runs the built program as a separate process, has it
 * write its start screen to a PNG, and compares that picture with the toolbar layout of a program
 * created in the test.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/image.h"
#include "platform/view.h"
#include "platform/window.h"
#include "render/framebuffer.h"
#include "render/painter.h"
#include "tests/support/pixels.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_program.h"

namespace {

constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kRed{255, 0, 0, 255};

// Views shown in a window with nothing else, drawn on demand.
struct Scene {
    // The order of these members matters: app is built from clock and window from app, and members
    // are constructed in the order they are declared.
    ui::ManualClock clock;
    ui::Application app{clock, VORLANE_SOURCE_DIR "/resources"};
    ui::Window window{app, {0, 0, 320, 480}};
    // Fills the window from its origin, so the frame of a view added here is also its place on
    // screen in points, and in pixels at scale 1.
    ui::View root{{0, 0, 320, 480}};  // clear: the black of an empty screen shows through

    Scene() {
        window.addSubview(root);
        window.makeKeyAndVisible();
    }
    // Adds a view to the given parent, or to root when there is none; the frame is in that
    // parent's coordinates. The tree takes ownership, so the returned reference is good only while
    // the view stays in it.
    template <class T = ui::View>
    T& add(ui::Rect frame, const ui::Color& background, ui::View* parent = nullptr) {
        T& view = (parent ? *parent : root).addSubview(std::make_unique<T>(frame));
        view.setBackgroundColor(background);
        return view;
    }
    // Starts from a new framebuffer each time, so nothing from an earlier paint can show through.
    render::Framebuffer paint(int scale = 1) const {
        render::Framebuffer fb;
        render::Painter().paint(app, scale, fb);
        return fb;
    }
};

struct PixelCase {
    int x;
    int y;
    Pixel expected;
};

// Coordinates are device pixels, not points: at scale 2 they are doubled. A mismatch does not stop
// the loop, so one run reports each wrong pixel.
void expectPixels(const render::Framebuffer& fb, std::initializer_list<PixelCase> cases) {
    for (const PixelCase& c : cases) {
        EXPECT_EQ(pixelAt(fb, c.x, c.y), c.expected) << "pixel (" << c.x << ", " << c.y << ")";
    }
}

TEST(PainterTest, ABackgroundFillsExactlyTheViewsPixelsAtEveryScale) {
    Scene scene;
    scene.add({10, 20, 4, 3}, ui::Color::rgb(1, 0, 0, 1));
    const render::Framebuffer one = scene.paint(1);
    ASSERT_EQ(one.width, 320);
    ASSERT_EQ(one.height, 480);
    // The view covers x 10 to 13 and y 20 to 22. Its first and last pixels are red and the
    // neighbours just outside are black, which catches an edge that is off by one.
    expectPixels(one, {{10, 20, kRed},
                       {13, 22, kRed},
                       {9, 20, kBlack},
                       {14, 20, kBlack},
                       {10, 19, kBlack},
                       {10, 23, kBlack}});
    const render::Framebuffer two = scene.paint(2);
    ASSERT_EQ(two.width, 640);
    ASSERT_EQ(two.height, 960);
    // The same edges doubled: x runs from 10 * 2 = 20 to 14 * 2 - 1 = 27, y from 20 * 2 = 40 to 23
    // * 2 - 1 = 45.
    expectPixels(two, {{20, 40, kRed},
                       {27, 45, kRed},
                       {19, 40, kBlack},
                       {28, 40, kBlack},
                       {20, 39, kBlack},
                       {20, 46, kBlack}});
}

TEST(PainterTest, ChildrenAreDrawnInTheirParentsScaledCoordinatesLastOnTop) {
    Scene scene;
    ui::View& parent = scene.add({45, 45, 10, 10}, ui::Color::rgb(0, 0, 1, 1));
    // Scaling works about the centre, (50, 50), so the 10 points of a side become 20, from 40 to
    // 60. A child's coordinate p then lands at 40 + 2 * p: 5 gives 50.
    parent.setTransform(ui::Transform::makeScale(2, 2));           // (40, 40) to (60, 60) on screen
    scene.add({5, 5, 5, 5}, ui::Color::rgb(1, 0, 0, 1), &parent);  // (50, 50) to (60, 60)
    // One point becomes two pixels a side, 50 and 51, so red shows again from (52, 52).
    scene.add({5, 5, 1, 1}, ui::Color::rgb(0, 1, 0, 1), &parent);  // above the red one
    const Pixel blue{0, 0, 255, 255};
    const Pixel green{0, 255, 0, 255};
    expectPixels(scene.paint(1), {{40, 40, blue},
                                  {49, 49, blue},
                                  {50, 50, green},
                                  {51, 51, green},
                                  {52, 52, kRed},
                                  {59, 59, kRed},
                                  {39, 40, kBlack},
                                  {60, 59, kBlack},
                                  {59, 60, kBlack}});
}

TEST(PainterTest, AlphaOfViewsAndColorsBlendsOverWhatLiesBeneath) {
    Scene scene;
    // Opacity 0.2 is 51 of 255: exact integers, no rounding to argue about.
    ui::View& blue = scene.add({0, 0, 10, 10}, ui::Color::rgb(0, 0, 1, 1));
    // Red at 0.2 gives 51 and leaves 0.8 of the blue: 255 - 51 = 204.
    scene.add({0, 0, 10, 10}, ui::Color::rgb(1, 0, 0, 1), &blue).setAlpha(0.2f);
    // The clear parent paints nothing itself, but its opacity multiplies that of its child.
    ui::View& half = scene.add({20, 0, 10, 10}, ui::Color::clearColor());
    half.setAlpha(0.5f);
    scene.add({0, 0, 10, 10}, ui::Color::whiteColor(), &half).setAlpha(0.4f);  // 0.5 * 0.4
    // Here the 0.2 comes from the colour's own alpha, not the view's, and must give the same 51.
    scene.add({40, 0, 10, 10}, ui::Color::grey(1, 0.2f));
    ui::View& hidden = scene.add({60, 0, 10, 10}, ui::Color::whiteColor());
    hidden.setAlpha(0);
    scene.add({0, 0, 5, 5}, ui::Color::whiteColor(), &hidden);  // hidden with its parent
    expectPixels(scene.paint(1), {{5, 5, {51, 0, 204, 255}},
                                  {25, 5, {51, 51, 51, 255}},
                                  {45, 5, {51, 51, 51, 255}},
                                  {62, 2, kBlack}});
}

TEST(PainterTest, ColorsAreClampedForDisplayAndGreysDrawnAsEqualRedGreenBlue) {
    struct Case {
        ui::Color color;
        Pixel expected;
    };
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
        // One-point views at x 0, 2, 4 and so on: the gaps keep neighbouring cases apart. The loop
        // below counts x the same way to find them again.
        scene.add({static_cast<float>(x), 0, 1, 1}, c.color);
        x += 2;
    }
    const render::Framebuffer fb = scene.paint(1);
    x = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(pixelAt(fb, x, 0), c.expected) << "view at x " << x;
        // Black is expected only for the clear colour, so it stands for "transparent" here. An
        // opaque black case added to the table would fail this line.
        EXPECT_EQ(render::displayColor(c.color).a, c.expected == kBlack ? 0 : 255);
        x += 2;
    }
}

TEST(PainterTest, AnImageIsStretchedNearestNeighbour) {
    auto image = std::make_shared<ui::Image>();
    image->width = 3;
    image->height = 2;
    // The fifth pixel has a colour, 9, but alpha 0: that colour must not reach the screen.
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
        const render::Framebuffer fb = scene.paint(scale);
        // Each picture pixel covers 2 x 2 points.
        for (int y = 0; y < 4 * scale; ++y) {
            for (int x = 0; x < 6 * scale; ++x) {
                // A picture pixel is 2 * scale device pixels wide. At scale 2 that is 4, so x 7
                // falls in column 1 and x 8 in column 2. The comparison is exact up to the seams,
                // so smoothing would fail it.
                const int column = x / (2 * scale);
                const Pixel expected = y < 2 * scale ? top[column] : bottom[column];
                EXPECT_EQ(pixelAt(fb, 10 * scale + x, 10 * scale + y), expected)
                    << "at (" << x << ", " << y << ") in the view";
            }
        }
        EXPECT_EQ(pixelAt(fb, 10 * scale - 1, 10 * scale), kBlack);
        EXPECT_EQ(pixelAt(fb, 16 * scale, 10 * scale), kBlack);
    }
}

TEST(PainterTest, TheScreenShowsThePresentationDuringATransition) {
    Scene scene;
    ui::View& white = scene.add({0, 0, 10, 10}, ui::Color::whiteColor());
    // The block sets the alpha to 0, yet the paint right after it, with no time passed, must still
    // show full white. The test never advances the app itself: moving the clock has to be enough.
    scene.app.transitionWithView(
        scene.root, 1.0, 0, [&] { white.setAlpha(0); }, nullptr);
    EXPECT_EQ(pixelAt(scene.paint(), 5, 5), (Pixel{255, 255, 255, 255}));
    scene.clock.advance(0.5);
    const Pixel halfway = pixelAt(scene.paint(), 5, 5);
    // Only the bounds are checked, so the test does not depend on the exact course of the fade.
    EXPECT_GT(halfway.r, 0);
    EXPECT_LT(halfway.r, 255);
    scene.clock.advance(0.5);
    EXPECT_EQ(pixelAt(scene.paint(), 5, 5), kBlack);
}

// --- The program's start screen, written by the replay driver -----------------------------------

// Read back through the program's own image loading.
ui::Image startScreenShot() {
    ScratchDirectory folder;
    const std::string script = folder.path() + "/start.txt";
    const std::string shot = folder.path() + "/start.png";
    // The stream is a temporary, closed at the end of this statement, so the script is completely
    // written before the program reads it. A named stream could still hold the line in its buffer.
    std::ofstream(script) << "shot " << shot << "\n";
    const std::string command =
        std::string("'") + VORLANE_BINARY_DIR + "/vorlane' --replay '" + script + "' --scale 1";
    const int status = std::system(command.c_str());
    // The exit code means something only if the process ended by itself, so that is asked first; a
    // process killed by a signal counts as a failure too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the replay driver failed: " + command);
    }
    ui::ImageLibrary images(folder.path());
    // Copied, because the library and the folder are both gone when this function returns.
    const ui::Image picture = *images.imageNamed("start.png");
    if (!images.error().empty()) {
        throw std::runtime_error(images.error());
    }
    return picture;
}

TEST(PainterTest, TheStartScreenShowsGreyTheDarkArtworkAndTheBlackToolbarWithItsIcons) {
    const ui::Image shot = startScreenShot();
    // The size must be right before going on, since the pixels below are read at fixed places up
    // to (319, 479).
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 480);
    const Pixel grey{128, 128, 128, 255};
    const Pixel darkGrey{85, 85, 85, 255};
    // The points lie on both sides of each border: the artwork spans x 20 to 299 and y 15 to 434,
    // so 19, 300, 14 and 435 are still grey. The toolbar begins at y 450, just below the last grey
    // row.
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
    // Only the layout comes from this program; the pixels come from the other process's picture.
    ui::Toolbar& toolbar = program.toolbar();
    ASSERT_EQ(toolbar.items().size(), 8u);
    // Starting at 0 makes the first pass check the left margin as well.
    int previousRight = 0;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i + 1);
        const ui::Rect frame = toolbar.itemFrame(i);
        const ui::Point topLeft = toolbar.convertToWindow({frame.x, frame.y});
        const ui::Point bottomRight =
            toolbar.convertToWindow({frame.x + frame.width, frame.y + frame.height});
        const int left = static_cast<int>(topLeft.x);
        const int right = static_cast<int>(bottomRight.x);
        // Leaves previousRight alone, so the next item's check for black covers the whole flexible
        // space too.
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
        // Counts the pixels in the item's frame that are not black; asking for more than 20 keeps
        // a few stray ones from passing as an icon.
        int lit = 0;
        for (int y = static_cast<int>(topLeft.y); y < static_cast<int>(bottomRight.y); ++y) {
            for (int x = left; x < right; ++x) {
                lit += pixelAt(shot, x, y) == kBlack ? 0 : 1;
            }
        }
        EXPECT_GT(lit, 20) << "the icon is not drawn";
        previousRight = right;
    }
    // previousRight is now the right edge of the last item that is not a space. One row, halfway
    // down the bar, stands for the margin.
    for (int x = previousRight; x < 320; ++x) {
        EXPECT_EQ(pixelAt(shot, x, 465), kBlack) << "right margin at x " << x;
    }
}

}  // namespace

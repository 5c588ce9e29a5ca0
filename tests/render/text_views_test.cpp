/*
 * Draws small view trees into framebuffers in memory and judges the pixels, often by the smallest
 * box around everything that is not black. A test typically builds a Scene, adds a label or button
 * to its root view, draws at some scale and compares the ink with the view's frame converted to
 * pixels. The damage tests instead keep one framebuffer across several changes, redraw only what
 * the application reports as damaged, and compare the result with a complete drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/label.h"
#include "platform/notice.h"
#include "platform/view.h"
#include "platform/window.h"
#include "render/framebuffer.h"
#include "render/region.h"
#include "render/renderer.h"
#include "render/text.h"
#include "tests/support/pixels.h"
#include "tests/support/test_program.h"

// Text in the view tree (labels, buttons' titles) and the notice, as the renderer draws them.
namespace {

const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr Pixel kBlack{0, 0, 0, 255};

// The fonts are loaded on the first call and live in a function static, so the returned reference
// stays valid for later tests. Without them the call throws, which fails the test at once instead
// of letting it examine a picture without text.
const render::TextRenderer& fonts() {
    static render::FontFiles files(kRegularFont, kBoldFont);
    if (files.text() == nullptr) {
        throw std::runtime_error("the DejaVu fonts are missing");
    }
    return *files.text();
}

// Views on the black of an empty screen.
struct Scene {
    // The order of the members matters: app is built from clock and window from app, and
    // destruction runs the other way.
    ui::ManualClock clock;
    ui::Application app{clock, VORLANE_SOURCE_DIR "/resources"};
    ui::Window window{app, ui::Application::applicationFrame()};
    ui::View root{ui::Application::applicationFrame()};

    Scene() {
        window.addSubview(root);
        window.makeKeyAndVisible();
    }
    // The root view takes ownership of the label, so the reference is good only while the label
    // stays in this scene.
    ui::Label& addLabel(ui::Rect frame, std::string text, ui::TextStyle style = {}) {
        auto& label = root.addSubview(std::make_unique<ui::Label>(frame));
        label.setText(std::move(text));
        label.setStyle(style);
        return label;
    }
    render::Framebuffer draw(float scale) const {
        render::Framebuffer fb;
        render::Renderer(&fonts()).draw(app, scale, fb);
        return fb;
    }
};

// The box around the pixels that are not black, within `area` of the framebuffer.
render::PixelRect inkBox(const render::Framebuffer& fb, render::PixelRect area) {
    // The box starts inside out, so the first pixel found sets all four sides. The right and
    // bottom sides are exclusive: a single pixel at (5, 7) gives {5, 7, 6, 8}.
    render::PixelRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    area = area.intersected(fb.bounds());
    for (int y = area.y0; y < area.y1; ++y) {
        for (int x = area.x0; x < area.x1; ++x) {
            if (!(pixelAt(fb, x, y) == kBlack)) {
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
                       std::max(box.y1, y + 1)};
            }
        }
    }
    // Without ink the left side is still INT_MAX, and the default rectangle is returned instead of
    // the inverted one.
    return box.x0 == INT_MAX ? render::PixelRect{} : box;
}

// Coordinates are cut to whole points before they are scaled, so the result is exact only for
// frames on whole points: {100, 200, 120, 30} at scale 2 gives {200, 400, 440, 460}.
render::PixelRect pixelsOf(ui::Rect r, int scale) {
    return {static_cast<int>(r.x) * scale, static_cast<int>(r.y) * scale,
            static_cast<int>(r.x + r.width) * scale, static_cast<int>(r.y + r.height) * scale};
}

class LabelScaleTest : public testing::TestWithParam<int> {};

TEST_P(LabelScaleTest, TheTextIsDrawnCentredInTheLabelsFrameAndNothingOutside) {
    const int scale = GetParam();
    Scene scene;
    const ui::Rect frame{100, 200, 120, 30};
    scene.addLabel(frame, "Bilder", {17, ui::Color::whiteColor(), true});
    const render::Framebuffer fb = scene.draw(static_cast<float>(scale));
    const render::PixelRect inside = pixelsOf(frame, scale);
    // Ink beyond the frame would stretch the first box past the second, so equal boxes prove there
    // is none.
    EXPECT_EQ(inkBox(fb, fb.bounds()), inkBox(fb, inside)) << "ink outside the frame";
    const render::PixelRect ink = inkBox(fb, inside);
    ASSERT_FALSE(ink.isEmpty());
    // As wide as "Bilder" at 17 points, less the first and last letters' bearings.
    const float width = fonts().measure("Bilder", 17.0f * static_cast<float>(scale), true);
    EXPECT_NEAR(ink.x1 - ink.x0, width, 2 + 1.5 * scale);
    // Centred across; down, the capitals' middle lies at the frame's middle.
    EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, 160.0 * scale, 1 + scale);
    // The frame's middle is at 200 + 30 / 2 = 215 points; at scale 3 the ink's middle may stray
    // from pixel 645 by 4.
    EXPECT_NEAR((ink.y0 + ink.y1) / 2.0, 215.0 * scale, 1 + scale);
    // Crisp: a label a whole point further right is the same picture moved by `scale` pixels.
    Scene moved;
    moved.addLabel({101, 200, 120, 30}, "Bilder", {17, ui::Color::whiteColor(), true});
    const render::Framebuffer other = moved.draw(static_cast<float>(scale));
    for (int y = inside.y0; y < inside.y1; ++y) {
        for (int x = inside.x0; x < inside.x1; ++x) {
            ASSERT_EQ(pixelAt(fb, x, y), pixelAt(other, x + scale, y)) << x << ", " << y;
        }
    }
}

// Range leaves out its end, so the scales are 1 to 8.
INSTANTIATE_TEST_SUITE_P(Scales, LabelScaleTest, testing::Range(1, 9));

TEST(LabelTest, TextWiderThanTheFrameIsCutAtItsEdges) {
    Scene scene;
    const ui::Rect frame{100, 200, 40, 12};
    scene.addLabel(frame, "Löschen Löschen Löschen");
    for (const int scale : {1, 2, 3}) {
        const render::Framebuffer fb = scene.draw(static_cast<float>(scale));
        const render::PixelRect inside = pixelsOf(frame, scale);
        EXPECT_EQ(inkBox(fb, fb.bounds()), inkBox(fb, inside)) << "scale " << scale;
        // Ink in the frame's very first column shows that the text runs up to the left edge and is
        // cut there, not merely that it stays inside.
        EXPECT_EQ(inkBox(fb, inside).x0, inside.x0) << "scale " << scale;
    }
}

TEST(LabelTest, TheStylesColourAndTheViewsOpacityTintTheText) {
    Scene scene;
    ui::Label& label = scene.addLabel({0, 0, 320, 60}, "Export", {40, ui::Color::rgb(1, 0, 0, 1)});
    const auto brightest = [](const render::Framebuffer& fb) {
        Pixel most = kBlack;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 320; ++x) {
                const Pixel p = pixelAt(fb, x, y);
                EXPECT_EQ(p.g, 0);
                EXPECT_EQ(p.b, 0);
                most = p.r > most.r ? p : most;
            }
        }
        return most;
    };
    // At 40 points the strokes are wide enough to cover some pixels completely, so the brightest
    // one has the style's pure colour. With opacity 0.2 over black it becomes 255 x 0.2 = 51.
    EXPECT_EQ(brightest(scene.draw(1)), (Pixel{255, 0, 0, 255}));
    label.setAlpha(0.2f);
    EXPECT_EQ(brightest(scene.draw(1)), (Pixel{51, 0, 0, 255}));
}

TEST(LabelTest, WithoutFontsALabelDrawsItsBackgroundOnly) {
    Scene scene;
    ui::Label& label = scene.addLabel({10, 10, 50, 20}, "Neu");
    label.setBackgroundColor(ui::Color::rgb(0, 0, 1, 1));
    render::Framebuffer fb;
    render::Renderer().draw(scene.app, 2, fb);
    // The label's frame at scale 2: from (10, 10) to (60, 30) in points, doubled.
    EXPECT_EQ(inkBox(fb, fb.bounds()), (render::PixelRect{20, 20, 120, 60}));
    EXPECT_EQ(pixelAt(fb, 60, 40), (Pixel{0, 0, 255, 255}));
}

TEST(ButtonTitleTest, ATitleIsDrawnOnTheButtonAndFadesWhilePressed) {
    Scene scene;
    auto& button = scene.root.addSubview(std::make_unique<ui::Button>(ui::Rect{40, 40, 80, 44}));
    button.setTitle("Kopie", {17, ui::Color::whiteColor(), false});
    const auto brightest = [](const render::Framebuffer& fb, render::PixelRect area) {
        int most = 0;
        for (int y = area.y0; y < area.y1; ++y) {
            for (int x = area.x0; x < area.x1; ++x) {
                most = std::max(most, pixelAt(fb, x, y).r);
            }
        }
        return most;
    };
    const render::PixelRect area = pixelsOf({40, 40, 80, 44}, 2);
    render::Framebuffer fb = scene.draw(2);
    EXPECT_EQ(inkBox(fb, fb.bounds()), inkBox(fb, area));
    EXPECT_EQ(brightest(fb, area), 255);
    scene.app.touchDown(1, {80, 60});
    ASSERT_TRUE(button.isHighlighted());
    fb = scene.draw(2);
    EXPECT_EQ(brightest(fb, area), 89);  // 255 x 0.35
    // Nothing darkens the button itself: the black around the title stays as it was.
    EXPECT_EQ(pixelAt(fb, 82, 82), kBlack);
}

// --- What the frames draw
// -------------------------------------------------------------------------

// Draws only the damage over the frame before, and the whole screen anew: the two must agree.
testing::AssertionResult drawsAsWhole(ui::Application& app, const render::Renderer& renderer,
                                      float scale, render::Framebuffer& frame) {
    // Time moves on first, so that changes due by now are part of the damage read next.
    // didDisplay() follows once that damage has been turned into a region and drawn; the next call
    // then deals only with later changes. The caller must have drawn `frame` whole at the same
    // scale before, since its size and its undamaged pixels are taken as they are.
    app.advance();
    const render::Region region = render::regionOf(app.damage(), scale, frame.width, frame.height);
    renderer.draw(app, scale, frame, region);
    app.didDisplay();
    render::Framebuffer whole;
    renderer.draw(app, scale, whole);
    for (int y = 0; y < whole.height; ++y) {
        for (int x = 0; x < whole.width; ++x) {
            if (!(pixelAt(frame, x, y) == pixelAt(whole, x, y))) {
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << pixelAt(frame, x, y)
                       << ", drawn whole " << pixelAt(whole, x, y);
            }
        }
    }
    return testing::AssertionSuccess();
}

TEST(TextDamageTest, ALabelsNewTextIsDrawnFromItsDamageAlone) {
    Scene scene;
    ui::Label& label = scene.addLabel({100, 200, 120, 30}, "Bilder");
    const render::Renderer renderer(&fonts());
    // The last scale is 3.65625, where edges on whole points fall between pixels: 100 points
    // become 365.625. The label keeps its text and style from one scale to the next.
    for (const float scale : {1.0f, 2.0f, 1170.0f / 320}) {
        render::Framebuffer frame;
        renderer.draw(scene.app, scale, frame);
        scene.app.didDisplay();
        // The empty text matters: its damage must cover the old letters, or they would stay in the
        // frame.
        for (const char* text : {"Noch keine Bilder", "", "Malen"}) {
            label.setText(text);
            EXPECT_TRUE(drawsAsWhole(scene.app, renderer, scale, frame)) << text;
        }
        label.setStyle({24, ui::Color::rgb(0, 1, 0, 1), true});
        EXPECT_TRUE(drawsAsWhole(scene.app, renderer, scale, frame));
    }
}

TEST(TextDamageTest, TheNoticeComesGoesAndLightsUpOverThePaintingAndTheQuestion) {
    TestProgram program;
    const render::Renderer renderer(&fonts());
    for (const float scale : {1.0f, 2.0f, 533.0f / 320}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        ui::Application& app = program.application;
        render::Framebuffer frame;
        renderer.draw(app, scale, frame);
        app.didDisplay();
        app.showNotice("Bild gelöscht – Rückgängig", 2, [] {});
        EXPECT_TRUE(drawsAsWhole(app, renderer, scale, frame));
        program.screen().askForNewArtwork();  // the question dims what lies under the notice
        EXPECT_TRUE(drawsAsWhole(app, renderer, scale, frame));
        program.down(1, ui::Notice::kFrame.center());
        EXPECT_TRUE(drawsAsWhole(app, renderer, scale, frame));
        program.move(1, {160, 300});
        EXPECT_TRUE(drawsAsWhole(app, renderer, scale, frame));
        program.up(1);
        // No frame is drawn between lifting the finger and the second notice, so one damaged
        // region has to cover both changes.
        app.showNotice("Zweiter Hinweis", 1);
        EXPECT_TRUE(drawsAsWhole(app, renderer, scale, frame));
        // This is the second notice's whole duration. It goes when drawsAsWhole() advances the
        // application, so visibleNotice() is asked only afterwards.
        program.clock.advance(1);
        EXPECT_TRUE(drawsAsWhole(app, renderer, scale, frame));
        EXPECT_EQ(app.visibleNotice(), nullptr);
        // Answers the question asked above, so that the next scale does not start with it still
        // open.
        app.pressAlertButton(0);
        EXPECT_TRUE(drawsAsWhole(app, renderer, scale, frame));
    }
}

}  // namespace

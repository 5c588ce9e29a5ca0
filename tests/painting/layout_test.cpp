/*
 * Checks the view tree and toolbar that exist before the user has done anything. The fixture
 * starts the program, and the tests then compare view addresses for stacking order, exact frames
 * and alphas for placement, and stored values for the tool state. The toolbar tests examine its
 * item list and the frames computed from it. Only the last test sends a tap, to show that stacking
 * order decides which view receives it. Frames are given in the parent's coordinates, so a view
 * inside the colour picker is placed relative to the picker.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/screen_test.h"

// The screen as start-up builds it: the views, their order, frames and start states, and the
// toolbar's items.
namespace screen_layout {
namespace {

using cases::PrintTo;

using VC = painting::PaintingScreen;

// Gives failure messages the actual numbers, which EXPECT_TRUE on a comparison would leave out.
std::string show(const ui::Rect& rect) {
    std::ostringstream out;
    out << "(" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ")";
    return out.str();
}

// Overload for centres and touch points, used in the same way.
std::string show(const ui::Point& point) {
    std::ostringstream out;
    out << "(" << point.x << ", " << point.y << ")";
    return out.str();
}

// Shared by the plain tests and, through StartFrames, by the parameterised ones.
class ScreenAtStartUp : public ScreenTest {
protected:
    ui::Toolbar& toolbar() { return program.toolbar(); }
};

// Subviews are listed from the bottom up, so a later view covers an earlier one where they
// overlap. The toolbar must stay last: the eight buttons start partly underneath it.
TEST_F(ScreenAtStartUp, RootViewHoldsElevenViewsInStackingOrder) {
    const std::vector<const ui::View*> expected{&vc().canvas(),
                                                &vc().colorPicker(),
                                                vc().optionButton("icon_3d"),
                                                vc().optionButton("icon_textur"),
                                                vc().optionButton("icon_floodfill"),
                                                vc().optionButton("icon_draw"),
                                                vc().optionButton("icon_line"),
                                                vc().optionButton("icon_outline"),
                                                vc().optionButton("icon_erase"),
                                                vc().optionButton("icon_erase_all"),
                                                &toolbar()};
    const auto& subviews = vc().root().subviews();
    // Ends the test on a wrong count, since the loop would otherwise read past the shorter list.
    ASSERT_EQ(subviews.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Compares addresses, so a view of the same type in the wrong place is noticed.
        EXPECT_EQ(subviews[i].get(), expected[i]) << "subview " << i + 1 << " from the bottom";
    }
    EXPECT_EQ(&program.screen().view(), &vc().root());
}

// The marker has to come after the palette, or the palette would be drawn over it. The size is
// asserted before the three entries are read.
TEST_F(ScreenAtStartUp, ColorPickerHoldsSwatchPaletteAndMarkerInOrder) {
    const auto& subviews = vc().colorPicker().subviews();
    ASSERT_EQ(subviews.size(), 3u);
    EXPECT_EQ(subviews[0].get(), &vc().pickerColorSample());
    EXPECT_EQ(subviews[1].get(), &vc().palette());
    EXPECT_EQ(subviews[2].get(), &vc().paletteMarker());
}

// --- Frames as seen from each view's parent ---

struct FrameCase {
    const char* name;
    // A function rather than a pointer, because the cases are made before any fixture has started
    // a program. It is called inside the test, when the views exist.
    std::function<const ui::View*(VC&)> view;
    ui::Rect frame;
    // The view's own alpha, not the combined effect of its parents: the swatch has 1 while the
    // colour picker around it has 0.
    float alpha;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already has.
class StartFrames : public ScreenAtStartUp, public testing::WithParamInterface<FrameCase> {};

TEST_P(StartFrames, FrameAndAlpha) {
    const FrameCase& c = GetParam();
    const ui::View* view = c.view(vc());
    // Some cases return the pointer from optionButton, so a null must end the test before it is
    // dereferenced.
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->frame() == c.frame) << "frame " << show(view->frame());
    EXPECT_EQ(view->alpha(), c.alpha);
}

// All eight option buttons start stacked on this one frame. It reaches down to 470 + 53 = 523,
// below the 480-point screen, so just its top 10 points are on the screen.
const ui::Rect kButtonFrame{160, 470, 53, 53};

// Frames take a view's transform into account. The canvas therefore appears here at 280 by 420,
// although its bounds stay at 40 by 60.
INSTANTIATE_TEST_SUITE_P(
    Views, StartFrames,
    testing::Values(
        FrameCase{"Main", [](VC& vc) { return &vc.root(); }, {0, 0, 320, 480}, 1},
        // Seven times 40 by 60 points about the centre (160, 225).
        FrameCase{"Canvas",
                  [](VC& vc) -> const ui::View* { return &vc.canvas(); },
                  {20, 15, 280, 420},
                  1},
        FrameCase{"ColorPicker", [](VC& vc) { return &vc.colorPicker(); }, {0, 0, 320, 480}, 0},
        FrameCase{"Swatch", [](VC& vc) { return &vc.pickerColorSample(); }, {10, 10, 300, 90}, 1},
        FrameCase{"Palette",
                  [](VC& vc) -> const ui::View* { return &vc.palette(); },
                  {0, 110, 320, 340},
                  1},
        FrameCase{"Marker",
                  [](VC& vc) -> const ui::View* { return &vc.paletteMarker(); },
                  {-1, 269, 24, 24},
                  1},
        FrameCase{"Bevel", [](VC& vc) -> const ui::View* { return vc.optionButton("icon_3d"); },
                  kButtonFrame, 1},
        FrameCase{"Texture",
                  [](VC& vc) -> const ui::View* { return vc.optionButton("icon_textur"); },
                  kButtonFrame, 1},
        FrameCase{"FloodFill",
                  [](VC& vc) -> const ui::View* { return vc.optionButton("icon_floodfill"); },
                  kButtonFrame, 1},
        FrameCase{"Draw", [](VC& vc) -> const ui::View* { return vc.optionButton("icon_draw"); },
                  kButtonFrame, 1},
        FrameCase{"Line", [](VC& vc) -> const ui::View* { return vc.optionButton("icon_line"); },
                  kButtonFrame, 1},
        FrameCase{"Outline",
                  [](VC& vc) -> const ui::View* { return vc.optionButton("icon_outline"); },
                  kButtonFrame, 1},
        FrameCase{"Erase", [](VC& vc) -> const ui::View* { return vc.optionButton("icon_erase"); },
                  kButtonFrame, 1},
        FrameCase{"EraseAll",
                  [](VC& vc) -> const ui::View* { return vc.optionButton("icon_erase_all"); },
                  kButtonFrame, 1}),
    CaseName());

// The bar's lower edge is 450 + 30 = 480, the bottom of the screen.
TEST_F(ScreenAtStartUp, ToolbarLiesAlongTheBottom) {
    EXPECT_TRUE(toolbar().frame() == (ui::Rect{0, 450, 320, 30})) << show(toolbar().frame());
    EXPECT_EQ(toolbar().barStyle(), ui::BarStyle::black);
}

// Zoom changes the transform and leaves the bounds alone. A cell's centre is scaled about the
// canvas centre: for cell (0, 0), x = 160 + (0.5 - 20) * 7 = 23.5 and y = 225 + (0.5 - 30) * 7 =
// 18.5.
TEST_F(ScreenAtStartUp, CanvasIsZoomedSevenTimesAboutItsCentre) {
    EXPECT_TRUE(vc().canvas().center() == (ui::Point{160, 225})) << show(vc().canvas().center());
    EXPECT_TRUE(vc().canvas().transform() == ui::Transform::makeScale(7, 7));
    EXPECT_TRUE(vc().canvas().bounds() == (ui::Rect{0, 0, 40, 60}));
    // The corner cells' centres on the screen.
    EXPECT_TRUE(program.cellOnScreen(0, 0) == (ui::Point{23.5f, 18.5f}))
        << show(program.cellOnScreen(0, 0));
    EXPECT_TRUE(program.cellOnScreen(39, 59) == (ui::Point{296.5f, 431.5f}))
        << show(program.cellOnScreen(39, 59));
}

TEST_F(ScreenAtStartUp, BackgroundColors) {
    EXPECT_EQ(vc().root().backgroundColor(), ui::Color::grayColor());
    EXPECT_EQ(vc().canvas().backgroundColor(), ui::Color::darkGrayColor());
    EXPECT_EQ(vc().colorPicker().backgroundColor(), ui::Color::blackColor());
    // Compared with the drawing colour itself, not a constant, because the swatch has to show
    // whatever colour is current.
    EXPECT_EQ(vc().pickerColorSample().backgroundColor(), vc().drawingColor());
    EXPECT_TRUE(vc().root().isUserInteractionEnabled());
    EXPECT_TRUE(vc().root().isMultipleTouchEnabled());
}

// Previous tool and current tool start out equal, so there is no other tool to return to yet. The
// last pinch scale starts at 1, the factor that leaves a size unchanged.
TEST_F(ScreenAtStartUp, StartValues) {
    EXPECT_EQ(vc().tool(), painting::Tool::draw);
    EXPECT_EQ(vc().previousTool(), painting::Tool::draw);
    EXPECT_EQ(painting::PaintingScreen::kStartZoom, 7.0);
    EXPECT_EQ(vc().lastPinchScale(), 1.0);
    EXPECT_EQ(painting::PaintingScreen::kStartPaletteEntry, 128);
    EXPECT_EQ(vc().markingWalk().walkDepth(), 0);
    EXPECT_TRUE(vc().previousTouch() == (ui::Point{0, 0}));
    EXPECT_EQ(probe().panFrom().x, 0.0);
    EXPECT_EQ(probe().panFrom().y, 0.0);
    EXPECT_TRUE(program.application.applicationFrame() == (ui::Rect{0, 0, 320, 480}));
    EXPECT_TRUE(program.application.isIdleTimerDisabled());
}

// --- The toolbar's items ---

TEST_F(ScreenAtStartUp, ToolbarHoldsEightItemsWithTheFlexibleSpaceSixth) {
    // The null entry stands for the flexible space, which has no picture. It has index 5 and is
    // therefore the sixth item.
    const char* const images[] = {"icon_pinsel.png",      "icon_rubber.png", "icon_fill.png",
                                  "icon_zoom11.png",      "icon_back.png",   nullptr,
                                  "icon_colorpicker.png", "icon_palette.png"};
    const auto& items = toolbar().items();
    ASSERT_EQ(items.size(), 8u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Checked for each item, so a picture item that turned into a space, or the reverse, fails
        // at its own position.
        EXPECT_EQ(items[i]->isFlexibleSpace(), images[i] == nullptr) << "item " << i + 1;
        if (images[i] != nullptr) {
            EXPECT_EQ(items[i]->image(), program.application.images().imageNamed(images[i]))
                << "item " << i + 1 << " should show " << images[i];
        }
    }
}

// Items 1 to 5 sit side by side at the left end, 7 and 8 side by side at the right end.
TEST_F(ScreenAtStartUp, FlexibleSpacePushesTheLastTwoItemsToTheRightEnd) {
    const ui::Toolbar& bar = toolbar();
    // Converts the one-based positions used in this test to the zero-based index of itemFrame.
    const auto frame = [&](int position) { return bar.itemFrame(position - 1); };
    // The right end is measured in the bar's own coordinates, with the same margin as on the left.
    const float right = bar.bounds().width - ui::Toolbar::kMargin;
    EXPECT_EQ(frame(1).x, ui::Toolbar::kMargin);
    for (int position = 1; position < 5; ++position) {
        EXPECT_EQ(frame(position + 1).x, frame(position).x + frame(position).width)
            << "gap after item " << position;
    }
    EXPECT_EQ(frame(7).x + frame(7).width, frame(8).x);
    EXPECT_EQ(frame(8).x + frame(8).width, right);
    // Strictly less, so the flexible space must have taken up some room between items 5 and 7.
    EXPECT_LT(frame(5).x + frame(5).width, frame(7).x);
    // Position 6 is left out because it is the space. The width check matters for the steps above:
    // items of zero width would also count as lying side by side.
    for (const int position : {1, 2, 3, 4, 5, 7, 8}) {
        EXPECT_GT(frame(position).width, 0.0f) << "item " << position;
        EXPECT_EQ(frame(position).height, bar.bounds().height) << "item " << position;
    }
}

TEST_F(ScreenAtStartUp, OptionButtonsShowTheirPictures) {
    // Pairs a button with its picture so that one loop can check all eight and name the failing
    // one.
    struct Named {
        const ui::Button* button;
        const char* image;
    };
    for (const Named named : {Named{vc().optionButton("icon_3d"), "icon_3d.png"},
                              Named{vc().optionButton("icon_textur"), "icon_textur.png"},
                              Named{vc().optionButton("icon_floodfill"), "icon_floodfill.png"},
                              Named{vc().optionButton("icon_draw"), "icon_draw.png"},
                              Named{vc().optionButton("icon_line"), "icon_line.png"},
                              Named{vc().optionButton("icon_outline"), "icon_outline.png"},
                              Named{vc().optionButton("icon_erase"), "icon_erase.png"},
                              Named{vc().optionButton("icon_erase_all"), "icon_erase_all.png"}}) {
        EXPECT_EQ(named.button->backgroundImage(),
                  program.application.images().imageNamed(named.image))
            << named.image;
    }
    EXPECT_EQ(vc().palette().image(), program.application.images().imageNamed("palette.png"));
    EXPECT_EQ(vc().paletteMarker().image(),
              program.application.images().imageNamed("colorpicker.png"));
    // The comparisons above show only that both sides agree. This one shows that the image store
    // reported no error while loading.
    EXPECT_TRUE(program.application.images().error().empty())
        << program.application.images().error();
}

// At start-up the buttons lie behind the toolbar, which takes a tap where both are: here the undo
// item's, which closes the option buttons, and not the new-artwork button's question.
TEST_F(ScreenAtStartUp, ToolbarLiesOverTheButtonsAtStart) {
    // The point is the middle of the buttons' width, 160 + 26.5 = 186.5, and its height of 475
    // lies both in the bar (450 to 480) and in the buttons (from 470).
    program.tap({186.5f, 475.0f});
    // Gives the closing of the buttons time to finish before their alpha is read.
    program.wait(0.3);
    EXPECT_EQ(program.application.visibleAlert(), nullptr);
    EXPECT_EQ(vc().tool(), painting::Tool::draw);
    // The button began with alpha 1, so 0 proves that the toolbar item acted. The missing alert
    // alone would also fit a tap that reached nothing.
    EXPECT_EQ(vc().optionButton("icon_erase_all")->alpha(), 0.0f);
}

}  // namespace
}  // namespace screen_layout

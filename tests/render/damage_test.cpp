#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/keys.h"
#include "platform/alert.h"
#include "platform/damage.h"
#include "platform/key.h"
#include "render/framebuffer.h"
#include "render/region.h"
#include "render/renderer.h"
#include "render/screen_pixels.h"
#include "render/text.h"
#include "tests/support/cells.h"
#include "tests/support/test_program.h"

namespace {

const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Draws the frame a backend would draw now: only what the damage covers, over the frame kept
// from before. Returns the region drawn.
render::Region drawDamage(TestProgram& program, const render::Renderer& renderer, float scale,
                          render::Framebuffer& frame) {
    ui::Application& app = program.application;
    app.advance();
    const render::Region region = render::regionOf(app.damage(), scale, frame.width, frame.height);
    renderer.draw(app, scale, frame, region);
    app.didDisplay();
    return region;
}

// Compares a frame drawn in either byte order with one drawn whole in RGBA.
testing::AssertionResult samePixels(const render::Framebuffer& got,
                                    const render::Framebuffer& whole) {
    const bool swap = got.order == render::ChannelOrder::bgra;
    int differences = 0;
    testing::AssertionResult result = testing::AssertionFailure();
    for (int y = 0; y < whole.height; ++y) {
        for (int x = 0; x < whole.width; ++x) {
            const std::uint8_t* expected = whole.pixel(x, y);
            const std::uint8_t* p = got.pixel(x, y);
            const std::array<std::uint8_t, 4> same{p[swap ? 2 : 0], p[1], p[swap ? 0 : 2], p[3]};
            if (std::equal(same.begin(), same.end(), expected)) {
                continue;
            }
            if (++differences <= 5) {
                result << "\n  pixel (" << x << ", " << y << ") is " << int{same[0]} << " "
                       << int{same[1]} << " " << int{same[2]} << " " << int{same[3]}
                       << ", drawn whole " << int{expected[0]} << " " << int{expected[1]} << " "
                       << int{expected[2]} << " " << int{expected[3]};
            }
        }
    }
    if (differences == 0) {
        return testing::AssertionSuccess();
    }
    return result << "\n  " << differences << " pixels differ";
}

// The program driven by random input, one event at a time, drawn after every event twice: only
// what the damage covers, over the frame before, and the whole screen anew. The two must agree
// to the byte. Frames fall between the events of a stroke, of a pinch, of a pan, inside every
// transition, so each frame's damage is checked on its own.
class DamageRun {
public:
    DamageRun(unsigned seed, float scale, render::ChannelOrder order)
        : m_random(seed), m_scale(scale), m_fonts(kRegularFont, kBoldFont), m_renderer(m_fonts) {
        connectInput(m_program.host(), vc(), {});
        const int width = render::screenPixels(scale).width;
        const int height = render::screenPixels(scale).height;
        if (order == render::ChannelOrder::rgba) {
            m_frame.resize(width, height);
        } else {
            // Drawn into pixels kept elsewhere, as into a window surface, rows padded.
            const int pitch = width * 4 + 64;
            m_surface.assign(static_cast<std::size_t>(pitch) * height, 0);
            m_frame.borrow(m_surface.data(), width, height, pitch, order);
        }
    }

    // Plays random events, comparing after each; returns the first disagreement, if any.
    testing::AssertionResult play(int steps) {
        if (testing::AssertionResult first = drawAndCompare(); !first) {
            return first << " at the start";
        }
        for (int i = 0; i < steps; ++i) {
            const std::string step = randomStep();
            m_log << "  " << i << ": " << step << "\n";
            if (testing::AssertionResult same = drawAndCompare(); !same) {
                return same << " after " << step << "\nsteps:\n" << m_log.str();
            }
        }
        return testing::AssertionSuccess();
    }

    // How many frames drew only part of the screen: a run that always drew everything would
    // prove nothing.
    int partialFrames() const { return m_partialFrames; }
    int framesWithTheQuestion() const { return m_questionFrames; }

private:
    painting::PaintingScreen& vc() { return m_program.screen(); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    float between(float a, float b) {
        return std::uniform_real_distribution<float>(a, b)(m_random);
    }
    ui::Point anywhere() { return {between(-10, 330), between(-10, 490)}; }
    ui::Point anyCell() { return m_program.cellOnScreen(below(kColumns), below(kRows)); }
    ui::Point somewhere() { return below(4) == 0 ? anywhere() : anyCell(); }

    // One event, as a person might give it, and its name for the failure message.
    std::string randomStep() {
        // Fingers 1 to 3: one paints, two pinch, three pan; each goes down, moves and lifts in
        // steps of their own.
        const int finger = 1 + below(3);
        std::vector<int>& down = m_fingersDown;
        const bool isDown = std::find(down.begin(), down.end(), finger) != down.end();
        switch (below(18)) {
            case 0:
            case 1:
                if (!isDown) {
                    down.push_back(finger);
                    m_program.down(finger, somewhere());
                    return "down " + std::to_string(finger);
                }
                [[fallthrough]];
            case 2:
            case 3:
            case 4:
                if (isDown) {
                    m_program.move(finger, somewhere());
                    return "move " + std::to_string(finger);
                }
                [[fallthrough]];
            case 5:
                if (isDown) {
                    std::erase(down, finger);
                    if (below(8) == 0) {
                        m_program.host().fingerCancel(finger);
                        return "cancel " + std::to_string(finger);
                    }
                    m_program.up(finger);
                    return "up " + std::to_string(finger);
                }
                m_program.clock.advance(between(0.005f, 0.05f));
                return "a moment";
            case 6:
            case 7: {
                // Time passes: a frame inside a transition (options 0.25 s, 1:1 0.5 s) or after.
                const float seconds = between(0.005f, 0.3f);
                m_program.clock.advance(seconds);
                return "time " + std::to_string(seconds);
            }
            case 8: {
                const int position = std::array{1, 2, 3, 4, 5, 7, 8}[below(7)];
                m_program.tapItem(position);
                return "item " + std::to_string(position);
            }
            case 9: {
                // An option button, wherever it is now: shown, on its way or hidden.
                const ui::Button* const buttons[] = {
                    vc().optionButton("icon_3d"),        vc().optionButton("icon_textur"),
                    vc().optionButton("icon_floodfill"), vc().optionButton("icon_draw"),
                    vc().optionButton("icon_line"),      vc().optionButton("icon_outline"),
                    vc().optionButton("icon_erase"),     vc().optionButton("icon_erase_all")};
                const ui::Button* button = buttons[below(8)];
                m_program.tap(button->convertToWindow(button->bounds().center()));
                return "option " + std::to_string(button - buttons[0]);
            }
            case 10:
                m_program.tap(anyCell());
                return "tap a cell";
            case 11: {
                // A fill tool from the fill options, then a tap on the artwork.
                m_program.tapItem(3);
                m_program.wait(0.3);
                const ui::Button* tools[] = {
                    vc().optionButton("icon_floodfill"), vc().optionButton("icon_3d"),
                    vc().optionButton("icon_textur"), vc().optionButton("icon_outline")};
                m_program.tapButton(tools[below(4)]);
                m_program.tap(anyCell());
                return "fill";
            }
            case 12: {
                if (below(3) == 0) {
                    m_program.host().mouseWheel(between(-3, 3), anywhere());
                    return "wheel";
                }
                m_program.host().touchpadPinch(between(0.3f, 3));
                return "touchpad pinch";
            }
            case 13: {
                // The new-artwork question, from the rubber's options.
                m_program.tapItem(2);
                m_program.wait(0.3);
                m_program.tapButton(vc().optionButton("icon_erase_all"));
                return "question";
            }
            case 14: {
                // A finger presses an alert button, slides off and back, maybe lifts.
                const ui::AlertView* alert = m_program.application.visibleAlert();
                if (alert == nullptr) {
                    m_program.tap(anywhere());
                    return "tap";
                }
                const int button = below(alert->numberOfButtons());
                const ui::Point press = alert->buttonFrame(button).center();
                // Lifting a finger an earlier step left on a button may answer the question and
                // so end the alert: its place is taken first.
                m_program.up(31);
                m_program.down(31, press);
                if (below(2) == 0) {
                    m_program.move(31, {160, 100});
                }
                if (below(3) != 0) {
                    m_program.up(31);
                }
                return "alert button " + std::to_string(button);
            }
            case 15:
            case 16: {
                // A key, held or not; most call what a button or item calls.
                const char* const names[] = {
                    "b", "e", "f",      "1",      "ctrl+z", "i", "p",    "l",     "o",  "t",
                    "d", "g", "escape", "return", "+",      "-", "left", "right", "up", "down"};
                const char* name = names[below(static_cast<int>(std::size(names)))];
                m_program.host().key(*ui::Key::named(name), below(4) == 0);
                return std::string("key ") + name;
            }
            default: {
                // A press on a toolbar item that slides away, leaving the highlight for now.
                m_program.up(41);
                m_program.down(41, m_program.toolbar().convertToWindow(
                                       m_program.toolbar().itemFrame(below(8)).center()));
                if (below(2) == 0) {
                    m_program.move(41, {between(0, 320), between(440, 480)});
                }
                if (below(2) == 0) {
                    m_program.up(41);
                }
                return "toolbar press";
            }
        }
    }

    testing::AssertionResult drawAndCompare() {
        const render::Region region = drawDamage(m_program, m_renderer, m_scale, m_frame);
        const long area = static_cast<long>(m_frame.width) * m_frame.height;
        long drawn = 0;
        for (const render::PixelRect& r : region.changed()) {
            drawn += r.area();
        }
        m_partialFrames += drawn < area ? 1 : 0;
        m_questionFrames += m_program.application.visibleAlert() != nullptr ? 1 : 0;
        render::Framebuffer whole;
        m_renderer.draw(m_program.application, m_scale, whole);
        // A whole paint sets every pixel, whatever the framebuffer held: a view leaves out only
        // what an opaque subview paints over. (Every eighth frame: a whole paint is the slow
        // part of this test.)
        if (++m_frames % 8 != 0) {
            return samePixels(m_frame, whole);
        }
        render::Framebuffer marked;
        marked.resize(whole.width, whole.height);
        std::fill(marked.rgba.begin(), marked.rgba.end(), std::uint8_t{0x5a});
        m_renderer.draw(m_program.application, m_scale, marked);
        if (testing::AssertionResult same = samePixels(marked, whole); !same) {
            return same << " (a pixel kept what the framebuffer held)";
        }
        return samePixels(m_frame, whole);
    }

    std::mt19937 m_random;
    float m_scale;
    TestProgram m_program;
    render::FontFiles m_fonts;
    render::Renderer m_renderer;
    render::Framebuffer m_frame;
    std::vector<std::uint8_t> m_surface;
    std::vector<int> m_fingersDown;
    int m_frames = 0;
    int m_partialFrames = 0;
    int m_questionFrames = 0;
    std::ostringstream m_log;
};

struct DamageCase {
    const char* name;
    unsigned seed;
    float scale;
    render::ChannelOrder order;
    friend void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }
};

class DamageTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamageTest, DrawingOnlyTheDamageGivesTheSamePixelsAsDrawingTheWholeScreen) {
    const DamageCase& c = GetParam();
    constexpr int kSteps = 400;
    DamageRun run(c.seed, c.scale, c.order);
    EXPECT_TRUE(run.play(kSteps));
    // The run drew in pieces most of the time, and with the question on screen some of it.
    EXPECT_GT(run.partialFrames(), kSteps / 2);
    EXPECT_GT(run.framesWithTheQuestion(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    RandomInput, DamageTest,
    testing::Values(DamageCase{"seed1_scale1", 1, 1, render::ChannelOrder::rgba},
                    DamageCase{"seed2_scale2", 2, 2, render::ChannelOrder::rgba},
                    DamageCase{"seed3_scale2_surface", 3, 2, render::ChannelOrder::bgra},
                    DamageCase{"seed4_scale3", 4, 3, render::ChannelOrder::rgba},
                    DamageCase{"seed5_scale1_surface", 5, 1, render::ChannelOrder::bgra},
                    DamageCase{"seed6_scale2", 6, 2, render::ChannelOrder::rgba},
                    DamageCase{"seed7_scale2_surface", 7, 2, render::ChannelOrder::bgra},
                    DamageCase{"seed8_scale2", 8, 2, render::ChannelOrder::rgba},
                    // A phone 390 CSS pixels wide at ratio 3, and a 533-pixel window: edges
                    // fall between pixels, the damage is rounded outward to whole ones.
                    DamageCase{"seed9_scale3_65625", 9, 1170.0f / 320, render::ChannelOrder::rgba},
                    DamageCase{"seed10_scale1_6667", 10, 1.6667f, render::ChannelOrder::rgba},
                    DamageCase{"seed11_scale1_665625_surface", 11, 533.0f / 320,
                               render::ChannelOrder::bgra}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// --- What one frame draws ---------------------------------------------------------------------

// The device pixels of a rectangle of points at scale 2.
render::PixelRect pixelsOf(ui::Rect r) {
    return {static_cast<int>(r.x * 2), static_cast<int>(r.y * 2),
            static_cast<int>((r.x + r.width) * 2), static_cast<int>((r.y + r.height) * 2)};
}

// A cell's rectangle on screen, in points.
ui::Rect cellRect(TestProgram& program, int column, int row) {
    const ui::View& canvas = program.screen().canvas();
    const auto x = static_cast<float>(column);
    const auto y = static_cast<float>(row);
    const ui::Point a = canvas.convertToWindow({x, y});
    const ui::Point b = canvas.convertToWindow({x + 1, y + 1});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

long areaOf(const std::vector<render::PixelRect>& rects) {
    long area = 0;
    for (const render::PixelRect& r : rects) {
        area += r.area();
    }
    return area;
}

struct FrameCase {
    const char* name;
    // Brings the program to where the frame starts (drawn and shown before the change).
    std::function<void(TestProgram&)> before;
    // The change whose frame is looked at.
    std::function<void(TestProgram&)> change;
    // What the frame must redraw at least and at most, in device pixels at scale 2.
    std::function<render::PixelRect(TestProgram&)> atLeast;
    long mostPixels;
    bool overlay;  // the question comes up over what is on screen
    friend void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }
};

class FrameDamageTest : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameDamageTest, RedrawsWhatChangedAndLittleElse) {
    const FrameCase& c = GetParam();
    TestProgram program;
    render::FontFiles fonts(kRegularFont, kBoldFont);
    const render::Renderer renderer(fonts);
    render::Framebuffer frame;
    frame.resize(640, 960);
    if (c.before) {
        c.before(program);
    }
    drawDamage(program, renderer, 2, frame);
    const render::PixelRect must = c.atLeast ? c.atLeast(program) : render::PixelRect{};
    c.change(program);
    const render::Region region = drawDamage(program, renderer, 2, frame);
    long covered = 0;
    for (const render::PixelRect& r : region.redraw) {
        covered += r.intersected(must).area();
    }
    EXPECT_EQ(covered, must.area()) << "the frame leaves out part of what changed";
    EXPECT_LE(areaOf(region.redraw), c.mostPixels);
    EXPECT_EQ(!region.overlay.empty(), c.overlay);
    render::Framebuffer whole;
    renderer.draw(program.application, 2, whole);
    EXPECT_TRUE(samePixels(frame, whole));
}

const ui::Color kRed = ui::Color::rgb(1, 0, 0, 1);

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameDamageTest,
    testing::Values(
        FrameCase{"nothing_happens", nullptr, [](TestProgram& p) { p.clock.advance(1); }, nullptr,
                  0, false},
        FrameCase{"a_cell_changes_colour", nullptr, [](TestProgram& p) { p.setCell(7, 9, kRed); },
                  [](TestProgram& p) { return pixelsOf(cellRect(p, 7, 9)); },
                  // The cell of 7 x 7 points.
                  14 * 14, false},
        FrameCase{"a_stroke_step",
                  [](TestProgram& p) {
                      p.down(1, p.cellOnScreen(3, 3));
                      p.wait(1);  // the option buttons are gone
                  },
                  [](TestProgram& p) { p.move(1, p.cellOnScreen(8, 3)); },
                  [](TestProgram& p) {
                      const ui::Rect first = cellRect(p, 4, 3);
                      return pixelsOf({first.x, first.y, first.width * 5, first.height});
                  },
                  // The five new cells of the row.
                  5 * 14 * 14, false},
        FrameCase{"a_finger_moves_over_a_painted_cell",
                  [](TestProgram& p) {
                      p.down(1, p.cellOnScreen(3, 3));
                      p.move(1, p.cellOnScreen(3, 4));
                      p.wait(1);
                  },
                  [](TestProgram& p) { p.move(1, p.cellOnScreen(3, 4)); }, nullptr, 0, false},
        FrameCase{"a_toolbar_item_is_pressed", nullptr,
                  [](TestProgram& p) {
                      p.down(1, p.toolbar().convertToWindow(p.toolbar().itemFrame(0).center()));
                  },
                  [](TestProgram& p) {
                      ui::Rect item = p.toolbar().itemFrame(0);
                      const ui::Point origin = p.toolbar().convertToWindow({item.x, item.y});
                      return pixelsOf({origin.x, origin.y, item.width, item.height});
                  },
                  // The bar's height, a few items wide at most.
                  2L * 120 * 2 * 44, false},
        FrameCase{"the_question_comes_up",
                  [](TestProgram& p) {
                      p.tapItem(2);
                      p.wait(0.3);
                  },
                  [](TestProgram& p) { p.tapButton(p.screen().optionButton("icon_erase_all")); },
                  nullptr,
                  // The rubber's options may still be on screen: only what they cover.
                  2L * 320 * 2 * 120, true},
        FrameCase{
            "a_question_button_is_pressed",
            [](TestProgram& p) {
                p.tapItem(2);
                p.wait(0.3);
                p.tapButton(p.screen().optionButton("icon_erase_all"));
            },
            [](TestProgram& p) {
                p.down(1, p.application.visibleAlert()->buttonFrame(1).center());
            },
            [](TestProgram& p) { return pixelsOf(p.application.visibleAlert()->buttonFrame(1)); },
            // That button, and the other one at most.
            2 * (pixelsOf(ui::AlertView::kPanel).x1 - pixelsOf(ui::AlertView::kPanel).x0) * 2 * 44,
            false}),
    [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// --- The damage itself ------------------------------------------------------------------------

TEST(Damage, KeepsOnlyWhatLiesOnTheScreenAndRefusesBrokenRectangles) {
    const float nan = std::nanf("");
    struct Case {
        ui::Rect added;
        std::vector<ui::Rect> kept;
    };
    const Case cases[] = {
        {{10, 20, 30, 40}, {{10, 20, 30, 40}}},
        {{-10, -20, 30, 40}, {{0, 0, 20, 20}}},
        {{300, 470, 100, 100}, {{300, 470, 20, 10}}},
        {{400, 10, 10, 10}, {}},
        {{10, 10, 0, 10}, {}},
        {{nan, 10, 10, 10}, {}},
        {{10, 10, nan, 10}, {}},
        {{-1e30f, -1e30f, 2e30f, 2e30f}, {{0, 0, 320, 480}}},
    };
    for (const Case& c : cases) {
        ui::Damage damage;
        damage.add(c.added);
        const std::vector<ui::Rect> kept(damage.rects().begin(), damage.rects().end());
        ASSERT_EQ(kept.size(), c.kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].x, c.kept[i].x);
            EXPECT_EQ(kept[i].y, c.kept[i].y);
            EXPECT_EQ(kept[i].width, c.kept[i].width);
            EXPECT_EQ(kept[i].height, c.kept[i].height);
        }
    }
}

TEST(Damage, PiecesOverMostOfTheScreenAreDrawnAsTheBoxAroundThem) {
    ui::Damage damage;
    damage.add({0, 0, 320, 200});
    damage.add({0, 300, 160, 60});
    // Under half the screen: the pieces as they are.
    EXPECT_EQ(render::regionOf(damage, 2, 640, 960).redraw.size(), 2u);
    damage.add({0, 200, 320, 100});
    const render::Region region = render::regionOf(damage, 2, 640, 960);
    ASSERT_EQ(region.redraw.size(), 1u);
    EXPECT_EQ(region.redraw[0], (render::PixelRect{0, 0, 640, 720}));
    // One piece, however large, stays what it is: the whole artwork filled draws no toolbar.
    ui::Damage grid;
    grid.add({20, 15, 280, 420});
    const render::Region one = render::regionOf(grid, 2, 640, 960);
    ASSERT_EQ(one.redraw.size(), 1u);
    EXPECT_EQ(one.redraw[0], (render::PixelRect{40, 30, 600, 870}));
}

TEST(Damage, ManyScatteredRectanglesStayBounded) {
    ui::Damage damage;
    for (int i = 0; i < 1000; ++i) {
        damage.add({static_cast<float>(i % 40) * 8, static_cast<float>(i / 40) * 8, 1, 1});
    }
    EXPECT_LE(damage.rects().size(), 64u);
    const render::Region region = render::regionOf(damage, 2, 640, 960);
    // Every rectangle added is still drawn.
    for (int i = 0; i < 1000; ++i) {
        const render::PixelRect cell{(i % 40) * 16, (i / 40) * 16, (i % 40) * 16 + 2,
                                     (i / 40) * 16 + 2};
        long covered = 0;
        for (const render::PixelRect& r : region.redraw) {
            covered += r.intersected(cell).area();
        }
        EXPECT_EQ(covered, cell.area()) << i;
    }
}

}  // namespace

#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/grid_view.h"
#include "platform/label.h"
#include "platform/window.h"
#include "render/canvas.h"
#include "render/centred_text.h"
#include "render/region.h"
#include "render/text.h"

namespace render {

namespace {

// The side of the square tiles in which the renderer notes where the region lies, in pixels.
constexpr int kTileSize = 16;

std::uint8_t toByte(float component) {
    const float clamped = std::isnan(component) ? 0.0f : std::clamp(component, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(roundNonNegative(clamped * 255.0f));
}

// Maps a view's own coordinates to device pixels: device = offset + scale * local.
struct Mapping {
    float sx = 1;
    float sy = 1;
    float ox = 0;
    float oy = 0;

    DeviceRect map(ui::Rect r) const {
        return {ox + sx * r.x, oy + sy * r.y, ox + sx * (r.x + r.width),
                oy + sy * (r.y + r.height)};
    }
};

// The mapping of a child's coordinates, given its parent's mapping and its presentation state.
Mapping childMapping(const Mapping& parent, const ui::ViewState& s) {
    // local -> parent: center + t * (p - size / 2)
    const float px = s.center.x - s.transform.sx * s.size.width / 2;
    const float py = s.center.y - s.transform.sy * s.size.height / 2;
    return {parent.sx * s.transform.sx, parent.sy * s.transform.sy, parent.ox + parent.sx * px,
            parent.oy + parent.sy * py};
}

// Where a view's bounds lie in device pixels. A view that is not scaled is placed by its
// parent's mapping of its frame, so that views side by side share an edge to the bit: a cell's
// right edge is the very number its neighbour's left edge is, both round to the same pixel at
// any scale, and no column between them is left out or drawn twice.
DeviceRect boundsBox(const Mapping& parent, const Mapping& own, const ui::ViewState& s) {
    if (s.transform.sx == 1 && s.transform.sy == 1) {
        return parent.map({s.center.x - s.size.width / 2, s.center.y - s.size.height / 2,
                           s.size.width, s.size.height});
    }
    return own.map({0, 0, s.size.width, s.size.height});
}

DeviceRect unite(DeviceRect a, DeviceRect b) {
    return {std::min({a.x0, a.x1, b.x0, b.x1}), std::min({a.y0, a.y1, b.y0, b.y1}),
            std::max({a.x0, a.x1, b.x0, b.x1}), std::max({a.y0, a.y1, b.y0, b.y1})};
}

// Where a toolbar item's picture goes: its size in points, centred in the item.
ui::Rect itemPictureBox(const ui::Toolbar& toolbar, int index, const ui::Image& image) {
    const ui::Rect frame = toolbar.itemFrame(index);
    const auto w = static_cast<float>(image.width);
    const auto h = static_cast<float>(image.height);
    return {std::round(frame.x + (frame.width - w) / 2),
            std::round(frame.y + (frame.height - h) / 2), w, h};
}

void drawToolbarItems(Framebuffer& fb, const ui::Toolbar& toolbar, const Mapping& m,
                      float opacity) {
    const auto& items = toolbar.items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const auto& image = items[i]->image();
        if (items[i]->isFlexibleSpace() || !image) {
            continue;
        }
        if (i == toolbar.highlightedItem()) {
            const ui::Rect frame = toolbar.itemFrame(i);
            fillRoundedRect(fb,
                            m.map({frame.x + 2, frame.y + 2, frame.width - 4, frame.height - 4}),
                            4 * m.sx, Rgba{255, 255, 255, 60}, opacity);
        }
        drawImage(fb, m.map(itemPictureBox(toolbar, i, *image)), *image, opacity);
    }
}

// The device rectangle a view draws its own picture in (not its subviews'), given where its
// bounds lie.
DeviceRect ownBox(const ui::View& view, const Mapping& m, DeviceRect bounds) {
    DeviceRect box = bounds;
    if (view.kind() == ui::View::Kind::toolbar) {
        // Pictures keep their size in points and may stand out of the bar.
        const auto& toolbar = static_cast<const ui::Toolbar&>(view);
        for (int i = 0; i < static_cast<int>(toolbar.items().size()); ++i) {
            if (const auto& image = toolbar.items()[i]->image()) {
                box = unite(box, m.map(itemPictureBox(toolbar, i, *image)));
            }
        }
    }
    return box;
}

// The text renderer, asked for only when a view has text to draw: the fonts are read then.
struct TextSource {
    FontFiles* fonts;
    const TextRenderer* text;

    const TextRenderer* get() const { return fonts != nullptr ? fonts->text() : text; }
};

// A label's text or a button's title, in the view's bounds at the view's scale.
void drawLine(Framebuffer& fb, const TextSource& source, const std::string& line,
              const ui::TextStyle& style, const Mapping& m, DeviceRect bounds, float opacity) {
    if (line.empty()) {
        return;
    }
    const TextRenderer* text = source.get();
    if (text == nullptr) {
        return;
    }
    Rgba color = displayColor(style.color);
    color.a = static_cast<std::uint8_t>(roundNonNegative(static_cast<float>(color.a) * opacity));
    drawCentredLine(fb, *text, line, style.size * m.sy, style.bold, bounds, color);
}

// How much of its colour a pressed button's title keeps.
constexpr float kPressedTitleOpacity = 0.35f;

void drawButton(Framebuffer& fb, const ui::Button& button, const TextSource& text, const Mapping& m,
                DeviceRect bounds, float opacity) {
    if (button.backgroundImage()) {
        drawImage(fb, bounds, *button.backgroundImage(), opacity);
    }
    if (!button.title().empty()) {
        const float shown = button.isHighlighted() ? opacity * kPressedTitleOpacity : opacity;
        drawLine(fb, text, button.title(), button.titleStyle(), m, bounds, shown);
    } else if (button.isHighlighted()) {
        fillRect(fb, bounds, Rgba{0, 0, 0, 90}, opacity);
    }
}

// The view's own picture: its background, then what its kind adds.
void drawOwn(Framebuffer& fb, const ui::View& view, const TextSource& text, const Mapping& m,
             DeviceRect bounds, Rgba background, float opacity) {
    if (background.a > 0) {
        fillRect(fb, bounds, background, opacity);
    }
    switch (view.kind()) {
        case ui::View::Kind::plain:
            break;
        case ui::View::Kind::image:
            if (const auto& image = static_cast<const ui::ImageView&>(view).image()) {
                drawImage(fb, bounds, *image, opacity);
            }
            break;
        case ui::View::Kind::button:
            drawButton(fb, static_cast<const ui::Button&>(view), text, m, bounds, opacity);
            break;
        case ui::View::Kind::label: {
            const auto& label = static_cast<const ui::Label&>(view);
            drawLine(fb, text, label.text(), label.style(), m, bounds, opacity);
            break;
        }
        case ui::View::Kind::toolbar:
            drawToolbarItems(fb, static_cast<const ui::Toolbar&>(view), m, opacity);
            break;
        case ui::View::Kind::grid:
            break;  // the cells are drawn after the view's own picture, see drawCells
    }
}

// One walk of the view tree over the rectangles being redrawn.
struct Pass {
    Framebuffer& fb;
    TextSource text;
    double time;
    std::span<const PixelRect> rects;  // by their top edge
    int tallest;                       // the height of the tallest of them
    // The tiles the rectangles touch, row by row, and the box around the rectangles.
    const std::vector<std::uint8_t>& tiles;
    int tileColumns;
    PixelRect box;

    // The whole pixels a device rectangle touches, within the box around the region. Clamped to
    // the box first, the edges are never negative: truncation then rounds down, and no floor or
    // ceil call is made for each of the thousands of views.
    PixelRect touched(DeviceRect r) const {
        const auto low = [](float a, float b, int limit) {
            return std::max(std::min(a, b), static_cast<float>(limit));
        };
        const auto high = [](float a, float b, int limit) {
            return std::min(std::max(a, b), static_cast<float>(limit));
        };
        const float x0 = low(r.x0, r.x1, box.x0);
        const float y0 = low(r.y0, r.y1, box.y0);
        const float x1 = high(r.x0, r.x1, box.x1);
        const float y1 = high(r.y0, r.y1, box.y1);
        // Also false for an edge that is not a number.
        if (!(x0 < x1 && y0 < y1)) {
            return {};
        }
        const auto up = [](float v) {
            const int whole = static_cast<int>(v);
            return whole + (static_cast<float>(whole) < v ? 1 : 0);
        };
        return {static_cast<int>(x0), static_cast<int>(y0), up(x1), up(y1)};
    }

    // Calls draw(rect) for each rectangle that meets the box: only those whose top edge lies
    // from the tallest's height above the box to its bottom are looked at.
    template <class Draw>
    void forEachMeeting(PixelRect box, Draw draw) const {
        auto it = std::lower_bound(rects.begin(), rects.end(), box.y0 - tallest,
                                   [](const PixelRect& r, int y) { return r.y0 < y; });
        for (; it != rects.end() && it->y0 < box.y1; ++it) {
            if (it->intersects(box)) {
                draw(*it);
            }
        }
    }

    bool touchesTiles(PixelRect r) const {
        for (int ty = r.y0 / kTileSize; ty <= (r.y1 - 1) / kTileSize; ++ty) {
            for (int tx = r.x0 / kTileSize; tx <= (r.x1 - 1) / kTileSize; ++tx) {
                if (tiles[static_cast<std::size_t>(ty * tileColumns + tx)] != 0) {
                    return true;
                }
            }
        }
        return false;
    }
};

// The pixels a view at full opacity paints with its opaque background, over everything drawn
// before it; empty when its background is not opaque.
PixelRect opaqueBox(const ui::View& view, const ui::ViewState& state, const Mapping& parent) {
    if (state.alpha != 1 || displayColor(view.backgroundColor()).a != 255) {
        return {};
    }
    return filledPixels(boundsBox(parent, childMapping(parent, state), state));
}

// A view with a few subviews (the screen's root: the artwork, the toolbar, the buttons) looks
// for those among them whose opaque background will cover part of its own picture; one with
// many (the artwork's cells) does not.
constexpr std::size_t kMostSubviewsLookedAt = 32;

// Where the view's subviews paint their opaque backgrounds over everything the view draws
// itself: nothing of its own picture shows there. The subviews draw after it, and a background
// is the first thing a view draws, over its whole bounds.
void opaqueSubviews(const ui::View& view, const Mapping& m, float opacity, double time,
                    std::vector<PixelRect>& covers) {
    covers.clear();
    if (opacity != 1 || view.subviews().size() > kMostSubviewsLookedAt) {
        return;
    }
    for (const auto& child : view.subviews()) {
        const PixelRect box = opaqueBox(*child, child->presentation(time), m);
        if (!box.isEmpty()) {
            covers.push_back(box);
        }
    }
}

// A cell of a grid view, drawn as a view with the cell's frame and colour, one that is not
// scaled and has no subviews, would draw itself.
void drawCells(Pass& pass, const ui::GridView& grid, const Mapping& m, float opacity) {
    const std::span<const ui::Color> cells = grid.cells();
    for (int index = 0; index < static_cast<int>(cells.size()); ++index) {
        // A clear cell draws nothing, wherever it is.
        const Rgba color = displayColor(cells[static_cast<std::size_t>(index)]);
        if (color.a == 0) {
            continue;
        }
        const DeviceRect bounds = m.map(grid.cellFrame(index));
        const PixelRect box = pass.touched(bounds);
        if (box.isEmpty() || !pass.touchesTiles(box)) {
            continue;
        }
        pass.forEachMeeting(box, [&](const PixelRect& rect) {
            pass.fb.clip = rect;
            fillRect(pass.fb, bounds, color, opacity);
        });
    }
}

void drawView(Pass& pass, const ui::View& view, const Mapping& parent, float parentOpacity) {
    const ui::ViewState state = view.presentation(pass.time);
    const float opacity = parentOpacity * state.alpha;
    if (!(opacity > 0)) {
        return;
    }
    const Mapping m = childMapping(parent, state);
    const DeviceRect bounds = boundsBox(parent, m, state);
    const PixelRect box = pass.touched(ownBox(view, m, bounds));
    if (!box.isEmpty() && pass.touchesTiles(box)) {
        const Rgba background = displayColor(view.backgroundColor());
        std::vector<PixelRect> covers;
        opaqueSubviews(view, m, opacity, pass.time, covers);
        std::vector<PixelRect> pieces;
        std::vector<PixelRect> rest;
        pass.forEachMeeting(box, [&](const PixelRect& rect) {
            if (covers.empty()) {
                pass.fb.clip = rect;
                drawOwn(pass.fb, view, pass.text, m, bounds, background, opacity);
                return;
            }
            pieces.assign(1, rect);
            for (const PixelRect& cover : covers) {
                rest.clear();
                for (const PixelRect& piece : pieces) {
                    subtract(piece, cover, rest);
                }
                pieces.swap(rest);
            }
            for (const PixelRect& piece : pieces) {
                pass.fb.clip = piece;
                drawOwn(pass.fb, view, pass.text, m, bounds, background, opacity);
            }
        });
    }
    if (view.kind() == ui::View::Kind::grid) {
        drawCells(pass, static_cast<const ui::GridView&>(view), m, opacity);
    }
    for (const auto& child : view.subviews()) {
        drawView(pass, *child, m, opacity);
    }
}

// The pixels the window's bottom view fills with an opaque background, if it does: nothing drawn
// before it shows there.
PixelRect opaqueCover(const ui::Window& window, float scale, double time) {
    if (window.subviews().empty()) {
        return {};
    }
    const ui::View& bottom = *window.subviews().front();
    return opaqueBox(bottom, bottom.presentation(time), Mapping{scale, scale, 0, 0});
}

}  // namespace

Rgba displayColor(const ui::Color& color) {
    const auto c = color.components();
    if (color.kind() == ui::Color::Kind::grey) {
        const std::uint8_t level = toByte(c[0]);
        return {level, level, level, toByte(c[1])};
    }
    return {toByte(c[0]), toByte(c[1]), toByte(c[2]), toByte(c[3])};
}

const TextRenderer* Renderer::text() const {
    return m_fonts != nullptr ? m_fonts->text() : m_text;
}

void Renderer::draw(const ui::Application& application, float scale, Framebuffer& fb) const {
    const PixelSize size = screenPixels(scale);
    if (fb.width != size.width || fb.height != size.height) {
        fb.resize(size.width, size.height);
    }
    drawAt(application, scale, fb, wholeScreen(size.width, size.height), application.now());
}

void Renderer::draw(const ui::Application& application, float scale, Framebuffer& fb,
                    const Region& region) const {
    drawAt(application, scale, fb, region, application.frameTime());
}

void Renderer::drawAt(const ui::Application& application, float scale, Framebuffer& fb,
                      const Region& region, double time) const {
    // 1. Black where the region is drawn anew, as an empty screen shows.
    // 2. The view tree, walked once: each view draws into each rectangle it touches.
    // 3. The alert over everything, in the redrawn rectangles and where it only goes over what
    //    the framebuffer holds.
    // 4. The notice over the alert, alike.
    const PixelRect savedClip = fb.clip;
    const ui::Window* window = application.keyWindow();
    const PixelRect covered = window != nullptr ? opaqueCover(*window, scale, time) : PixelRect{};
    for (const PixelRect& rect : region.redraw) {
        if (covered.intersected(rect) == rect) {
            continue;  // the bottom view's background paints over every pixel of it
        }
        fb.clip = rect;
        fillRect(fb, {0, 0, static_cast<float>(fb.width), static_cast<float>(fb.height)},
                 Rgba{0, 0, 0, 255}, 1);
    }
    if (window != nullptr && !region.redraw.empty()) {
        const int columns = (fb.width + kTileSize - 1) / kTileSize;
        const int rows = (fb.height + kTileSize - 1) / kTileSize;
        m_tiles.assign(static_cast<std::size_t>(columns) * rows, 0);
        m_rects = region.redraw;
        std::sort(m_rects.begin(), m_rects.end(),
                  [](const PixelRect& a, const PixelRect& b) { return a.y0 < b.y0; });
        int tallest = 0;
        PixelRect box = m_rects.front();
        for (const PixelRect& r : m_rects) {
            tallest = std::max(tallest, r.y1 - r.y0);
            box = {std::min(box.x0, r.x0), std::min(box.y0, r.y0), std::max(box.x1, r.x1),
                   std::max(box.y1, r.y1)};
            for (int ty = r.y0 / kTileSize; ty <= (r.y1 - 1) / kTileSize; ++ty) {
                for (int tx = r.x0 / kTileSize; tx <= (r.x1 - 1) / kTileSize; ++tx) {
                    m_tiles[static_cast<std::size_t>(ty * columns + tx)] = 1;
                }
            }
        }
        Pass pass{fb,      {m_fonts, m_text}, time,    m_rects,
                  tallest, m_tiles,           columns, box.intersected(fb.bounds())};
        const Mapping screen{scale, scale, 0, 0};
        for (const ui::View* root : window->subviews()) {
            drawView(pass, *root, screen, 1);
        }
    }
    if (const ui::AlertView* alert = application.visibleAlert()) {
        for (const std::vector<PixelRect>* rects : {&region.redraw, &region.overlay}) {
            for (const PixelRect& rect : *rects) {
                fb.clip = rect;
                m_alert.draw(fb, *alert, scale, text());
            }
        }
    }
    if (const ui::Notice* notice = application.visibleNotice()) {
        // Over the alert's dimming. When the alert comes up the notice's frame is drawn anew
        // (Application::showAlert), so no overlay holds a notice drawn before.
        for (const std::vector<PixelRect>* rects : {&region.redraw, &region.overlay}) {
            for (const PixelRect& rect : *rects) {
                fb.clip = rect;
                m_notice.draw(fb, *notice, scale, text());
            }
        }
    }
    fb.clip = savedClip;
}

}  // namespace render

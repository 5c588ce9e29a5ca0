/*
 * Walks a tree of views, parent first, and paints it into the framebuffer. On the way down each
 * view combines its parent's mapping and opacity with its own presentation state, draws its
 * background and its kind's picture, and hands the combined values to its subviews. Later drawing
 * covers earlier drawing, so the order is black, views, alert.
 */
#include "render/painter.h"

#include <algorithm>
#include <cmath>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "render/alert_painter.h"
#include "render/canvas.h"

namespace render {

namespace {

// std::clamp would let a NaN through, and lround has no defined result for one, so it becomes 0
// first. A component of 0.5 gives 127.5 and rounds to 128.
std::uint8_t toByte(float component) {
    const float clamped = std::isnan(component) ? 0.0f : std::clamp(component, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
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
    // With parent scale 2 and offset 0, a view centred at 100, 40 wide and shrunk by 0.5 has px =
    // 90: offset 180, scale 1, edges at 180 and 220, still centred on 200.
    return {parent.sx * s.transform.sx, parent.sy * s.transform.sy, parent.ox + parent.sx * px,
            parent.oy + parent.sy * py};
}

void drawToolbarItems(Framebuffer& fb, const ui::Toolbar& toolbar, const Mapping& m,
                      float opacity) {
    const auto& items = toolbar.items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const auto& image = items[i]->image();
        if (items[i]->isFlexibleSpace() || !image) {
            continue;
        }
        // Pictures keep their size in points, centred in the item.
        const ui::Rect frame = toolbar.itemFrame(i);
        const auto w = static_cast<float>(image->width);
        const auto h = static_cast<float>(image->height);
        const ui::Rect box{std::round(frame.x + (frame.width - w) / 2),
                           std::round(frame.y + (frame.height - h) / 2), w, h};
        // Drawn before the picture, which thus stays on top. The fill is inset 2 points on each
        // side, hence 4 off the width and height.
        if (i == toolbar.highlightedItem()) {
            fillRoundedRect(fb,
                            m.map({frame.x + 2, frame.y + 2, frame.width - 4, frame.height - 4}),
                            4 * m.sx, Rgba{255, 255, 255, 60}, opacity);
        }
        drawImage(fb, m.map(box), *image, opacity);
    }
}

void drawView(Framebuffer& fb, const ui::View& view, const Mapping& parent, float parentOpacity,
              double now) {
    const ui::ViewState state = view.presentation(now);
    const float opacity = parentOpacity * state.alpha;
    // Opacity multiplies down the tree, 0.5 within 0.5 giving 0.25, so nothing below a fully
    // transparent view could show and its whole subtree is skipped. A NaN fails the test too.
    if (!(opacity > 0)) {
        return;
    }
    const Mapping m = childMapping(parent, state);
    const ui::Rect bounds{0, 0, state.size.width, state.size.height};
    const Rgba background = displayColor(view.backgroundColor());
    if (background.a > 0) {
        fillRect(fb, m.map(bounds), background, opacity);
    }
    if (const auto* imageView = dynamic_cast<const ui::ImageView*>(&view)) {
        if (imageView->image()) {
            drawImage(fb, m.map(bounds), *imageView->image(), opacity);
        }
    } else if (const auto* button = dynamic_cast<const ui::Button*>(&view)) {
        if (button->backgroundImage()) {
            drawImage(fb, m.map(bounds), *button->backgroundImage(), opacity);
        }
        if (button->isHighlighted()) {
            fillRect(fb, m.map(bounds), Rgba{0, 0, 0, 90}, opacity);
        }
    } else if (const auto* toolbar = dynamic_cast<const ui::Toolbar*>(&view)) {
        drawToolbarItems(fb, *toolbar, m, opacity);
    }
    // Subviews come last to lie over their parent's picture. No clip is set here, so they may
    // reach beyond its bounds.
    for (const auto& child : view.subviews()) {
        drawView(fb, *child, m, opacity, now);
    }
}

}  // namespace

Rgba displayColor(const ui::Color& color) {
    const auto c = color.components();
    if (color.kind() == ui::Color::Kind::grey) {
        // A grey colour holds its level in the first component and its alpha in the second.
        const std::uint8_t level = toByte(c[0]);
        return {level, level, level, toByte(c[1])};
    }
    return {toByte(c[0]), toByte(c[1]), toByte(c[2]), toByte(c[3])};
}

void Painter::paint(const ui::Application& application, int scale, Framebuffer& fb) const {
    const int width = static_cast<int>(ui::Application::kScreenSize.width) * scale;
    const int height = static_cast<int>(ui::Application::kScreenSize.height) * scale;
    // A framebuffer of the right size keeps its storage, whereas resize would let go of borrowed
    // pixels.
    if (fb.width != width || fb.height != height) {
        fb.resize(width, height);
    }
    const auto s = static_cast<float>(scale);
    fillRect(fb, {0, 0, static_cast<float>(width), static_cast<float>(height)}, Rgba{0, 0, 0, 255},
             1);
    // Read once, so that every view in the frame is shown at the same moment of its animation.
    const double now = application.now();
    if (const ui::Window* window = application.keyWindow()) {
        const Mapping screen{s, s, 0, 0};
        for (const ui::View* root : window->subviews()) {
            drawView(fb, *root, screen, 1, now);
        }
    }
    if (const ui::AlertView* alert = application.visibleAlert()) {
        paintAlert(fb, *alert, s, m_text);
    }
}

}  // namespace render

/*
 * Turns touches on buttons and toolbars into highlights and actions, and marks for redrawing what
 * a change alters. The touch handlers look up the target under the finger, pass it to the shared
 * press tracker and redraw the targets whose highlight changed; a completed press then reaches the
 * subclass through fire(). Toolbar works out its layout from its items on each call, so drawing
 * areas and hit tests follow the current list.
 */
#include "platform/controls.h"

#include <algorithm>

#include "platform/touch.h"

namespace ui {

void ImageView::setImage(std::shared_ptr<const Image> image) {
    // Compares pointers, not pixels: setting the same image again costs no redraw, while an equal
    // copy does.
    if (image != m_image) {
        m_image = std::move(image);
        setNeedsDisplay();
    }
}

// Compares the highlight before and after the step. A finger sliding off target 2 gives 2 and then
// none, so just target 2 is redrawn; a move that stays on it redraws nothing.
template <class Step>
void Control::press(Step step) {
    const std::optional<int> before = m_press.highlighted();
    step();
    const std::optional<int> after = m_press.highlighted();
    if (before == after) {
        return;
    }
    for (const std::optional<int>& target : {before, after}) {
        if (target) {
            setNeedsDisplayInRect(targetFrame(*target));
        }
    }
}

void Control::touchBegan(const Touch& touch) {
    press([&] { m_press.touchBegan(touch.finger(), targetAt(touch.locationInView(this))); });
}

void Control::touchMoved(const Touch& touch) {
    press([&] { m_press.touchMoved(touch.finger(), targetAt(touch.locationInView(this))); });
}

void Control::touchEnded(const Touch& touch) {
    std::optional<int> target;
    press(
        [&] { target = m_press.touchEnded(touch.finger(), targetAt(touch.locationInView(this))); });
    // Fires after press() has finished its redraw: an action may replace the targets, and the old
    // index would then no longer suit targetFrame().
    if (target) {
        fire(*target);
    }
}

void Control::touchCancelled(const Touch& touch) {
    press([&] { m_press.touchCancelled(touch.finger()); });
}

void Button::setBackgroundImage(std::shared_ptr<const Image> image) {
    if (image != m_backgroundImage) {
        m_backgroundImage = std::move(image);
        setNeedsDisplay();
    }
}

void Button::setTitle(std::string title, TextStyle style) {
    if (title != m_title || !(style == m_titleStyle)) {
        m_title = std::move(title);
        m_titleStyle = style;
        setNeedsDisplay();
    }
}

void Button::addTarget(Action action) {
    m_actions.push_back(std::move(action));
}

std::optional<int> Button::targetAt(Point local) const {
    return bounds().contains(local) ? std::optional<int>(0) : std::nullopt;
}

void Button::fire(int) {
    // Copy: an action may change the button's targets.
    const std::vector<Action> actions = m_actions;
    for (const Action& action : actions) {
        action();
    }
}

std::unique_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<const Image> image,
                                                        Action action) {
    auto item = std::make_unique<BarButtonItem>();
    item->m_image = std::move(image);
    item->m_action = std::move(action);
    return item;
}

std::unique_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
    auto item = std::make_unique<BarButtonItem>();
    item->m_flexible = true;
    return item;
}

void BarButtonItem::trigger() const {
    // Calling an empty std::function throws, so an item without an action does nothing.
    if (m_action) {
        m_action();
    }
}

void Toolbar::setBarStyle(BarStyle style) {
    m_barStyle = style;
    setBackgroundColor(style == BarStyle::black ? Color::blackColor()
                                                : Color::rgb(0.43f, 0.52f, 0.63f, 1));
}

void Toolbar::setItems(std::vector<std::unique_ptr<BarButtonItem>> items) {
    // The pictures may stand out of the bar: where the old ones were and the new ones are.
    damageItems();
    m_items = std::move(items);
    // The pressed index refers to the old list. Kept across a change from five items to two, index
    // 4 would read past the end.
    forgetPress();
    damageItems();
}

void Toolbar::damageItems() {
    setNeedsDisplay();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        setNeedsDisplayInRect(targetFrame(i));
    }
}

// Fixed items take kItemWidth each and flexible ones share what is left. In a 320 wide bar,
// picture, space, picture leaves 320 - 12 - 80 = 228 for the space, so the pictures start at 6 and
// 274. With nothing to spare the spaces shrink to 0 and items may run past the right edge. An
// index outside the list gives an empty rectangle.
Rect Toolbar::itemFrame(int index) const {
    int fixedItems = 0;
    int flexibleItems = 0;
    for (const auto& item : m_items) {
        (item->isFlexibleSpace() ? flexibleItems : fixedItems) += 1;
    }
    const float height = bounds().height;
    const float spare = bounds().width - 2 * kMargin - static_cast<float>(fixedItems) * kItemWidth;
    const float flexibleWidth =
        flexibleItems > 0 && spare > 0 ? spare / static_cast<float>(flexibleItems) : 0;
    float x = kMargin;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const bool flexible = m_items[i]->isFlexibleSpace();
        const float width = flexible ? flexibleWidth : kItemWidth;
        if (i == index) {
            return flexible ? Rect{x, 0, 0, 0} : Rect{x, 0, width, height};
        }
        x += width;
    }
    return {};
}

Rect Toolbar::targetFrame(int target) const {
    const Rect frame = itemFrame(target);
    const auto& image = m_items[static_cast<std::size_t>(target)]->image();
    if (!image) {
        return frame;
    }
    // The picture is centred in the item (the renderer rounds its corner to a whole point).
    const auto width = static_cast<float>(image->width);
    const auto height = static_cast<float>(image->height);
    // One point of slack on each side covers the rounding. For a frame {6, 0, 40, 44} and a 60 by
    // 50 picture, left is -5, top -4, right 57 and bottom 48. A smaller picture leaves the item's
    // frame as it is.
    const float left = std::min(frame.x, frame.x + (frame.width - width) / 2 - 1);
    const float top = std::min(frame.y, frame.y + (frame.height - height) / 2 - 1);
    const float right = std::max(frame.x + frame.width, left + width + 2);
    const float bottom = std::max(frame.y + frame.height, top + height + 2);
    return {left, top, right - left, bottom - top};
}

std::optional<int> Toolbar::targetAt(Point local) const {
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        // Tests the item's frame, not targetFrame(), so the part of a picture that stands out of
        // its item takes no press.
        if (!m_items[i]->isFlexibleSpace() && itemFrame(i).contains(local)) {
            return i;
        }
    }
    return std::nullopt;
}

void Toolbar::fire(int target) {
    m_items[target]->trigger();
}

}  // namespace ui

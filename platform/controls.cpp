#include "platform/controls.h"

#include "platform/touch.h"

namespace ui {

void Control::touchBegan(const Touch& touch) {
    m_press.touchBegan(touch.finger(), targetAt(touch.locationInView(this)));
}

void Control::touchMoved(const Touch& touch) {
    m_press.touchMoved(touch.finger(), targetAt(touch.locationInView(this)));
}

void Control::touchEnded(const Touch& touch) {
    if (const auto target =
            m_press.touchEnded(touch.finger(), targetAt(touch.locationInView(this)))) {
        fire(*target);
    }
}

void Control::touchCancelled(const Touch& touch) {
    m_press.touchCancelled(touch.finger());
}

void Button::setBackgroundImage(std::shared_ptr<const Image> image, ControlState) {
    m_backgroundImage = std::move(image);
}

void Button::addTarget(Action action, ControlEvent) {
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
    m_items = std::move(items);
    forgetPress();
}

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

std::optional<int> Toolbar::targetAt(Point local) const {
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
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

#include "platform/controls.h"

#include "platform/touch.h"

namespace ui {

void Button::setBackgroundImage(std::shared_ptr<const Image> image, ControlState) {
    m_backgroundImage = std::move(image);
}

void Button::addTarget(Action action, ControlEvent) {
    m_actions.push_back(std::move(action));
}

void Button::touchBegan(const Touch& touch) {
    if (m_trackedFinger >= 0) {
        return;
    }
    m_trackedFinger = touch.finger();
    m_highlighted = true;
}

void Button::touchMoved(const Touch& touch) {
    if (touch.finger() == m_trackedFinger) {
        m_highlighted = bounds().contains(touch.locationInView(this));
    }
}

void Button::touchEnded(const Touch& touch) {
    if (touch.finger() != m_trackedFinger) {
        return;
    }
    m_trackedFinger = -1;
    m_highlighted = false;
    if (bounds().contains(touch.locationInView(this))) {
        // Copy: an action may change the button's targets.
        const std::vector<Action> actions = m_actions;
        for (const Action& action : actions) {
            action();
        }
    }
}

void Button::touchCancelled(const Touch& touch) {
    if (touch.finger() == m_trackedFinger) {
        m_trackedFinger = -1;
        m_highlighted = false;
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
    m_trackedFinger = -1;
    m_pressedItem = -1;
    m_highlightedItem = -1;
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

int Toolbar::itemAt(Point local) const {
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        if (!m_items[i]->isFlexibleSpace() && itemFrame(i).contains(local)) {
            return i;
        }
    }
    return -1;
}

void Toolbar::touchBegan(const Touch& touch) {
    if (m_trackedFinger >= 0) {
        return;
    }
    m_trackedFinger = touch.finger();
    m_pressedItem = itemAt(touch.locationInView(this));
    m_highlightedItem = m_pressedItem;
}

void Toolbar::touchMoved(const Touch& touch) {
    if (touch.finger() == m_trackedFinger && m_pressedItem >= 0) {
        const bool inside = itemFrame(m_pressedItem).contains(touch.locationInView(this));
        m_highlightedItem = inside ? m_pressedItem : -1;
    }
}

void Toolbar::touchEnded(const Touch& touch) {
    if (touch.finger() != m_trackedFinger) {
        return;
    }
    const int pressed = m_pressedItem;
    m_trackedFinger = -1;
    m_pressedItem = -1;
    m_highlightedItem = -1;
    if (pressed >= 0 && itemFrame(pressed).contains(touch.locationInView(this))) {
        m_items[pressed]->trigger();
    }
}

void Toolbar::touchCancelled(const Touch& touch) {
    if (touch.finger() == m_trackedFinger) {
        m_trackedFinger = -1;
        m_pressedItem = -1;
        m_highlightedItem = -1;
    }
}

}  // namespace ui

/*
 * Lays out an alert's panel and turns touches into a tapped button. Drawing and touch handling
 * share one geometry, as buttonAt() searches the rectangles that buttonFrame() computes. A touch's
 * point becomes a button index that goes to m_press inside press(), which then reports the buttons
 * whose highlight changed to the damage listener.
 */
#include "platform/alert.h"

#include "platform/damage.h"

namespace ui {

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
                     std::string cancelButtonTitle)
    : m_title(std::move(title)), m_message(std::move(message)), m_delegate(delegate) {
    // The cancel title goes in first, so it has index 0 and the first button added later gets 1.
    m_buttonTitles.push_back(std::move(cancelButtonTitle));
}

int AlertView::addButtonWithTitle(std::string title) {
    m_buttonTitles.push_back(std::move(title));
    return numberOfButtons() - 1;
}

Rect AlertView::titleFrame() const {
    return {kPanel.x + 16, kPanel.y + 16, kPanel.width - 32, 22};
}

Rect AlertView::messageFrame() const {
    // The height is 154 - 44 - 44 = 66, so the message ends at y = 273, where the buttons begin.
    return {kPanel.x + 16, kPanel.y + 44, kPanel.width - 32, kPanel.height - 44 - kButtonHeight};
}

Rect AlertView::buttonFrame(int index) const {
    if (index < 0 || index >= numberOfButtons()) {
        return {};
    }
    // Side by side, the cancel button on the left.
    const float width = kPanel.width / static_cast<float>(numberOfButtons());
    // With two buttons each is 135 wide, and button 1 starts at x = 25 + 135 = 160.
    return {kPanel.x + width * static_cast<float>(index), kPanel.y + kPanel.height - kButtonHeight,
            width, kButtonHeight};
}

std::optional<int> AlertView::buttonAt(Point screen) const {
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (buttonFrame(i).contains(screen)) {
            return i;
        }
    }
    return std::nullopt;
}

template <class Step>
void AlertView::press(Step step) {
    const std::optional<int> before = m_press.highlighted();
    step();
    const std::optional<int> after = m_press.highlighted();
    if (before == after || m_damageListener == nullptr) {
        return;
    }
    for (const std::optional<int>& button : {before, after}) {
        if (button) {
            m_damageListener->screenNeedsDisplay(buttonFrame(*button));
        }
    }
}

void AlertView::touchBegan(int finger, Point screen) {
    press([&] { m_press.touchBegan(finger, buttonAt(screen)); });
}

void AlertView::touchMoved(int finger, Point screen) {
    press([&] { m_press.touchMoved(finger, buttonAt(screen)); });
}

std::optional<int> AlertView::touchEnded(int finger, Point screen) {
    std::optional<int> button;
    // The result leaves through the capture because press() still has to compare the highlight
    // after the step.
    press([&] { button = m_press.touchEnded(finger, buttonAt(screen)); });
    return button;
}

void AlertView::touchCancelled(int finger) {
    press([&] { m_press.touchCancelled(finger); });
}

}  // namespace ui

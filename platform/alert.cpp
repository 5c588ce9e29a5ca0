#include "platform/alert.h"

namespace ui {

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
                     std::string cancelButtonTitle)
    : m_title(std::move(title)), m_message(std::move(message)), m_delegate(delegate) {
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
    return {kPanel.x + 16, kPanel.y + 44, kPanel.width - 32, kPanel.height - 44 - kButtonHeight};
}

Rect AlertView::buttonFrame(int index) const {
    if (index < 0 || index >= numberOfButtons()) {
        return {};
    }
    // Side by side, the cancel button on the left.
    const float width = kPanel.width / static_cast<float>(numberOfButtons());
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

void AlertView::touchBegan(int finger, Point screen) {
    m_press.touchBegan(finger, buttonAt(screen));
}

void AlertView::touchMoved(int finger, Point screen) {
    m_press.touchMoved(finger, buttonAt(screen));
}

std::optional<int> AlertView::touchEnded(int finger, Point screen) {
    return m_press.touchEnded(finger, buttonAt(screen));
}

void AlertView::touchCancelled(int finger) {
    m_press.touchCancelled(finger);
}

}  // namespace ui

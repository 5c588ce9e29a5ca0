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

int AlertView::buttonAt(Point screen) const {
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (buttonFrame(i).contains(screen)) {
            return i;
        }
    }
    return -1;
}

void AlertView::touchBegan(int finger, Point screen) {
    if (m_trackedFinger >= 0) {
        return;
    }
    m_trackedFinger = finger;
    m_pressed = buttonAt(screen);
    m_highlighted = m_pressed;
}

void AlertView::touchMoved(int finger, Point screen) {
    if (finger == m_trackedFinger && m_pressed >= 0) {
        m_highlighted = buttonAt(screen) == m_pressed ? m_pressed : -1;
    }
}

int AlertView::touchEnded(int finger, Point screen) {
    if (finger != m_trackedFinger) {
        return -1;
    }
    const int pressed = m_pressed;
    m_trackedFinger = -1;
    m_pressed = -1;
    m_highlighted = -1;
    return pressed >= 0 && buttonAt(screen) == pressed ? pressed : -1;
}

void AlertView::touchCancelled(int finger) {
    if (finger == m_trackedFinger) {
        m_trackedFinger = -1;
        m_pressed = -1;
        m_highlighted = -1;
    }
}

}  // namespace ui

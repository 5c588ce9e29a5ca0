/*
 * Keeps a list of root views it does not own and points their damage listeners at the application,
 * asking for a redraw whenever the list is edited.
 */
#include "platform/window.h"

#include "platform/application.h"
#include "platform/view.h"

namespace ui {

void Window::addSubview(View& view) {
    m_subviews.push_back(&view);
    view.setDamageListener(&m_application);
    m_application.setNeedsDisplay();
}

void Window::replaceSubview(View& leaving, View& coming) {
    for (View*& view : m_subviews) {
        if (view == &leaving) {
            view->setDamageListener(nullptr);
            // Overwrites the slot itself, so the new view keeps the old one's place in the order.
            view = &coming;
            coming.setDamageListener(&m_application);
        }
    }
    m_application.setNeedsDisplay();
}

void Window::makeKeyAndVisible() {
    m_application.setKeyWindow(this);
}

bool Window::isKeyWindow() const {
    return m_application.keyWindow() == this;
}

}  // namespace ui

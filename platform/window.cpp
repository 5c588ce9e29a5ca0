#include "platform/window.h"

#include "platform/application.h"

namespace ui {

void Window::makeKeyAndVisible() {
    m_application.setKeyWindow(this);
}

bool Window::isKeyWindow() const {
    return m_application.keyWindow() == this;
}

}  // namespace ui

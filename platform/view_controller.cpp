/*
 * Creates a controller's root view on first request, falling back to an empty one if an overridden
 * loadView() sets none.
 */
#include "platform/view_controller.h"

namespace ui {

void ViewController::setView(std::unique_ptr<View> view) {
    m_view = std::move(view);
    if (m_view) {
        m_view->setViewController(this);
    }
}

View& ViewController::view() {
    if (!m_view) {
        loadView();
        if (!m_view) {
            setView(std::make_unique<View>(Rect{}));
        }
    }
    return *m_view;
}

}  // namespace ui

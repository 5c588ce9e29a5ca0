/*
 * Maps a touch's window position into a view; null keeps window coordinates.
 */
#include "platform/touch.h"

#include "platform/view.h"

namespace ui {

Point Touch::locationInView(const View* view) const {
    return view == nullptr ? m_windowLocation : view->convertFromWindow(m_windowLocation);
}

}  // namespace ui

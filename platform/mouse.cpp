/*
 * Turns mouse events into touches of one finger, drag steps and whole zoom steps. Repeated presses
 * or releases of the left button change nothing, so the application gets no second touchDown for a
 * held button.
 */
#include "platform/mouse.h"

#include <algorithm>
#include <cmath>

#include "platform/application.h"

namespace ui {

void Mouse::leftButton(bool down, Point screen) {
    if (down && !m_leftDown) {
        m_leftDown = true;
        m_application.touchDown(kMouseFinger, screen);
    } else if (!down && m_leftDown) {
        m_leftDown = false;
        m_application.touchUp(kMouseFinger);
    }
}

void Mouse::rightButton(bool down, Point screen) {
    if (down && !m_dragFrom) {
        m_dragFrom = screen;
    } else if (!down) {
        m_dragFrom.reset();
    }
}

std::optional<Mouse::Drag> Mouse::moveTo(Point screen) {
    if (m_leftDown) {
        m_application.touchMove(kMouseFinger, screen);
    }
    if (!m_dragFrom) {
        return std::nullopt;
    }
    const Drag drag{*m_dragFrom, screen};
    // The next drag starts here, so no distance counts twice.
    m_dragFrom = screen;
    return drag;
}

void Mouse::cancel() {
    if (m_leftDown) {
        m_leftDown = false;
        m_application.touchCancel(kMouseFinger);
    }
    m_dragFrom.reset();
}

int Mouse::wheelSteps(float notches) {
    // A NaN added to m_wheelLeft would stay there for good.
    if (!std::isfinite(notches)) {
        return 0;
    }
    const float most = kMostWheelSteps;
    // With 0.6 left, 0.7 more makes 1.3: one step, 0.3 kept. Turns beyond the limit are dropped.
    const float turned = std::clamp(m_wheelLeft + notches, -most, most);
    const float steps = std::trunc(turned);
    m_wheelLeft = turned - steps;
    return static_cast<int>(steps);
}

}  // namespace ui

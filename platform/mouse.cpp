#include "platform/mouse.h"

#include <algorithm>
#include <cmath>

#include "platform/application.h"

namespace ui {

namespace {

std::array<Application::TouchPoint, 3> panFingersAt(Point screen) {
    std::array<Application::TouchPoint, 3> points{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = {MouseFingers::kPanFingers[i], screen};
    }
    return points;
}

}  // namespace

void MouseFingers::leftButton(bool down, Point screen) {
    if (down && !m_leftDown) {
        m_leftDown = true;
        m_application.touchDown(kMouseFinger, screen);
    } else if (!down && m_leftDown) {
        m_leftDown = false;
        m_application.touchUp(kMouseFinger);
    }
}

void MouseFingers::rightButton(bool down, Point screen) {
    if (down && !m_rightDown) {
        m_rightDown = true;
        m_application.touchesDownOnRootView(panFingersAt(screen));
    } else if (!down && m_rightDown) {
        m_rightDown = false;
        m_application.touchesUp(kPanFingers);
    }
}

void MouseFingers::moveTo(Point screen) {
    if (m_leftDown) {
        m_application.touchMove(kMouseFinger, screen);
    }
    if (m_rightDown) {
        m_application.touchesMove(panFingersAt(screen));
    }
}

void MouseFingers::cancel() {
    if (m_leftDown) {
        m_leftDown = false;
        m_application.touchCancel(kMouseFinger);
    }
    if (m_rightDown) {
        m_rightDown = false;
        m_application.touchesCancel(kPanFingers);
    }
}

int MouseFingers::wheelSteps(float notches) {
    if (!std::isfinite(notches)) {
        return 0;
    }
    const float most = kMostWheelSteps;
    const float turned = std::clamp(m_wheelLeft + notches, -most, most);
    const float steps = std::trunc(turned);
    m_wheelLeft = turned - steps;
    return static_cast<int>(steps);
}

void MouseFingers::pinch(float scale) {
    if (!std::isfinite(scale) || scale <= 0) {
        return;
    }
    m_application.pinchBegin(1.0f);
    m_application.pinchChange(scale);
    m_application.pinchEnd();
}

}  // namespace ui

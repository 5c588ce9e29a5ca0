#include "platform/host.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace ui {

Host::Host(Application& application) : m_application(application), m_mouse(application) {}

void Host::fingersDown(std::span<const TouchPoint> points) {
    m_application.touchesDown(points);
}

void Host::fingersMove(std::span<const TouchPoint> points) {
    m_application.touchesMove(points);
}

void Host::fingersUp(std::span<const int> fingers) {
    m_application.touchesUp(fingers);
}

void Host::fingersCancel(std::span<const int> fingers) {
    m_application.touchesCancel(fingers);
}

void Host::fingerDown(int finger, Point screen) {
    fingersDown(std::array{TouchPoint{finger, screen}});
}

void Host::fingerMove(int finger, Point screen) {
    fingersMove(std::array{TouchPoint{finger, screen}});
}

void Host::fingerUp(int finger) {
    fingersUp(std::array{finger});
}

void Host::fingerCancel(int finger) {
    fingersCancel(std::array{finger});
}

int Host::touchFinger(std::int64_t platformId) {
    // Platforms hand out large or negative ids; the low bits tell apart the fingers on a screen
    // and keep clear of the mouse's fingers below kFirstTouchFinger.
    return Mouse::kFirstTouchFinger + static_cast<int>(platformId & 0x3fffffff);
}

void Host::mouseButton(MouseButton button, bool down, Point screen) {
    if (button == MouseButton::left) {
        m_mouse.leftButton(down, screen);
    } else {
        m_mouse.rightButton(down, screen);
    }
}

void Host::mouseMove(Point screen) {
    const std::optional<Mouse::Drag> drag = m_mouse.moveTo(screen);
    // The question takes every touch, the mouse's drag too.
    if (drag && m_input.pan && m_application.visibleAlert() == nullptr) {
        m_input.pan(drag->from, drag->to);
    }
}

void Host::mouseWheel(float notches, Point screen) {
    const int steps = m_mouse.wheelSteps(notches);
    for (int step = 0; step < std::abs(steps); ++step) {
        if (m_input.zoomStep && mayZoom()) {
            m_input.zoomStep(steps > 0 ? Mouse::kZoomIn : Mouse::kZoomOut, screen);
        }
    }
}

void Host::touchpadPinch(float scale) {
    if (m_input.zoom && std::isfinite(scale) && scale > 0 && mayZoom()) {
        m_input.zoom(scale, std::nullopt);
    }
}

bool Host::mayZoom() const {
    return m_application.touchCount() == 0 && m_application.visibleAlert() == nullptr;
}

void Host::mouseCancel() {
    m_mouse.cancel();
}

bool Host::isMouseDown(MouseButton button) const {
    return button == MouseButton::left ? m_mouse.isLeftDown() : m_mouse.isRightDown();
}

bool Host::key(const Key& key, bool repeated) {
    // A command in the middle of a stroke or a pan would cut it in two.
    if (m_application.touchCount() > 0 || m_mouse.isRightDown() || !m_input.key) {
        return false;
    }
    return m_input.key(key, repeated);
}

void Host::setInput(Input input) {
    m_input = std::move(input);
}

void Host::setChore(Chore chore) {
    m_chore = std::move(chore);
}

Host::Frame Host::tick() {
    // 1. Run the completions that are due and damage what the running transitions moved.
    // 2. Ask whether more frames are wanted before anything is drawn: a transition that ends
    //    while this frame is drawn still needs the next frame to show its end.
    // 3. Run the chore, which sees the input and completions of this wake-up.
    // 4. Wake up again when the chore or the application's next deadline (a notice's end) is due.
    m_application.advance();
    const bool draw = m_application.needsDisplay();
    const bool animating = m_application.isAnimating();
    const double now = m_application.now();
    double due = m_application.nextDeadline();
    if (m_chore) {
        due = std::min(due, m_chore(now, false));
    }
    return {draw, animating, m_application.isIdleTimerDisabled(), std::max(due - now, 0.0),
            &m_application.damage()};
}

void Host::catchUp() {
    m_application.advance();
}

void Host::flush() {
    if (m_chore) {
        m_chore(m_application.now(), true);
    }
}

void Host::frameShown() {
    m_application.didDisplay();
}

void Host::setNeedsDisplay() {
    m_application.setNeedsDisplay();
}

}  // namespace ui

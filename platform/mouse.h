#pragma once

#include <array>

#include "platform/geometry.h"

namespace ui {

class Application;

// The mouse as fingers, the same on every backend: the left button is one finger, the right
// button three fingers that land and move together (a pan), and a wheel notch a small pinch.
// Touch-screen fingers take ids from kFirstTouchFinger up.
class MouseFingers {
public:
    static constexpr int kMouseFinger = 1;
    static constexpr std::array<int, 3> kPanFingers{2, 3, 4};
    static constexpr int kFirstTouchFinger = 16;
    // One notch zooms by this much.
    static constexpr float kWheelStep = 0.1f;

    explicit MouseFingers(Application& application) : m_application(application) {}

    void leftButton(bool down, Point screen);
    void rightButton(bool down, Point screen);
    void moveTo(Point screen);
    // Cancels whatever the buttons hold (the pointer left, the window lost focus).
    void cancel();
    // Notches up (positive) zoom in; at most five count at once.
    void wheel(float notches);
    // A touchpad pinch by this factor, as one whole gesture.
    void pinch(float scale);

    bool isLeftDown() const { return m_leftDown; }
    bool isRightDown() const { return m_rightDown; }

private:
    Application& m_application;
    bool m_leftDown = false;
    bool m_rightDown = false;
};

}  // namespace ui

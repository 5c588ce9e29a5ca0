#pragma once

#include <array>

#include "platform/geometry.h"

namespace ui {

class Application;

// The mouse as fingers, the same on every backend: the left button is one finger, the right
// button three fingers that land together on the screen's bottom view and move together (a pan
// that presses nothing), and a wheel notch one zoom step. Touch-screen fingers take ids from
// kFirstTouchFinger up.
class MouseFingers {
public:
    static constexpr int kMouseFinger = 1;
    static constexpr std::array<int, 3> kPanFingers{2, 3, 4};
    static constexpr int kFirstTouchFinger = 16;
    // One zoom step in, and one out: a step in and a step out come back to the same zoom, to
    // the float's last bit.
    static constexpr float kZoomIn = 1.25f;
    static constexpr float kZoomOut = 0.8f;
    // The most steps one wheel event makes.
    static constexpr int kMostWheelSteps = 5;

    explicit MouseFingers(Application& application) : m_application(application) {}

    void leftButton(bool down, Point screen);
    void rightButton(bool down, Point screen);
    void moveTo(Point screen);
    // Cancels whatever the buttons hold (the pointer left, the window lost focus).
    void cancel();
    // Adds the notches (up: positive) to the part of a notch left from before and returns the
    // whole zoom steps they make (in: positive), so that a touchpad's small turns add up to
    // steps as large as a wheel's. At most kMostWheelSteps at once.
    int wheelSteps(float notches);
    // A touchpad pinch by this factor, as one whole gesture.
    void pinch(float scale);

    bool isLeftDown() const { return m_leftDown; }
    bool isRightDown() const { return m_rightDown; }

private:
    Application& m_application;
    bool m_leftDown = false;
    bool m_rightDown = false;
    float m_wheelLeft = 0;  // a part of a notch not yet turned into a step
};

}  // namespace ui

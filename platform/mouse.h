#pragma once

#include <optional>

#include "platform/geometry.h"

namespace ui {

class Application;

// The mouse, the same on every backend: the left button is one finger, which paints and presses;
// the right button drags the artwork, which follows the pointer point for point; a wheel notch
// is one zoom step. Touch-screen fingers take ids from kFirstTouchFinger up.
class Mouse {
public:
    static constexpr int kMouseFinger = 1;
    static constexpr int kFirstTouchFinger = 16;
    // One zoom step in, and one out: a step in and a step out come back to the same zoom, to
    // the float's last bit.
    static constexpr float kZoomIn = 1.25f;
    static constexpr float kZoomOut = 0.8f;
    // The most steps one wheel event makes.
    static constexpr int kMostWheelSteps = 5;

    // How far the pointer moved while the right button was held.
    struct Drag {
        Point from;
        Point to;
    };

    explicit Mouse(Application& application) : m_application(application) {}

    void leftButton(bool down, Point screen);
    void rightButton(bool down, Point screen);
    // Moves the left button's finger, if it is down; returns the drag, if the right one is.
    std::optional<Drag> moveTo(Point screen);
    // Releases whatever the buttons hold (the pointer left, the window lost focus).
    void cancel();
    // Adds the notches (up: positive) to the part of a notch left from before and returns the
    // whole zoom steps they make (in: positive), so that a touchpad's small turns add up to
    // steps as large as a wheel's. At most kMostWheelSteps at once.
    int wheelSteps(float notches);

    bool isLeftDown() const { return m_leftDown; }
    bool isRightDown() const { return m_dragFrom.has_value(); }

private:
    Application& m_application;
    bool m_leftDown = false;
    std::optional<Point> m_dragFrom;  // where the pointer was at the drag's last step
    float m_wheelLeft = 0;            // a part of a notch not yet turned into a step
};

}  // namespace ui

#pragma once

#include <vector>

#include "platform/geometry.h"

namespace ui {

class View;

// One finger on the screen, from touch-down until it lifts or is cancelled.
class Touch {
public:
    enum class Phase { began, moved, ended, cancelled };

    Touch(int finger, View* view, Point windowLocation)
        : m_finger(finger), m_view(view), m_windowLocation(windowLocation) {}

    int finger() const { return m_finger; }
    // The view the touch began in; it keeps it until it ends.
    View* view() const { return m_view; }
    Phase phase() const { return m_phase; }
    // The position in the given view's own, untransformed coordinates.
    Point locationInView(const View* view) const;
    Point locationInWindow() const { return m_windowLocation; }

    void moveTo(Point windowLocation) {
        m_windowLocation = windowLocation;
        m_phase = Phase::moved;
    }
    void setPhase(Phase phase) { m_phase = phase; }

private:
    int m_finger;
    View* m_view;
    Point m_windowLocation;
    Phase m_phase = Phase::began;
};

// The touches of an event, in the order their fingers went down: anyObject() is the earliest
// finger still on the screen and allObjects()[2] the third.
class TouchSet {
public:
    TouchSet() = default;
    explicit TouchSet(std::vector<Touch*> touches) : m_touches(std::move(touches)) {}

    int count() const { return static_cast<int>(m_touches.size()); }
    Touch* anyObject() const { return m_touches.empty() ? nullptr : m_touches.front(); }
    const std::vector<Touch*>& allObjects() const { return m_touches; }

private:
    std::vector<Touch*> m_touches;
};

// A touch event as the view controller sees it: every finger on the screen, including the ones
// that changed, those a gesture recogniser has taken and those on other views.
class Event {
public:
    explicit Event(TouchSet allTouches) : m_allTouches(std::move(allTouches)) {}
    const TouchSet& allTouches() const { return m_allTouches; }

private:
    TouchSet m_allTouches;
};

}  // namespace ui

#pragma once

#include <functional>
#include <string>

#include "platform/geometry.h"
#include "platform/press_tracker.h"

namespace ui {

// A short line in a dark box near the top of the screen, over every view and over the alert,
// for a few seconds (see Application::showNotice). Its layout is fixed here so that drawing and
// touches agree; positions are screen points.
class Notice {
public:
    static constexpr Rect kFrame{10, 8, 300, 40};
    static constexpr float kCornerRadius = 10;
    static constexpr float kTextSize = 15;

    using Callback = std::function<void()>;

    // Shown until the clock reaches `until`.
    Notice(std::string text, double until, Callback action, Callback timedOut)
        : m_text(std::move(text)),
          m_until(until),
          m_action(std::move(action)),
          m_timedOut(std::move(timedOut)) {}

    const std::string& text() const { return m_text; }
    double until() const { return m_until; }
    // Only a notice with an action takes touches; the others let them through.
    bool takesTouches() const { return static_cast<bool>(m_action); }
    const Callback& action() const { return m_action; }
    const Callback& timedOut() const { return m_timedOut; }

    // The press of a finger on the notice, which fires when it lifts inside. Each returns
    // whether the highlight changed; touchEnded says in `fired` whether the press fired.
    bool touchBegan(int finger, Point screen);
    bool touchMoved(int finger, Point screen);
    bool touchEnded(int finger, Point screen, bool& fired);
    bool touchCancelled(int finger);
    // True while the finger that pressed the notice is inside it.
    bool isHighlighted() const { return m_press.highlighted().has_value(); }

private:
    static std::optional<int> targetAt(Point screen);

    std::string m_text;
    double m_until;
    Callback m_action;
    Callback m_timedOut;
    PressTracker m_press;
};

}  // namespace ui

#pragma once

#include <optional>

namespace ui {

// The press of one finger on one of a control's targets (a button, a toolbar item, an alert
// button), by index. The first finger down owns the press until it lifts or is cancelled; the
// pressed target is highlighted while that finger is over it. Other fingers change nothing, so a
// second finger can never take a press over. Every finger id is a finger, negative ones too.
class PressTracker {
public:
    // A finger went down over `target` (none: over no target, which still holds the press).
    void touchBegan(int finger, std::optional<int> target) {
        if (m_finger) {
            return;
        }
        m_finger = finger;
        m_pressed = target;
        m_highlighted = target;
    }

    // The finger moved and is now over `target`.
    void touchMoved(int finger, std::optional<int> target) {
        if (m_finger == finger && m_pressed) {
            m_highlighted = target == m_pressed ? m_pressed : std::nullopt;
        }
    }

    // The finger lifted over `target`. Returns the target it pressed if it lifted over it.
    std::optional<int> touchEnded(int finger, std::optional<int> target) {
        if (m_finger != finger) {
            return std::nullopt;
        }
        const std::optional<int> pressed = m_pressed;
        reset();
        return pressed && target == pressed ? pressed : std::nullopt;
    }

    void touchCancelled(int finger) {
        if (m_finger == finger) {
            reset();
        }
    }

    // Forgets the press, as when the targets are replaced.
    void reset() { *this = PressTracker(); }

    // The pressed target while its finger is over it.
    std::optional<int> highlighted() const { return m_highlighted; }

private:
    std::optional<int> m_finger;
    std::optional<int> m_pressed;
    std::optional<int> m_highlighted;
};

}  // namespace ui

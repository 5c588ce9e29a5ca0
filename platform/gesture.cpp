#include "platform/gesture.h"

#include <algorithm>
#include <cmath>

#include "platform/touch.h"

namespace ui {

// Distances shorter than this cannot serve as the divisor of a scale.
static constexpr float kMinimumStartDistance = 1.0f;

float PinchGestureRecognizer::fingerDistance() const {
    const Point a = m_touches[0]->locationInWindow();
    const Point b = m_touches[1]->locationInWindow();
    return std::hypot(a.x - b.x, a.y - b.y);
}

void PinchGestureRecognizer::report(State state, float scale) {
    setState(state);
    m_scale = scale;
    if (m_action) {
        m_action(*this);
    }
}

void PinchGestureRecognizer::forget(const Touch& touch) {
    std::erase(m_touches, &touch);
    if (m_touches.empty()) {
        setState(State::possible);
        m_scale = 1;
    }
}

bool PinchGestureRecognizer::tracks(const Touch& touch) const {
    return std::find(m_touches.begin(), m_touches.end(), &touch) != m_touches.end();
}

void PinchGestureRecognizer::touchBegan(Touch& touch) {
    if (state() == State::failed) {
        m_touches.push_back(&touch);  // it stays failed until every finger has lifted
        return;
    }
    // Fingers beyond a pinch's two, and fingers after it has ended, belong to the view controller.
    if (state() != State::possible) {
        return;
    }
    m_touches.push_back(&touch);
    if (m_touches.size() == 2) {
        m_startDistance = fingerDistance();
    } else if (m_touches.size() > 2) {
        setState(State::failed);
    }
}

void PinchGestureRecognizer::touchMoved(Touch& touch) {
    if (!tracks(touch) || m_touches.size() != 2) {
        return;
    }
    const float distance = fingerDistance();
    // A finger at no real position gives no distance to zoom by: the movement is ignored.
    if (!std::isfinite(distance)) {
        return;
    }
    if (state() == State::possible) {
        if (!(std::isfinite(m_startDistance) && m_startDistance >= kMinimumStartDistance)) {
            // Fingers that started together, or where no distance could be measured: measure
            // from here.
            m_startDistance = distance;
            return;
        }
        const float scale = distance / m_startDistance;
        if (std::fabs(distance - m_startDistance) >= kBeginDistance && std::isfinite(scale)) {
            report(State::began, scale);
        }
    } else if (const float scale = distance / m_startDistance;
               isActive() && std::isfinite(scale) && scale != m_scale) {
        // Both fingers of one event report once: the second sees the distance already reported.
        report(State::changed, scale);
    }
}

void PinchGestureRecognizer::touchEnded(Touch& touch) {
    const bool mine = tracks(touch);
    if (mine && isActive()) {
        report(State::ended, m_scale);
    }
    if (mine) {
        forget(touch);
    }
}

void PinchGestureRecognizer::touchCancelled(Touch& touch) {
    const bool mine = tracks(touch);
    if (mine && isActive()) {
        report(State::cancelled, m_scale);
    }
    if (mine) {
        forget(touch);
    }
}

bool PinchGestureRecognizer::claims(const Touch& touch) const {
    const bool recognised = state() == State::began || state() == State::changed ||
                            state() == State::ended || state() == State::cancelled;
    return recognised && tracks(touch);
}

}  // namespace ui

#pragma once

#include <functional>
#include <vector>

#include "platform/geometry.h"

namespace ui {

class Touch;
class View;

// Watches the touches that begin in its view (or below it) before the view controller gets them.
class GestureRecognizer {
public:
    enum class State { possible = 0, began = 1, changed = 2, ended = 3, cancelled = 4, failed = 5 };

    virtual ~GestureRecognizer() = default;

    State state() const { return m_state; }
    View* view() const { return m_view; }
    void setView(View* view) { m_view = view; }

    virtual void touchBegan(Touch& touch) = 0;
    virtual void touchMoved(Touch& touch) = 0;
    virtual void touchEnded(Touch& touch) = 0;
    virtual void touchCancelled(Touch& touch) = 0;
    // True while the recogniser owns the touch: the view controller no longer sees it.
    virtual bool claims(const Touch& touch) const = 0;

protected:
    void setState(State state) { m_state = state; }

private:
    State m_state = State::possible;
    View* m_view = nullptr;
};

// Two fingers: begins once their distance has changed by a few points, then reports every
// movement. scale() is the distance now divided by the distance when the second finger went
// down. A third finger before it begins makes it fail until every finger has lifted; once begun
// it keeps its two fingers and leaves any further finger to the view controller. A movement that
// gives no finite scale (a finger at a position that is not a number) is ignored.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    using Action = std::function<void(PinchGestureRecognizer&)>;

    // How far the finger distance must change before the pinch begins, in points.
    static constexpr float kBeginDistance = 3.0f;

    explicit PinchGestureRecognizer(Action action) : m_action(std::move(action)) {}

    float scale() const { return m_scale; }

    void touchBegan(Touch& touch) override;
    void touchMoved(Touch& touch) override;
    void touchEnded(Touch& touch) override;
    void touchCancelled(Touch& touch) override;
    bool claims(const Touch& touch) const override;

    // Reports a state and scale to the action; for tests of the action alone.
    void report(State state, float scale);

private:
    bool isActive() const { return state() == State::began || state() == State::changed; }
    float fingerDistance() const;
    bool tracks(const Touch& touch) const;
    void forget(const Touch& touch);

    Action m_action;
    std::vector<Touch*> m_touches;
    float m_startDistance = 0;
    float m_scale = 1;
};

}  // namespace ui

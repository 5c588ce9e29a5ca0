/*
 * Implements the view tree's geometry, hit testing and change reporting. A view's place is stored
 * as centre, size and scale, and points are converted one level at a time through these. A change
 * of the model state looks up its watchers, tells them, stores the new state and then, outside an
 * animation block, reports the new place as well. Listeners and recorders are found by climbing
 * the superview links.
 */
#include "platform/view.h"

#include "platform/damage.h"
#include "platform/gesture.h"

namespace ui {

namespace {

// Scales around the view's middle. With size 100 by 50, centre (200, 100) and scale 2, the local
// point (0, 0) lands at (200 - 100, 100 - 50) = (100, 50).
Point toSuperview(const ViewState& state, Point p) {
    return {state.center.x + state.transform.sx * (p.x - state.size.width / 2),
            state.center.y + state.transform.sy * (p.y - state.size.height / 2)};
}

// The inverse of toSuperview; it divides by the scale, so neither factor may be zero.
Point fromSuperview(const ViewState& state, Point p) {
    return {(p.x - state.center.x) / state.transform.sx + state.size.width / 2,
            (p.y - state.center.y) / state.transform.sy + state.size.height / 2};
}

}  // namespace

View::View(Rect frame, Kind kind) : m_kind(kind) {
    setFrame(frame);
}

View::~View() = default;

View::Extras& View::extras() {
    if (!m_extras) {
        m_extras = std::make_unique<Extras>();
    }
    return *m_extras;
}

const std::string& View::identifier() const {
    // Static because a reference is returned: it must outlive the call when there are no extras.
    static const std::string none;
    return m_extras ? m_extras->identifier : none;
}

const std::vector<std::unique_ptr<GestureRecognizer>>& View::gestureRecognizers() const {
    static const std::vector<std::unique_ptr<GestureRecognizer>> none;
    return m_extras ? m_extras->gestureRecognizers : none;
}

Rect View::frame() const {
    const float width = m_model.size.width * m_model.transform.sx;
    const float height = m_model.size.height * m_model.transform.sy;
    return {m_model.center.x - width / 2, m_model.center.y - height / 2, width, height};
}

void View::setFrame(Rect frame) {
    // Divides out the scale so that frame() gives back the same rectangle: a width of 200 at scale
    // 2 is stored as 100.
    const Size size{frame.width / m_model.transform.sx, frame.height / m_model.transform.sy};
    changeModel([&frame, size](ViewState& s) {
        s.center = frame.center();
        s.size = size;
    });
}

View::Watchers View::watchers() const {
    Watchers w;
    // The climb ends at the nearest listener, so a recorder set above that view is not found. The
    // nearest recorder on the way wins.
    for (const View* v = this; v != nullptr && w.listener == nullptr; v = v->m_superview) {
        if (v->m_extras) {
            w.recorder = w.recorder != nullptr ? w.recorder : v->m_extras->recorder;
            w.listener = v->m_extras->damageListener;
        }
    }
    return w;
}

void View::willChangeModel(const Watchers& w) {
    // In a block the view will move over the transition, whose frames report the damage; a jump
    // damages where the view stood now and where it stands after.
    if (w.recorder != nullptr) {
        // Has to run while m_model still holds the old values.
        w.recorder->willChange(*this);
    }
    if (w.listener != nullptr) {
        w.listener->viewMoves(*this);
    }
}

void View::didChangeModel(const Watchers& w) {
    if (w.listener != nullptr && w.recorder == nullptr) {
        w.listener->viewMoves(*this);
    }
}

DamageListener* View::damageListener() const {
    for (const View* v = this; v != nullptr; v = v->m_superview) {
        if (v->m_extras && v->m_extras->damageListener != nullptr) {
            return v->m_extras->damageListener;
        }
    }
    return nullptr;
}

void View::setBackgroundColor(const Color& color) {
    if (color == m_backgroundColor) {
        return;
    }
    m_backgroundColor = color;
    setNeedsDisplay();
}

void View::setNeedsDisplayInRect(Rect local) {
    if (DamageListener* listener = damageListener()) {
        listener->viewNeedsDisplay(*this, local);
    }
}

void View::adopt(std::unique_ptr<View> view) {
    // Linked and stored before the listener hears of it, so the new view's place in the window can
    // already be worked out.
    view->m_superview = this;
    m_subviews.push_back(std::move(view));
    if (DamageListener* listener = damageListener()) {
        listener->viewMoves(*m_subviews.back());
    }
}

void View::addGestureRecognizer(std::unique_ptr<GestureRecognizer> recognizer) {
    recognizer->setView(this);
    extras().gestureRecognizers.push_back(std::move(recognizer));
}

Point View::convertToWindow(Point local) const {
    for (const View* v = this; v != nullptr; v = v->m_superview) {
        local = toSuperview(v->m_model, local);
    }
    return local;
}

Point View::convertFromWindow(Point window) const {
    if (m_superview != nullptr) {
        // Recurses to the root first, then converts downwards, the reverse order of
        // convertToWindow.
        window = m_superview->convertFromWindow(window);
    }
    return fromSuperview(m_model, window);
}

bool View::takesTouches() const {
    return m_userInteractionEnabled;
}

bool View::isTouchable() const {
    return takesTouches() && m_model.alpha >= kMinimumTouchAlpha;
}

View* View::hitTest(Point local) {
    // The bounds are checked before the subviews, so a part of a subview that sticks out of its
    // parent gets no touches.
    if (!isTouchable() || !bounds().contains(local)) {
        return nullptr;
    }
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        View& child = **it;
        if (View* hit = child.hitTest(fromSuperview(child.m_model, local))) {
            return hit;
        }
    }
    return this;
}

ViewState View::presentation(double now) const {
    return m_animation ? m_animation->at(m_model, now) : m_model;
}

void View::animateFrom(const ViewState& from, double start, double duration) {
    // Replaces any transition still running.
    m_animation = std::make_unique<ViewAnimation>(ViewAnimation{from, start, duration});
}

bool View::isAnimating(double now) const {
    return m_animation && m_animation->isRunning(now);
}

}  // namespace ui

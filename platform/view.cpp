#include "platform/view.h"

#include "platform/gesture.h"

namespace ui {

namespace {

Point toSuperview(const ViewState& state, Point p) {
    return {state.center.x + state.transform.sx * (p.x - state.size.width / 2),
            state.center.y + state.transform.sy * (p.y - state.size.height / 2)};
}

Point fromSuperview(const ViewState& state, Point p) {
    return {(p.x - state.center.x) / state.transform.sx + state.size.width / 2,
            (p.y - state.center.y) / state.transform.sy + state.size.height / 2};
}

}  // namespace

View::View(Rect frame) {
    setFrame(frame);
}

View::~View() = default;

Rect View::frame() const {
    const float width = m_model.size.width * m_model.transform.sx;
    const float height = m_model.size.height * m_model.transform.sy;
    return {m_model.center.x - width / 2, m_model.center.y - height / 2, width, height};
}

void View::setFrame(Rect frame) {
    changeModel(&ViewState::center, frame.center());
    changeModel(&ViewState::size,
                Size{frame.width / m_model.transform.sx, frame.height / m_model.transform.sy});
}

bool View::willChangeModel() {
    for (View* v = this; v != nullptr; v = v->m_superview) {
        if (v->m_recorder != nullptr) {
            v->m_recorder->willChange(*this);
            return true;
        }
    }
    return false;
}

void View::adopt(std::unique_ptr<View> view) {
    view->m_superview = this;
    m_subviews.push_back(std::move(view));
}

void View::addGestureRecognizer(std::unique_ptr<GestureRecognizer> recognizer) {
    recognizer->setView(this);
    m_gestureRecognizers.push_back(std::move(recognizer));
}

Point View::convertToWindow(Point local) const {
    for (const View* v = this; v != nullptr; v = v->m_superview) {
        local = toSuperview(v->m_model, local);
    }
    return local;
}

Point View::convertFromWindow(Point window) const {
    if (m_superview != nullptr) {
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
    m_animation = ViewAnimation{from, start, duration};
}

bool View::isAnimating(double now) const {
    return m_animation && m_animation->isRunning(now);
}

}  // namespace ui

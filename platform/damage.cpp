/*
 * Collects which parts of the screen the next frame must redraw. A change in a view is mapped
 * through the presentation state of the view and its superviews to a screen rectangle, which
 * Damage clips to the screen and merges into a short list. Views in transition are also remembered
 * with the place they were last seen, so that both the place they leave and the one they reach are
 * redrawn.
 */
#include "platform/damage.h"

#include <algorithm>
#include <cmath>

#include "platform/application.h"
#include "platform/view.h"

namespace ui {

namespace {

bool isEmpty(Rect r) {
    // Written as a negation so that a size that is not a number counts as empty too.
    return !(r.width > 0 && r.height > 0);
}

// The box around both; an empty rectangle adds nothing.
Rect united(Rect a, Rect b) {
    // Without this, an empty rectangle at the origin would stretch the box to the screen's corner.
    if (isEmpty(a)) {
        return b;
    }
    if (isEmpty(b)) {
        return a;
    }
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    const float right = std::max(a.x + a.width, b.x + b.width);
    const float bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

bool contains(Rect outer, Rect inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// A rectangle of a view's own coordinates in its superview's, through the given state.
Rect toSuperview(const ViewState& state, Rect r) {
    const float x0 = state.center.x + state.transform.sx * (r.x - state.size.width / 2);
    const float y0 = state.center.y + state.transform.sy * (r.y - state.size.height / 2);
    const float x1 = x0 + state.transform.sx * r.width;
    const float y1 = y0 + state.transform.sy * r.height;
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

// Everything the view's subviews draw, in the view's own coordinates, with its own bounds.
Rect localExtent(const View& view, const ViewState& state, double now) {
    Rect extent{0, 0, state.size.width, state.size.height};
    for (const auto& child : view.subviews()) {
        const ViewState childState = child->presentation(now);
        // A transparent child hides its whole subtree, so the recursion stops there. Visible
        // children are not clipped to the parent's bounds and may enlarge the box.
        if (childState.alpha > 0) {
            extent = united(extent, toSuperview(childState, localExtent(*child, childState, now)));
        }
    }
    return extent;
}

// Maps a rectangle of the view's own coordinates, in the given state, up to the screen.
Rect toScreen(const View& view, const ViewState& state, Rect r, double now) {
    if (!(state.alpha > 0)) {
        return {};
    }
    r = toSuperview(state, r);
    // The view's own state comes from the caller; those of its superviews are read here. One
    // transparent superview makes the result empty, which Damage::add() ignores.
    for (const View* v = view.superview(); v != nullptr; v = v->superview()) {
        const ViewState s = v->presentation(now);
        if (!(s.alpha > 0)) {
            return {};
        }
        r = toSuperview(s, r);
    }
    return r;
}

}  // namespace

// --- The damage --------------------------------------------------------------------------------

void Damage::add(Rect screen) {
    // Off the screen nothing is drawn; a broken rectangle (not a number) draws nothing either.
    const Size size = Application::kScreenSize;
    // The order of the arguments matters: std::max and std::min return the first one when a
    // comparison with not-a-number fails, so a broken value survives to the test below and is
    // rejected. With the arguments swapped it would become a screen edge.
    const float left = std::max(screen.x, 0.0f);
    const float top = std::max(screen.y, 0.0f);
    const float right = std::min(screen.x + screen.width, size.width);
    const float bottom = std::min(screen.y + screen.height, size.height);
    if (m_all || !(right > left && bottom > top)) {
        return;
    }
    const Rect clipped{left, top, right - left, bottom - top};
    // A stroke damages the same cell again and again; a transition its views' boxes.
    for (Rect& r : m_rects) {
        if (contains(r, clipped)) {
            return;
        }
        // Takes over the first smaller entry it covers; later ones it also covers stay in the
        // list, so rectangles may overlap.
        if (contains(clipped, r)) {
            r = clipped;
            return;
        }
    }
    // With 64 rectangles held, a 65th that neither covers nor lies in one of them folds them all
    // into one box. That may redraw unchanged areas between them but leaves room for 63 more.
    if (m_rects.size() == kMaxRects) {
        Rect box = clipped;
        for (const Rect& r : m_rects) {
            box = united(box, r);
        }
        m_rects.assign(1, box);
        return;
    }
    m_rects.push_back(clipped);
}

void Damage::addAll() {
    // The flag stands for the whole screen, so the list is dropped and add() ignores further
    // rectangles until clear().
    m_all = true;
    m_rects.clear();
}

void Damage::clear() {
    m_rects.clear();
    m_all = false;
    m_alert = false;
}

Rect screenRect(const View& view, Rect local, double now) {
    return toScreen(view, view.presentation(now), local, now);
}

Rect screenExtent(const View& view, double now) {
    const ViewState state = view.presentation(now);
    if (!(state.alpha > 0)) {
        return {};
    }
    return toScreen(view, state, localExtent(view, state, now), now);
}

// --- What the application collects --------------------------------------------------------------

void Application::viewNeedsDisplay(const View& view, Rect local) {
    m_damage.add(screenRect(view, local, now()));
}

void Application::viewMoves(const View& view) {
    m_damage.add(screenExtent(view, now()));
}

void Application::screenNeedsDisplay(Rect screen) {
    m_damage.add(screen);
}

void Application::startMoving(const std::vector<View*>& views) {
    for (View* view : views) {
        const bool known = std::any_of(m_moving.begin(), m_moving.end(),
                                       [view](const MovingView& m) { return m.view == view; });
        // A view already listed keeps its recorded place: that is what the next damage must cover,
        // and a fresh one would lose it.
        if (!known) {
            m_moving.push_back({view, screenExtent(*view, now())});
        }
    }
}

void Application::damageMovingViews() {
    const double time = now();
    for (MovingView& moving : m_moving) {
        const Rect extent = screenExtent(*moving.view, time);
        // A view gone from x 10 to x 14 needs both boxes, the old one to uncover what lay beneath
        // and the new one to draw it. The new box then becomes the old one for the next call.
        m_damage.add(moving.shown);
        m_damage.add(extent);
        moving.shown = extent;
    }
    // Removed only after the loop, so a view whose transition has just ended still has its final
    // place damaged.
    std::erase_if(m_moving, [time](const MovingView& m) { return !m.view->isAnimating(time); });
}

}  // namespace ui

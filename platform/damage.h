#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/geometry.h"

namespace ui {

class View;

// The parts of the screen that changed since the last frame shown, in screen points: what the
// next frame has to draw anew, and no more.
class Damage {
public:
    // Adds a changed rectangle; the part off the screen is dropped, an empty or broken one ignored.
    void add(Rect screen);
    // Everything is drawn anew: a new window, or pixels the backend lost.
    void addAll();
    // The alert came up: the screen is dimmed and its panel drawn over what the last frame showed,
    // which stays as it was outside the rectangles.
    void addAlert() { m_alert = true; }

    bool isEmpty() const { return !m_all && !m_alert && m_rects.empty(); }
    bool isAll() const { return m_all; }
    bool hasAlert() const { return m_alert; }
    std::span<const Rect> rects() const { return m_rects; }
    void clear();

private:
    // More rectangles than this are merged into the box around them, so that a program that never
    // shows its frames (a script, a test) keeps a bounded list.
    static constexpr std::size_t kMaxRects = 64;

    std::vector<Rect> m_rects;
    bool m_all = false;
    bool m_alert = false;
};

// Learns of every change that alters what the screen shows, as it happens (the application, which
// collects the damage). Views find it at the root of their tree.
class DamageListener {
public:
    virtual ~DamageListener() = default;
    // The view's own picture changes within `local` (its own coordinates): a colour, an image, a
    // highlight. Its place and its subviews stay.
    virtual void viewNeedsDisplay(const View& view, Rect local) = 0;
    // The view with its subviews is about to move, resize, zoom or fade, or has just done so
    // (called before and after the change), or has just been added.
    virtual void viewMoves(const View& view) = 0;
    // Part of the screen that no view draws changes (the alert's buttons), in screen points.
    virtual void screenNeedsDisplay(Rect screen) = 0;
};

// Where the view's own rectangle `local` lies on screen at time `now`, through the presentation
// states of the view and its superviews; empty while the view or one of them is fully transparent.
Rect screenRect(const View& view, Rect local, double now);
// The box on screen around everything the view and its subviews draw at time `now`.
Rect screenExtent(const View& view, double now);

}  // namespace ui

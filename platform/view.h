#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/color.h"
#include "platform/geometry.h"

namespace ui {

class DamageListener;
class GestureRecognizer;
class Touch;
class ViewController;

// A rectangle in the view tree. A view owns its subviews; they are drawn in the order added, the
// last on top. The model state is what the code set; the presentation state is what the screen
// shows while a transition moves the view towards its model state. Every change that alters the
// picture is reported to the damage listener at the root of the tree.
//
// A view keeps only what drawing needs; the rest (name, controller, gesture recognisers,
// listener) lives apart, made when first set.
class View {
public:
    // Alpha below which a view counts as invisible to touches.
    static constexpr float kMinimumTouchAlpha = 0.01f;
    // What the renderer draws for a view besides its background, told without a type test.
    enum class Kind : std::uint8_t { plain, image, button, toolbar, grid, label };

    explicit View(Rect frame) : View(frame, Kind::plain) {}
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The transformed bounding box in the superview's coordinates.
    Rect frame() const;
    void setFrame(Rect frame);
    Point center() const { return m_model.center; }
    void setCenter(Point center) {
        changeModel([center](ViewState& s) { s.center = center; });
    }
    // The view's own, untransformed coordinate space.
    Rect bounds() const { return {0, 0, m_model.size.width, m_model.size.height}; }
    Transform transform() const { return m_model.transform; }
    void setTransform(Transform transform) {
        changeModel([transform](ViewState& s) { s.transform = transform; });
    }
    float alpha() const { return m_model.alpha; }
    void setAlpha(float alpha) {
        changeModel([alpha](ViewState& s) { s.alpha = alpha; });
    }
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);
    Kind kind() const { return m_kind; }

    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }

    // A name for tools that drive the program from outside (the replay driver).
    const std::string& identifier() const;
    void setIdentifier(std::string identifier) { extras().identifier = std::move(identifier); }

    // The controller whose root view this is, if any: it gets the touches of the views below.
    ViewController* viewController() const { return m_extras ? m_extras->viewController : nullptr; }
    void setViewController(ViewController* controller) { extras().viewController = controller; }

    View* superview() const { return m_superview; }
    const std::vector<std::unique_ptr<View>>& subviews() const { return m_subviews; }
    // Adds the view as the newest (topmost) subview and returns it.
    template <class T>
    T& addSubview(std::unique_ptr<T> view) {
        T& added = *view;
        adopt(std::move(view));
        return added;
    }

    void addGestureRecognizer(std::unique_ptr<GestureRecognizer> recognizer);
    const std::vector<std::unique_ptr<GestureRecognizer>>& gestureRecognizers() const;

    // Converts between this view's own coordinates and the window's, through the model state.
    Point convertToWindow(Point local) const;
    Point convertFromWindow(Point window) const;

    // The deepest view under the point (in this view's coordinates) that takes touches; walks
    // the subviews last to first. Views that are nearly transparent or take no touches are
    // skipped together with their subviews.
    View* hitTest(Point local);
    virtual bool takesTouches() const;
    // Whether a touch can land on this view at all: it takes touches and is not nearly
    // transparent.
    bool isTouchable() const;

    // Controls (buttons, the toolbar) handle their own touches; all other touches go to the view
    // controller.
    virtual bool handlesOwnTouches() const { return false; }
    virtual void touchBegan(const Touch&) {}
    virtual void touchMoved(const Touch&) {}
    virtual void touchEnded(const Touch&) {}
    virtual void touchCancelled(const Touch&) {}

    // While set, the recorder learns of every change of this view's or its subviews' model
    // state (an animation block is running).
    void setAnimationRecorder(AnimationRecorder* recorder) { extras().recorder = recorder; }
    // Set on a root view shown in a window: learns of every change of the tree's picture.
    void setDamageListener(DamageListener* listener) { extras().damageListener = listener; }
    // The view's picture changes within `local` (its own coordinates) or, without it, all of it.
    void setNeedsDisplay() { setNeedsDisplayInRect(bounds()); }
    void setNeedsDisplayInRect(Rect local);

    const ViewState& model() const { return m_model; }
    // The state the screen shows at time `now`.
    ViewState presentation(double now) const;
    // Moves the presentation from `from` to the model state over [start, start + duration].
    void animateFrom(const ViewState& from, double start, double duration);
    bool isAnimating(double now) const;

protected:
    View(Rect frame, Kind kind);

private:
    struct Extras {
        std::string identifier;
        ViewController* viewController = nullptr;
        AnimationRecorder* recorder = nullptr;
        DamageListener* damageListener = nullptr;
        std::vector<std::unique_ptr<GestureRecognizer>> gestureRecognizers;
    };
    Extras& extras();
    void adopt(std::unique_ptr<View> view);
    // Who learns of a change of the model state: the recorder of a running animation block and
    // the damage listener, each found at the nearest view up the tree that has one.
    struct Watchers {
        AnimationRecorder* recorder = nullptr;
        DamageListener* listener = nullptr;
    };
    Watchers watchers() const;
    // Tells the watchers that the model state is about to change.
    void willChangeModel(const Watchers& watchers);
    // Tells the damage listener where a view that jumped (changed outside a block) now stands.
    void didChangeModel(const Watchers& watchers);
    // Changes parts of the model state. Outside an animation block the screen shows the new
    // values at once: a transition still moving those parts towards their old values stops
    // moving them. Inside a block the recorder notes what the screen showed.
    template <class Change>
    void changeModel(Change change) {
        ViewState next = m_model;
        change(next);
        if (next == m_model && !m_animation) {
            return;
        }
        const Watchers w = watchers();
        willChangeModel(w);
        m_model = next;
        if (w.recorder == nullptr && m_animation) {
            change(m_animation->from);
        }
        didChangeModel(w);
    }
    DamageListener* damageListener() const;

    ViewState m_model;
    Color m_backgroundColor = Color::clearColor();
    Kind m_kind;
    bool m_userInteractionEnabled = true;
    bool m_multipleTouchEnabled = false;
    std::unique_ptr<ViewAnimation> m_animation;
    View* m_superview = nullptr;
    std::vector<std::unique_ptr<View>> m_subviews;
    std::unique_ptr<Extras> m_extras;
};

}  // namespace ui

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/color.h"
#include "platform/geometry.h"

namespace ui {

class GestureRecognizer;
class Touch;
class ViewController;

// A rectangle in the view tree. A view owns its subviews; they are drawn in the order added, the
// last on top. The model state is what the code set; the presentation state is what the screen
// shows while a transition moves the view towards its model state.
class View {
public:
    // Alpha below which a view counts as invisible to touches.
    static constexpr float kMinimumTouchAlpha = 0.01f;

    explicit View(Rect frame);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The transformed bounding box in the superview's coordinates.
    Rect frame() const;
    void setFrame(Rect frame);
    Point center() const { return m_model.center; }
    void setCenter(Point center) { changeModel(&ViewState::center, center); }
    // The view's own, untransformed coordinate space.
    Rect bounds() const { return {0, 0, m_model.size.width, m_model.size.height}; }
    Transform transform() const { return m_model.transform; }
    void setTransform(Transform transform) { changeModel(&ViewState::transform, transform); }
    float alpha() const { return m_model.alpha; }
    void setAlpha(float alpha) { changeModel(&ViewState::alpha, alpha); }
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color) { m_backgroundColor = color; }

    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }

    // A name for tools that drive the program from outside (the replay driver).
    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }

    // The controller whose root view this is, if any: it gets the touches of the views below.
    ViewController* viewController() const { return m_viewController; }
    void setViewController(ViewController* controller) { m_viewController = controller; }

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
    const std::vector<std::unique_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return m_gestureRecognizers;
    }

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
    void setAnimationRecorder(AnimationRecorder* recorder) { m_recorder = recorder; }

    const ViewState& model() const { return m_model; }
    // The state the screen shows at time `now`.
    ViewState presentation(double now) const;
    // Moves the presentation from `from` to the model state over [start, start + duration].
    void animateFrom(const ViewState& from, double start, double duration);
    bool isAnimating(double now) const;

private:
    void adopt(std::unique_ptr<View> view);
    // Tells the recorder of a running animation block, if any; false when there is none.
    bool willChangeModel();
    // Sets one part of the model state. Outside an animation block the screen shows the new value
    // at once: a transition still moving that part towards its old value stops moving it.
    template <class Part>
    void changeModel(Part ViewState::*part, Part value) {
        const bool animated = willChangeModel();
        m_model.*part = value;
        if (!animated && m_animation) {
            m_animation->from.*part = value;
        }
    }

    ViewState m_model;
    std::optional<ViewAnimation> m_animation;
    Color m_backgroundColor = Color::clearColor();
    bool m_userInteractionEnabled = true;
    bool m_multipleTouchEnabled = false;
    std::string m_identifier;
    View* m_superview = nullptr;
    ViewController* m_viewController = nullptr;
    AnimationRecorder* m_recorder = nullptr;
    std::vector<std::unique_ptr<View>> m_subviews;
    std::vector<std::unique_ptr<GestureRecognizer>> m_gestureRecognizers;
};

}  // namespace ui

#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/display_link.h"
#include "platform/view.h"

namespace ui {

class Application;
class Touch;

// Shows a tall content view through its frame and moves it up and down under a finger, as
// phones do. Once a finger has moved kTouchSlop points the content follows it; when it lifts,
// the content keeps the speed of the drag's last kVelocityWindow seconds and slows down by
// kDecelerationPerMillisecond, driven by the application's clock; it stops at either end, with
// no bounce. A finger that moved less and lifts inside is a tap, reported with its point in the
// content's coordinates; a finger that lands while the content still moves only stops it.
//
// The scroll view takes every touch on its content (the content view takes none itself), so
// controls belong outside it. It does not clip: views above it cover what scrolls out of its
// frame.
class ScrollView : public View {
public:
    static constexpr float kTouchSlop = 10;
    static constexpr double kDecelerationPerMillisecond = 0.998;
    static constexpr double kVelocityWindow = 0.1;
    // Faster flicks move at this speed, in points per second.
    static constexpr double kMaxSpeed = 8000;
    // The momentum ends, at its resting place, once less than this is left to go, in points.
    static constexpr double kRestDistance = 0.5;

    using TapHandler = std::function<void(Point content)>;

    // The application gives the clock for the momentum and must outlive the view.
    ScrollView(Application& application, Rect frame);

    View& contentView() { return *m_content; }
    const View& contentView() const { return *m_content; }
    float contentHeight() const { return m_contentHeight; }
    // Keeps the offset within the new range.
    void setContentHeight(float height);
    // How far the content is moved up: 0 shows its top, maxContentOffset() its bottom.
    float contentOffset() const { return m_offset; }
    float maxContentOffset() const;
    // Moves the content there at once (within the range), ending any momentum.
    void setContentOffset(float offset);

    bool isDragging() const { return m_press && m_press->dragging; }
    bool isDecelerating() const { return m_momentumLink.isRunning(); }

    // Called after every change of the offset, by a finger, the momentum or the code.
    void setScrollHandler(std::function<void()> handler) { m_scrolled = std::move(handler); }
    void setTapHandler(TapHandler handler) { m_tapped = std::move(handler); }

    bool handlesOwnTouches() const override { return true; }
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

private:
    // Where the finger was, and when, on the screen's vertical axis.
    struct Sample {
        double time;
        float y;
    };
    // The first finger down, until it lifts: later fingers change nothing.
    struct Press {
        int finger;
        Point down;
        float lastY;
        bool dragging = false;
        bool stoppedMomentum = false;  // it landed on moving content: no tap
        std::vector<Sample> samples;   // the drag's recent stretch, oldest first
    };
    // The motion after a lift: offset(t) = offset + speed * (d^t - 1) / ln d, with d the
    // deceleration per second, so every frame rate gives the same positions.
    struct Momentum {
        double start = 0;
        double offset = 0;
        double speed = 0;  // points per second, positive: the offset grows
    };

    void addSample(double time, float y);
    // The finger's speed over the drag's last stretch up to `now`, in points per second.
    static double liftSpeed(const std::vector<Sample>& samples, double now);
    void startMomentum(double speed);
    void stepMomentum(double now);
    // Moves the content to the offset, kept within the range.
    void moveContentTo(double offset);
    void placeContent();

    Application& m_application;
    View* m_content;
    float m_contentHeight = 0;
    float m_offset = 0;
    std::optional<Press> m_press;
    Momentum m_momentum;
    DisplayLink m_momentumLink;
    std::function<void()> m_scrolled;
    TapHandler m_tapped;
};

}  // namespace ui

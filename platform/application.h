#pragma once

#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/alert.h"
#include "platform/animation.h"
#include "platform/clock.h"
#include "platform/damage.h"
#include "platform/geometry.h"
#include "platform/image.h"
#include "platform/notice.h"
#include "platform/touch.h"

namespace ui {

class DisplayLink;
class GestureRecognizer;
class View;
class ViewController;
class Window;

// The run loop's state: the key window, touches in flight, running transitions and their
// completions, display links, the alert and the notice on screen, and what part of the screen
// must be drawn again. Backends feed it input and time and draw what damage() says; nothing here
// waits or draws. Touch routing is in touch_delivery.cpp, transitions in animation.cpp, display
// links in display_link.cpp, the notice in notice.cpp, the damage in damage.cpp.
class Application : public DamageListener {
public:
    static constexpr Size kScreenSize{320, 480};

    Application(Clock& clock, std::string resourceDirectory);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    double now() const { return m_clock.now(); }
    ImageLibrary& images() { return m_images; }

    // The whole screen: the program shows no status bar.
    static constexpr Rect applicationFrame() {
        return {0, 0, kScreenSize.width, kScreenSize.height};
    }
    // How many of the backend's pixels one point covers, as it draws the screen now (1 until
    // it says); a scale that is not a positive number is left out.
    float screenScale() const { return m_screenScale; }
    void setScreenScale(float scale) {
        if (std::isfinite(scale) && scale > 0) {
            m_screenScale = scale;
        }
    }
    // The backend keeps the screen awake while this is set.
    void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled = disabled; }
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }

    void setKeyWindow(Window* window);
    Window* keyWindow() const { return m_keyWindow; }

    // 1. Input, in screen points. A finger id names one finger from down to up or cancel.
    //    Fingers that change together (three fingers landing at once) come in one call, so the
    //    view controller sees them in one event.
    struct TouchPoint {
        int finger;
        Point screen;
    };
    void touchesDown(std::span<const TouchPoint> points);
    void touchesMove(std::span<const TouchPoint> points);
    void touchesUp(std::span<const int> fingers);
    void touchesCancel(std::span<const int> fingers);
    void touchDown(int finger, Point screen) {
        touchesDown(std::array{TouchPoint{finger, screen}});
    }
    void touchMove(int finger, Point screen) {
        touchesMove(std::array{TouchPoint{finger, screen}});
    }
    void touchUp(int finger) { touchesUp(std::array{finger}); }
    void touchCancel(int finger) { touchesCancel(std::array{finger}); }

    // 2. Time: runs the completions of transitions that have ended by now, steps the display
    //    links, takes off a notice whose time is up, and damages what the running transitions
    //    moved since the last call.
    void advance();
    // Runs the action at the next advance(), once the input being handled is over: for what may
    // not happen inside a touch's handling, such as showing another screen.
    void afterInput(std::function<void()> action);
    // True while a transition is still moving something on screen or its completion has yet to
    // run, or a display link runs: the backend comes back for the next frame.
    bool isAnimating() const;
    // The time at which something is due although no input comes (a notice's end), or infinity:
    // the backend wakes then at the latest.
    double nextDeadline() const;

    // 3. Drawing: what changed since the last frame shown, collected as it changes, cleared once
    //    drawn. A frame shows the screen at frameTime(), the time of the last advance().
    const Damage& damage() const { return m_damage; }
    bool needsDisplay() const { return !m_damage.isEmpty(); }
    // Everything is drawn anew, as when the backend lost its pixels.
    void setNeedsDisplay() { m_damage.addAll(); }
    void didDisplay() { m_damage.clear(); }
    double frameTime() const { return m_frameTime; }

    // What the views report (DamageListener).
    void viewNeedsDisplay(const View& view, Rect local) override;
    void viewMoves(const View& view) override;
    void screenNeedsDisplay(Rect screen) override;

    // The block sets the end state at once; the screen moves to it over the duration; the
    // completion runs once, later, from advance().
    void transitionWithView(View& view, double duration, const std::function<void()>& animations,
                            std::function<void(bool finished)> completion);

    // Shows the alert over everything; while it is shown no touch reaches a view controller.
    void showAlert(std::unique_ptr<AlertView> alert);
    const AlertView* visibleAlert() const {
        return m_alerts.empty() ? nullptr : m_alerts.front().get();
    }
    // Answers the alert on screen as a tap on its button N does (0 is the cancel button); false
    // when no alert is shown or it has no such button.
    bool pressAlertButton(int buttonIndex);

    // Shows the text in a dark box near the top of the screen, over every view and the alert,
    // until `seconds` have passed on the clock, in place of the notice on screen (whose
    // callbacks then never run). Without an action the notice takes no touches: they reach what
    // lies below as if it were not there. With one, a tap inside it takes the notice off and runs
    // the action. `timedOut` runs when the time is up with the notice still on screen. Infinite
    // seconds keep it until it is tapped, hidden or replaced.
    void showNotice(std::string text, double seconds, Notice::Callback action = {},
                    Notice::Callback timedOut = {});
    // Takes the notice off the screen at once; none of its callbacks run.
    void hideNotice();
    const Notice* visibleNotice() const { return m_notice.get(); }

    // The number of fingers on the screen.
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    // The view and its subviews are about to go (a screen that is dropped): the touches that
    // began on them end here, telling nobody, and their fingers' further events go nowhere.
    void forgetTouchesIn(const View& view);
    // The view a finger landing there would reach (the alert and the notice aside): the topmost
    // that takes touches, the bottom view beyond the screen's edge, or null.
    View* hitTest(Point screen) const;

private:
    friend class DisplayLink;

    // Who gets a touch's events: nobody (it began on nothing, or was cancelled by an alert), the
    // control it began on, a view controller, the alert on screen, or the notice.
    enum class Owner { nobody, control, controller, alert, notice };
    struct TouchRecord {
        std::unique_ptr<Touch> touch;
        Owner owner = Owner::nobody;
        ViewController* controller = nullptr;
    };

    TouchRecord* findRecord(int finger);
    static std::vector<GestureRecognizer*> recognizersFor(const Touch& touch);
    static bool isClaimed(const Touch& touch);
    // The event as a view controller sees it: every finger on the screen, in the order they
    // went down.
    Event currentEvent() const;
    // Sends one event per view controller for the given touches, all in the given phase.
    void deliverToControllers(const std::vector<Touch*>& touches, Touch::Phase phase);
    static void forwardToRecognizers(Touch& touch, Touch::Phase phase);
    TouchRecord* recordOf(const Touch* touch);
    void removeRecord(const Touch* touch);
    // A finger lands on the view under it, or on the alert while one is shown.
    void addTouch(const TouchPoint& point);
    // Ends touches: controls and the alert see each; view controllers get one event.
    void finishTouches(std::span<const int> fingers, Touch::Phase phase);
    // Cancels the view controllers' touches for good, as an alert comes up.
    void cancelControllerTouches();

    // Takes the alert off the screen and tells its delegate which button was tapped.
    void answerAlert(int buttonIndex);

    // Whether a finger landing there goes to the notice.
    bool noticeTakes(Point screen) const;
    // Steps of a press on the notice; the one that fires takes it off and runs its action.
    void noticeTouchBegan(int finger, Point screen);
    void noticeTouchMoved(int finger, Point screen);
    void noticeTouchEnded(int finger, Point screen);
    void noticeTouchCancelled(int finger);
    // Takes off the notice whose time is up and runs its timedOut.
    void runAfterInput();
    void endNoticeIfDue(double now);
    // Takes the notice off the screen and returns it.
    std::unique_ptr<Notice> takeNotice();

    void stepDisplayLinks(double now);

    // A view a transition moves, and where it stood on screen at the last advance().
    struct MovingView {
        View* view;
        Rect shown;
    };
    void startMoving(const std::vector<View*>& views);
    // Damages where each moving view stood and where it stands now; forgets those that stopped.
    void damageMovingViews();

    Clock& m_clock;
    ImageLibrary m_images;
    Window* m_keyWindow = nullptr;
    bool m_idleTimerDisabled = false;
    float m_screenScale = 1;
    Damage m_damage;
    double m_frameTime;
    std::vector<TouchRecord> m_touches;  // in the order the fingers went down
    Animator m_animator;
    std::vector<MovingView> m_moving;
    std::deque<std::unique_ptr<AlertView>> m_alerts;
    std::unique_ptr<Notice> m_notice;
    std::vector<std::function<void()>> m_afterInput;
    std::vector<DisplayLink*> m_displayLinks;  // the running ones, in the order they started
};

}  // namespace ui

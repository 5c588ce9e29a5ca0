#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "platform/application.h"
#include "platform/key.h"
#include "platform/mouse.h"

namespace ui {

// All a backend (the desktop window, the browser page, the replay script, the tests) does with
// the program. Every time the backend wakes up:
//   1. it turns what happened into the input calls below, in screen points (320 x 480, origin
//      top left);
//   2. it calls tick(), which runs what is due by now and says what to do next;
//   3. if the frame says draw: render::Renderer::draw(application(), scale, framebuffer,
//      region) repaints what the frame's damage covers (render::Region), the backend shows those
//      pixels, then calls frameShown();
//   4. it sleeps until the next input or, while the frame says animating, the next frame, and
//      no longer than the frame's wakeIn (the chore or a notice's end is due then).
class Host {
public:
    using TouchPoint = Application::TouchPoint;
    enum class MouseButton { left, right };
    struct Frame {
        bool draw;             // something changed since the last frame shown
        bool animating;        // come back soon: a transition moves or its completion is due
        bool keepScreenOn;     // the program asks that the screen neither dims nor locks
        double wakeIn;         // seconds until something is due without input; infinity: never
        const Damage* damage;  // what changed, in screen points; valid until frameShown()
    };
    // Work that waits for a quiet moment, such as saving the artwork: it runs from tick() and
    // flush(), never while input is handled. It gets the clock's time and whether the program
    // may end before the next wake-up, and returns the time it wants to run again, or infinity.
    using Chore = std::function<double(double now, bool ending)>;
    // What the program makes of the input that is not fingers; app/ supplies it.
    struct Input {
        // A key press (repeated: the key is held and the keyboard repeats it); returns whether
        // the program took the key, so a backend leaves the others to its platform.
        std::function<bool(const Key& key, bool repeated)> key;
        // Zooms by the factor about a point on screen, which stays where it is, or without one
        // about the artwork's centre: a touchpad's pinch.
        std::function<void(float scale, std::optional<Point> screen)> zoom;
        // One zoom step (Mouse::kZoomIn or kZoomOut) about a point on screen, which stays where
        // it is: a wheel's notch.
        std::function<void(float factor, Point screen)> zoomStep;
        // Moves the artwork by the distance the pointer moved on screen.
        std::function<void(Point from, Point to)> pan;
    };

    explicit Host(Application& application);
    Application& application() { return m_application; }

    // A finger id names one finger from down to up or cancel. Fingers that change together come
    // in one call (three fingers landing at once), so the program sees them in one event.
    void fingersDown(std::span<const TouchPoint> points);
    void fingersMove(std::span<const TouchPoint> points);
    void fingersUp(std::span<const int> fingers);
    void fingersCancel(std::span<const int> fingers);  // the platform took the touches away
    void fingerDown(int finger, Point screen);
    void fingerMove(int finger, Point screen);
    void fingerUp(int finger);
    void fingerCancel(int finger);
    // Our finger id for a touch the platform names: an SDL finger id, a DOM Touch.identifier.
    static int touchFinger(std::int64_t platformId);

    // The mouse (see Mouse): the left button is a finger that paints and presses, the right
    // one only drags the artwork.
    void mouseButton(MouseButton button, bool down, Point screen);
    void mouseMove(Point screen);
    // Notches up (positive) zoom in, in equal steps about the pointer.
    void mouseWheel(float notches, Point screen);
    // One whole pinch by this factor, about the artwork's centre; a factor that is no zoom (0,
    // negative, not finite) does nothing.
    void touchpadPinch(float scale);
    void mouseCancel();  // the window lost the pointer: release what is held
    bool isMouseDown(MouseButton button) const;

    // A key press; ignored while a finger or a mouse button is down. Returns whether the
    // program took it.
    bool key(const Key& key, bool repeated = false);
    // A person asks to end (a key, the window's close box): the program ends unless the quit
    // guard keeps it (it asks first, e.g. because the last change could not be saved).
    void requestQuit() {
        if (!m_quitGuard || m_quitGuard()) {
            m_quitRequested = true;
        }
    }
    // Ends without asking: the person answered the guard's question, or nobody is there to ask.
    void endNow() { m_quitRequested = true; }
    bool isQuitRequested() const { return m_quitRequested; }
    // Returns whether the program may end now; it may ask and call endNow() later.
    void setQuitGuard(std::function<bool()> guard) { m_quitGuard = std::move(guard); }

    void setInput(Input input);
    void setChore(Chore chore);

    // Called on every wake-up, after the input; runs the completions due by now, collects what
    // the running transitions moved, then runs the chore.
    Frame tick();
    // For input that arrives between wake-ups (a browser calls back for each event): runs the
    // completions due by now, so that the input meets the program as it should be by now. The
    // chore waits for the next tick.
    void catchUp();
    // Called when the program may end before it wakes up again (the window closes, the page is
    // hidden): the chore does now what it would do later.
    void flush();
    // Called once the frame that tick() asked for is on screen.
    void frameShown();
    // Called when what the backend showed was lost (window uncovered, resized, fonts arrived).
    void setNeedsDisplay();

private:
    // A zoom from the wheel or the touchpad: not while a finger is down (a stroke or a pinch
    // goes on) or the question is shown.
    bool mayZoom() const;

    Application& m_application;
    Mouse m_mouse;
    Input m_input;
    Chore m_chore;
    std::function<bool()> m_quitGuard;
    bool m_quitRequested = false;
};

}  // namespace ui

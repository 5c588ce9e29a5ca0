// The desktop backend (SDL2): the program in a window.
//  [x] Mouse: the left button paints and presses, the right button pans, the wheel zooms about
//      the pointer (as fingers, Host).
//  [x] Touch screen: SDL's fingers, each its own finger.
//  [x] Touchpad pinch: SDL's two-finger gesture zooms.
//  [x] Frames: drawn into the window surface only when something changed; a frame every 16 ms
//      while a transition runs; blocked in SDL_WaitEvent when idle.
//  [x] Screen kept on: SDL's screen saver off while the program asks for it.
//  [x] The host's chore: woken up when it is due, and flushed when the window closes.
//  [x] Keys: each named as ui::Key names it, with Ctrl; held keys repeat (Host, app/keys).
//  [x] Window size: the largest whole scale whose window fits the display's usable height.
#include "backends/desktop/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/host.h"
#include "render/framebuffer.h"
#include "render/painter.h"

namespace desktop {

namespace {

// While a transition runs, frames come at this interval.
constexpr int kFrameMilliseconds = 16;

// Where the 320 x 480 screen lies in the window: scaled to fit, aspect kept, centred.
struct Placement {
    float scale = 1;
    float x = 0;
    float y = 0;

    ui::Point toScreen(float windowX, float windowY) const {
        return {(windowX - x) / scale, (windowY - y) / scale};
    }
};

Placement placementFor(int windowWidth, int windowHeight) {
    const float fit =
        std::min(static_cast<float>(windowWidth) / ui::Application::kScreenSize.width,
                 static_cast<float>(windowHeight) / ui::Application::kScreenSize.height);
    const float scale = fit > 0 ? fit : 1;
    return {scale,
            (static_cast<float>(windowWidth) - ui::Application::kScreenSize.width * scale) / 2,
            (static_cast<float>(windowHeight) - ui::Application::kScreenSize.height * scale) / 2};
}

// The key as the program names it, or nothing for a key it has no name for. Letters and digits
// follow the keyboard's layout (SDL's key codes); with Alt or the system key held a key belongs
// to the desktop.
std::optional<ui::Key> keyOf(const SDL_Keysym& keysym) {
    if ((keysym.mod & (KMOD_ALT | KMOD_GUI)) != 0) {
        return std::nullopt;
    }
    const SDL_Keycode code = keysym.sym;
    std::string base;
    if ((code >= SDLK_a && code <= SDLK_z) || (code >= SDLK_0 && code <= SDLK_9)) {
        base = static_cast<char>(code);
    } else {
        switch (code) {
            case SDLK_ESCAPE:
                base = "escape";
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                base = "return";
                break;
            case SDLK_LEFT:
                base = "left";
                break;
            case SDLK_RIGHT:
                base = "right";
                break;
            case SDLK_UP:
                base = "up";
                break;
            case SDLK_DOWN:
                base = "down";
                break;
            case SDLK_PLUS:
            case SDLK_KP_PLUS:
            case SDLK_EQUALS:  // the key that carries + where + needs Shift
                base = "+";
                break;
            case SDLK_MINUS:
            case SDLK_KP_MINUS:
                base = "-";
                break;
            default:
                return std::nullopt;
        }
    }
    return ui::Key::pressed(base, (keysym.mod & KMOD_CTRL) != 0);
}

// The largest whole scale whose window fits in the usable height of the display, at least 1.
int scaleForDisplay() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return 1;
    }
    return std::max(1, usable.h / static_cast<int>(ui::Application::kScreenSize.height));
}

class DesktopLoop {
public:
    DesktopLoop(ui::Host& host, const render::Painter& painter, SDL_Window* window)
        : m_host(host), m_painter(painter), m_window(window) {}

    void run();

private:
    void handle(const SDL_Event& event);
    void handleMouseButton(const SDL_MouseButtonEvent& button, bool down);
    void handleMouseMotion(const SDL_MouseMotionEvent& motion);
    void handleFinger(const SDL_TouchFingerEvent& finger);
    void handleWheel(const SDL_MouseWheelEvent& wheel);
    void handleKey(const SDL_KeyboardEvent& key);
    void present();
    void keepScreenOn(bool on);
    // How long to wait for input: -1 until it comes.
    static int waitMilliseconds(const ui::Host::Frame& frame);
    Placement placement() const;
    ui::Point mouseToScreen(int x, int y) const;

    ui::Host& m_host;
    const render::Painter& m_painter;
    SDL_Window* m_window;
    render::Framebuffer m_framebuffer;
    bool m_screenKeptOn = false;
    bool m_running = true;
};

int DesktopLoop::waitMilliseconds(const ui::Host::Frame& frame) {
    // A chore due within a day wakes the loop; the whole milliseconds are rounded up, so that
    // the loop does not wake just before it is due.
    const int chore = frame.wakeIn < 86400 ? static_cast<int>(std::ceil(frame.wakeIn * 1000)) : -1;
    if (frame.animating) {
        return chore < 0 ? kFrameMilliseconds : std::min(chore, kFrameMilliseconds);
    }
    return chore;
}

Placement DesktopLoop::placement() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    return placementFor(width, height);
}

ui::Point DesktopLoop::mouseToScreen(int x, int y) const {
    return placement().toScreen(static_cast<float>(x), static_cast<float>(y));
}

void DesktopLoop::run() {
    // 1. Run the completions that are due and draw if anything changed.
    // 2. Follow the program's wish to keep the screen on.
    // 3. Wait for input: without a running transition or a chore that is due, block until an
    //    event comes, so an idle program uses no processor time; during a transition wake up
    //    for the next frame, and when the chore is due.
    // 4. Turn every waiting event into input for the program.
    while (m_running && !m_host.isQuitRequested()) {
        const ui::Host::Frame frame = m_host.tick();
        if (frame.draw) {
            present();
            m_host.frameShown();
        }
        keepScreenOn(frame.keepScreenOn);
        SDL_Event event;
        const int timeout = waitMilliseconds(frame);
        const bool got =
            timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
        if (!got) {
            continue;
        }
        handle(event);
        while (m_running && !m_host.isQuitRequested() && SDL_PollEvent(&event)) {
            handle(event);
        }
    }
}

void DesktopLoop::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            m_running = false;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                m_host.setNeedsDisplay();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID) {
                handleMouseButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                handleMouseMotion(event.motion);
            }
            break;
        case SDL_MOUSEWHEEL:
            handleWheel(event.wheel);
            break;
        case SDL_KEYDOWN:
            handleKey(event.key);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(event.tfinger);
            break;
        case SDL_MULTIGESTURE:
            // A touchpad pinch: SDL gives the change of the fingers' distance.
            if (event.mgesture.numFingers == 2 && event.mgesture.dDist != 0) {
                m_host.touchpadPinch(1.0f + event.mgesture.dDist * 4);
            }
            break;
        default:
            break;
    }
}

void DesktopLoop::handleMouseButton(const SDL_MouseButtonEvent& button, bool down) {
    const ui::Point point = mouseToScreen(button.x, button.y);
    if (button.button == SDL_BUTTON_LEFT) {
        m_host.mouseButton(ui::Host::MouseButton::left, down, point);
    } else if (button.button == SDL_BUTTON_RIGHT) {
        m_host.mouseButton(ui::Host::MouseButton::right, down, point);
    }
}

void DesktopLoop::handleMouseMotion(const SDL_MouseMotionEvent& motion) {
    m_host.mouseMove(mouseToScreen(motion.x, motion.y));
}

void DesktopLoop::handleFinger(const SDL_TouchFingerEvent& finger) {
    // Touch coordinates are normalised to the window.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    const ui::Point point = placement().toScreen(finger.x * static_cast<float>(width),
                                                 finger.y * static_cast<float>(height));
    const int id = ui::Host::touchFinger(finger.fingerId);
    if (finger.type == SDL_FINGERDOWN) {
        m_host.fingerDown(id, point);
    } else if (finger.type == SDL_FINGERMOTION) {
        m_host.fingerMove(id, point);
    } else {
        m_host.fingerUp(id);
    }
}

void DesktopLoop::handleWheel(const SDL_MouseWheelEvent& wheel) {
    const float notches = wheel.preciseY != 0 ? wheel.preciseY : static_cast<float>(wheel.y);
    m_host.mouseWheel(notches, mouseToScreen(wheel.mouseX, wheel.mouseY));
}

void DesktopLoop::handleKey(const SDL_KeyboardEvent& key) {
    if (const std::optional<ui::Key> pressed = keyOf(key.keysym)) {
        m_host.key(*pressed, key.repeat != 0);
    }
}

void DesktopLoop::present() {
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (surface == nullptr) {
        return;
    }
    const Placement place = placementFor(surface->w, surface->h);
    // Draw at the whole-number scale nearest to the window's, then fit it exactly.
    const int scale = std::clamp(static_cast<int>(std::lround(place.scale)), 1, 4);
    m_painter.paint(m_host.application(), scale, m_framebuffer);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
        m_framebuffer.rgba.data(), m_framebuffer.width, m_framebuffer.height, 32,
        m_framebuffer.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (frame == nullptr) {
        return;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Rect target{
        static_cast<int>(std::lround(place.x)), static_cast<int>(std::lround(place.y)),
        static_cast<int>(std::lround(ui::Application::kScreenSize.width * place.scale)),
        static_cast<int>(std::lround(ui::Application::kScreenSize.height * place.scale))};
    if (target.w == m_framebuffer.width && target.h == m_framebuffer.height) {
        SDL_BlitSurface(frame, nullptr, surface, &target);
    } else {
        SDL_BlitScaled(frame, nullptr, surface, &target);
    }
    SDL_FreeSurface(frame);
    SDL_UpdateWindowSurface(m_window);
}

void DesktopLoop::keepScreenOn(bool on) {
    if (on == m_screenKeptOn) {
        return;
    }
    m_screenKeptOn = on;
    if (on) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

}  // namespace

int run(ui::Host& host, const render::Painter& painter, int scale, const std::string& title) {
    // The window surface, not OpenGL: it starts faster and holds far less memory here.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Touches and the mouse stay apart; each has its own translation below.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // With no display SDL would fall back to its invisible offscreen driver and the program would
    // run unseen; the Wayland probe would also print its own complaint. Say it once and stop.
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driverChosen && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
        std::fprintf(stderr, "vorlane: no display to open a window on (DISPLAY is not set)\n");
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "vorlane: no display to open a window on (%s)\n", SDL_GetError());
        return 1;
    }
    const char* const driverName = SDL_GetCurrentVideoDriver();
    const std::string driver = driverName != nullptr ? driverName : "";
    if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
        std::fprintf(stderr, "vorlane: no display to open a window on (only SDL's %s driver)\n",
                     driver.c_str());
        SDL_Quit();
        return 1;
    }
    const int windowScale = scale > 0 ? scale : scaleForDisplay();
    SDL_Window* window = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        static_cast<int>(ui::Application::kScreenSize.width) * windowScale,
        static_cast<int>(ui::Application::kScreenSize.height) * windowScale, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        std::fprintf(stderr, "vorlane: cannot open a window (%s)\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    DesktopLoop(host, painter, window).run();
    host.flush();
    // The window and SDL are left to the end of the process on purpose. SDL 2.26 wakes its own
    // SDL_WaitEvent by sending the window a message over a second X connection; when the window
    // is destroyed before the X server has handled that message, SDL_Quit's closing of that
    // connection meets BadWindow and Xlib ends the process with status 1 and an error report.
    return 0;
}

}  // namespace desktop

// The desktop backend (SDL2): the program in a window.
//  [x] Mouse: the left button paints and presses, the right button drags the artwork, the wheel
//      zooms about the pointer (Host).
//  [x] Touch screen: SDL's fingers, each its own finger.
//  [x] Touchpad pinch: SDL's two-finger gesture zooms.
//  [x] Frames: only what changed is drawn, straight into the window surface, and only that is
//      presented; a frame every 16 ms while a transition runs; blocked in SDL_WaitEvent when
//      idle. VORLANE_SHOW_DAMAGE=1 tints what each frame drew until the next one.
//  [x] Screen kept on: SDL's screen saver off while the program asks for it.
//  [x] The host's chore: woken up when it is due, and flushed when the window closes.
//  [x] Keys: each named as ui::Key names it, with Ctrl; held keys repeat (Host, app/keys).
//  [x] Window size: the largest whole scale whose window fits the display's usable area; a
//      --scale whose window would not fit is lowered to that, and said.
#include "backends/desktop/desktop.h"
#include <SDL.h>
#include <signal.h>
#include "backends/desktop/lost_display.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/host.h"
#include "render/canvas.h"
#include "render/framebuffer.h"
#include "render/region.h"
#include "render/renderer.h"
#include "texts/texts.h"

namespace desktop {

namespace {

// SIGTERM ends the window as its close box does (SDL's own handler), so the last change is saved.
// A hang-up (the terminal closed) and a quit from the keyboard (Ctrl+\ in a terminal) end it
// the same way instead of killing it unsaved, unless whoever started the program chose to
// ignore them.
void terminateInstead(int) {
    raise(SIGTERM);
}

void endLikeTerminate() {
    for (const int signalNumber : {SIGHUP, SIGQUIT}) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction instead {};
            instead.sa_handler = terminateInstead;
            sigemptyset(&instead.sa_mask);
            sigaction(signalNumber, &instead, nullptr);
        }
    }
}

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

// The largest whole scale whose window fits in the usable area, at least 1.
int largestScaleWithin(const SDL_Rect& usable) {
    const auto width = static_cast<int>(ui::Application::kScreenSize.width);
    const auto height = static_cast<int>(ui::Application::kScreenSize.height);
    return std::max(1, std::min(usable.w / width, usable.h / height));
}

// The byte order of a window surface's pixels, if the renderer can draw into it directly.
std::optional<render::ChannelOrder> channelOrderOf(const SDL_Surface& surface) {
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN || surface.format->BytesPerPixel != 4) {
        return std::nullopt;
    }
    switch (surface.format->format) {
        case SDL_PIXELFORMAT_XRGB8888:
        case SDL_PIXELFORMAT_ARGB8888:
            return render::ChannelOrder::bgra;
        case SDL_PIXELFORMAT_XBGR8888:
        case SDL_PIXELFORMAT_ABGR8888:
            return render::ChannelOrder::rgba;
        default:
            return std::nullopt;
    }
}

// How long a frame's damage stays tinted with VORLANE_SHOW_DAMAGE=1 when no frame follows.
constexpr int kTintMilliseconds = 250;

bool showDamageAsked() {
    const char* show = std::getenv("VORLANE_SHOW_DAMAGE");
    return show != nullptr && std::string(show) == "1";
}

}  // namespace

class Window::Loop {
public:
    explicit Loop(SDL_Window* window) : m_window(window), m_showDamage(showDamageAsked()) {}

    // Runs the program until the window closes.
    void run(ui::Host& host, const render::Renderer& renderer);
    // Handles the events that wait, then draws the frame they ask for. False once closed.
    bool step(ui::Host& host, const render::Renderer& renderer);

private:
    void use(ui::Host& host, const render::Renderer& renderer) {
        m_host = &host;
        m_renderer = &renderer;
    }
    // Draws and shows what changed, and follows the wish to keep the screen on.
    void draw(const ui::Host::Frame& frame);
    void handle(const SDL_Event& event);
    void handleMouseButton(const SDL_MouseButtonEvent& button, bool down);
    void handleMouseMotion(const SDL_MouseMotionEvent& motion);
    void handleFinger(const SDL_TouchFingerEvent& finger);
    void handleWheel(const SDL_MouseWheelEvent& wheel);
    void handleKey(const SDL_KeyboardEvent& key);
    // Draws what the damage covers (null: only what the last frame tinted) and shows it.
    void present(const ui::Damage* damage);
    // Makes the framebuffer draw for the surface at the scale: into the surface itself when it
    // is exactly that size and of a known byte order. True when nothing it holds can be kept.
    bool prepareFramebuffer(SDL_Surface* surface, int scale);
    // Shows the rectangles just drawn.
    void show(SDL_Surface* surface, const Placement& place,
              const std::vector<render::PixelRect>& changed);
    void tint(const std::vector<render::PixelRect>& changed);
    void keepScreenOn(bool on);
    // How long to wait for input: -1 until it comes.
    int waitMilliseconds(const ui::Host::Frame& frame) const;
    Placement placement() const;
    ui::Point mouseToScreen(int x, int y) const;

    ui::Host* m_host = nullptr;
    const render::Renderer* m_renderer = nullptr;
    SDL_Window* m_window;
    // The window surface when it can be drawn into directly; otherwise pixels of its own, fitted
    // into the surface.
    render::Framebuffer m_framebuffer;
    SDL_Surface* m_drawnSurface = nullptr;  // the surface the framebuffer last drew for
    int m_drawnScale = 0;
    bool m_direct = false;
    bool m_exposed = false;  // the window showed something else: show the surface again
    const bool m_showDamage;
    std::vector<render::PixelRect> m_tinted;  // tinted by the last frame, to draw clean again
    bool m_screenKeptOn = false;
    bool m_running = true;
};

int Window::Loop::waitMilliseconds(const ui::Host::Frame& frame) const {
    // A chore due within a day wakes the loop; the whole milliseconds are rounded up, so that
    // the loop does not wake just before it is due. A tint goes after a while.
    int wait = frame.wakeIn < 86400 ? static_cast<int>(std::ceil(frame.wakeIn * 1000)) : -1;
    const auto atMost = [&wait](int limit) { wait = wait < 0 ? limit : std::min(wait, limit); };
    if (frame.animating) {
        atMost(kFrameMilliseconds);
    }
    if (!m_tinted.empty()) {
        atMost(kTintMilliseconds);
    }
    return wait;
}

Placement Window::Loop::placement() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    return placementFor(width, height);
}

ui::Point Window::Loop::mouseToScreen(int x, int y) const {
    return placement().toScreen(static_cast<float>(x), static_cast<float>(y));
}

void Window::Loop::run(ui::Host& host, const render::Renderer& renderer) {
    // 1. Run the completions that are due and draw what changed.
    // 2. Follow the program's wish to keep the screen on.
    // 3. Wait for input: without a running transition or a chore that is due, block until an
    //    event comes, so an idle program uses no processor time; during a transition wake up
    //    for the next frame, and when the chore is due.
    // 4. Turn every waiting event into input for the program.
    use(host, renderer);
    while (m_running && !m_host->isQuitRequested()) {
        const ui::Host::Frame frame = m_host->tick();
        draw(frame);
        SDL_Event event;
        const int timeout = waitMilliseconds(frame);
        const bool got =
            timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
        if (!got) {
            if (!frame.animating && !m_tinted.empty()) {
                present(nullptr);  // nothing new: only the tint goes
            }
            continue;
        }
        handle(event);
        while (m_running && !m_host->isQuitRequested() && SDL_PollEvent(&event)) {
            handle(event);
        }
    }
}

bool Window::Loop::step(ui::Host& host, const render::Renderer& renderer) {
    use(host, renderer);
    SDL_Event event;
    while (m_running && !m_host->isQuitRequested() && SDL_PollEvent(&event)) {
        handle(event);
    }
    draw(m_host->tick());
    return m_running && !m_host->isQuitRequested();
}

void Window::Loop::draw(const ui::Host::Frame& frame) {
    if (frame.draw) {
        present(frame.damage);
        m_host->frameShown();
    } else if (m_exposed) {
        SDL_UpdateWindowSurface(m_window);
    }
    m_exposed = false;
    keepScreenOn(frame.keepScreenOn);
}

void Window::Loop::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            // Only a signal sends it (see the hint in open()): nobody is there to answer a
            // question, the window ends and saves what it can.
            m_running = false;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                m_host->requestQuit();  // the close box, as Ctrl+Q
                break;
            }
            // Uncovered, the window shows the surface again, which still holds the last frame;
            // resized, it gets a new surface to draw whole.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                m_exposed = true;
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                m_host->setNeedsDisplay();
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
                m_host->touchpadPinch(1.0f + event.mgesture.dDist * 4);
            }
            break;
        default:
            break;
    }
}

void Window::Loop::handleMouseButton(const SDL_MouseButtonEvent& button, bool down) {
    const ui::Point point = mouseToScreen(button.x, button.y);
    if (button.button == SDL_BUTTON_LEFT) {
        m_host->mouseButton(ui::Host::MouseButton::left, down, point);
    } else if (button.button == SDL_BUTTON_RIGHT) {
        m_host->mouseButton(ui::Host::MouseButton::right, down, point);
    }
}

void Window::Loop::handleMouseMotion(const SDL_MouseMotionEvent& motion) {
    m_host->mouseMove(mouseToScreen(motion.x, motion.y));
}

void Window::Loop::handleFinger(const SDL_TouchFingerEvent& finger) {
    // Touch coordinates are normalised to the window.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    const ui::Point point = placement().toScreen(finger.x * static_cast<float>(width),
                                                 finger.y * static_cast<float>(height));
    const int id = ui::Host::touchFinger(finger.fingerId);
    if (finger.type == SDL_FINGERDOWN) {
        m_host->fingerDown(id, point);
    } else if (finger.type == SDL_FINGERMOTION) {
        m_host->fingerMove(id, point);
    } else {
        m_host->fingerUp(id);
    }
}

void Window::Loop::handleWheel(const SDL_MouseWheelEvent& wheel) {
    const float notches = wheel.preciseY != 0 ? wheel.preciseY : static_cast<float>(wheel.y);
    m_host->mouseWheel(notches, mouseToScreen(wheel.mouseX, wheel.mouseY));
}

void Window::Loop::handleKey(const SDL_KeyboardEvent& key) {
    if (const std::optional<ui::Key> pressed = keyOf(key.keysym)) {
        m_host->key(*pressed, key.repeat != 0);
    }
}

void Window::Loop::present(const ui::Damage* damage) {
    // 1. Draw at the whole-number scale nearest to the window's, into the window surface when it
    //    is exactly that size, otherwise into pixels of our own that are then fitted into it.
    // 2. Draw what the frame damaged, the whole screen for a new surface or scale, and what the
    //    last frame tinted.
    // 3. Show only the pixels drawn; a fitted frame is shown whole.
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (surface == nullptr) {
        return;
    }
    const Placement place = placementFor(surface->w, surface->h);
    const int scale = std::clamp(static_cast<int>(std::lround(place.scale)), 1, 4);
    m_host->application().setScreenScale(static_cast<float>(scale));
    const bool whole = prepareFramebuffer(surface, scale);
    const int width = m_framebuffer.width;
    const int height = m_framebuffer.height;
    render::Region region = whole    ? render::wholeScreen(width, height)
                            : damage ? render::regionOf(*damage, scale, width, height)
                                     : render::Region{};
    for (const render::PixelRect& rect : m_tinted) {
        region.redrawAlso(rect);
    }
    m_tinted.clear();
    m_renderer->draw(m_host->application(), scale, m_framebuffer, region);
    const std::vector<render::PixelRect> changed = region.changed();
    if (m_showDamage && damage != nullptr) {
        tint(changed);
    }
    show(surface, place, changed);
}

bool Window::Loop::prepareFramebuffer(SDL_Surface* surface, int scale) {
    const int width = static_cast<int>(ui::Application::kScreenSize.width) * scale;
    const int height = static_cast<int>(ui::Application::kScreenSize.height) * scale;
    const std::optional<render::ChannelOrder> order = channelOrderOf(*surface);
    const bool direct = order && surface->w == width && surface->h == height;
    const bool whole = surface != m_drawnSurface || scale != m_drawnScale || direct != m_direct;
    m_drawnSurface = surface;
    m_drawnScale = scale;
    m_direct = direct;
    if (direct) {
        m_framebuffer.borrow(static_cast<std::uint8_t*>(surface->pixels), width, height,
                             surface->pitch, *order);
        return whole;
    }
    if (m_framebuffer.isBorrowed() || m_framebuffer.width != width ||
        m_framebuffer.height != height) {
        m_framebuffer.resize(width, height);
        return true;
    }
    return whole;
}

void Window::Loop::tint(const std::vector<render::PixelRect>& changed) {
    const auto all = render::DeviceRect{0, 0, static_cast<float>(m_framebuffer.width),
                                        static_cast<float>(m_framebuffer.height)};
    for (const render::PixelRect& rect : changed) {
        m_framebuffer.clip = rect;
        render::fillRect(m_framebuffer, all, render::Rgba{255, 0, 160, 70}, 1);
    }
    m_framebuffer.clip = m_framebuffer.bounds();
    m_tinted = changed;
}

void Window::Loop::show(SDL_Surface* surface, const Placement& place,
                        const std::vector<render::PixelRect>& changed) {
    if (m_direct) {
        std::vector<SDL_Rect> rects;
        rects.reserve(changed.size());
        for (const render::PixelRect& r : changed) {
            rects.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
        }
        if (!rects.empty()) {
            SDL_UpdateWindowSurfaceRects(m_window, rects.data(), static_cast<int>(rects.size()));
        }
        return;
    }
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

void Window::Loop::keepScreenOn(bool on) {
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

Window::Window(SDL_Window* window) : m_loop(std::make_unique<Loop>(window)) {}

// The SDL window and SDL itself are left to the end of the process on purpose. SDL 2.26 wakes its
// own SDL_WaitEvent by sending the window a message over a second X connection; when the window
// is destroyed before the X server has handled that message, SDL_Quit's closing of that
// connection meets BadWindow and Xlib ends the process with status 1 and an error report.
Window::~Window() = default;

std::unique_ptr<Window> Window::open(int scale, const std::string& title, std::string& error) {
    // The window surface, not OpenGL: it starts faster and holds far less memory here.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Touches and the mouse stay apart; each has its own translation below.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The close box is a request the program may answer with a question; SDL_QUIT then comes
    // only from SIGTERM and SIGINT.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // With no display SDL would fall back to its invisible offscreen driver and the program would
    // run unseen; the Wayland probe would also print its own complaint. Say it once and stop.
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driverChosen && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
        error = texts::noDisplaySet();
        return nullptr;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = texts::noDisplay(SDL_GetError());
        return nullptr;
    }
    endLikeTerminate();
    const char* const driverName = SDL_GetCurrentVideoDriver();
    const std::string driver = driverName != nullptr ? driverName : "";
    if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
        error = texts::noDisplayButDriver(driver);
        SDL_Quit();
        return nullptr;
    }
    // A window larger than the screen would put the toolbar out of reach: the scale asked for
    // is lowered to the largest that fits the usable area (without the panels and the dock).
    const auto width = static_cast<int>(ui::Application::kScreenSize.width);
    const auto height = static_cast<int>(ui::Application::kScreenSize.height);
    SDL_Rect usable{};
    const bool usableKnown = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    const int fits = usableKnown ? largestScaleWithin(usable) : 1;
    const int windowScale = scale <= 0 ? fits : usableKnown ? std::min(scale, fits) : scale;
    std::string shrunk;
    if (windowScale < scale) {
        shrunk = texts::windowShrunk(scale, width * scale, height * scale, usable.w, usable.h,
                                     windowScale, width * windowScale, height * windowScale);
    }
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         width * windowScale, height * windowScale, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        error = texts::cannotOpenWindow(SDL_GetError());
        SDL_Quit();
        return nullptr;
    }
    auto opened = std::unique_ptr<Window>(new Window(window));
    opened->m_shrunk = std::move(shrunk);
    return opened;
}

void Window::run(ui::Host& host, const render::Renderer& renderer) {
#ifdef __GLIBC__
    // What starting up freed (the pictures decoded, the document read) goes back to the
    // system, instead of staying resident while the window is open.
    malloc_trim(0);
#endif
    saveWhenTheDisplayIsLost(host);
    m_loop->run(host, renderer);
    host.flush();
}

bool Window::step(ui::Host& host, const render::Renderer& renderer) {
    return m_loop->step(host, renderer);
}

}  // namespace desktop

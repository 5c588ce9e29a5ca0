// The browser backend (Emscripten): the program in the page's canvas.
//  [x] Touches: every finger on the page, at its fractional position (a finger beside the
//      canvas is a point beyond the screen's edge); fingers that change together in one call.
//  [x] Mouse: the left button paints and presses, the right button pans, the wheel zooms about
//      the pointer, a touchpad pinch (a wheel with ctrl) zooms; a drag leaving the canvas or the
//      window still ends (Host).
//  [x] Frames: only what changed is drawn, and only that is put on the canvas with putImageData;
//      animation frames only while a transition runs. The canvas is a whole number of device
//      pixels across and down, and the frame is drawn at exactly that size (one framebuffer
//      pixel on one device pixel: nothing stretched, blurred or dropped), at whatever scale the
//      page's size and pixel ratio make, its corner on a whole device pixel; a new pixel
//      ratio without a resize (a window moved to another screen) lays it out anew. The page's
//      address with ?showDamage=1 tints what each frame put for a moment.
//  [x] Screen kept on: a screen wake lock where the browser has one.
//  [x] The alert's fonts, in the packed files loaded before the first frame. The pictures not
//      shown at start (the palette) are decoded once the first frame is out, when the browser is
//      idle, or before the first input, whichever comes first.
//  [x] The host's chore: woken up when it is due, run at once when the last finger or the mouse
//      button lifts (so that a step is kept even if the page is gone a moment later), and
//      flushed when the page is hidden or goes (a phone's browser may drop a hidden page at any
//      time).
//  [x] Keys: every key pressed on the page but in its controls, named as ui::Key names it; the
//      browser keeps the keys the program does not take.
// The page's side of these is in library_vorlane.js.
#include "backends/web/web.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "backends/web/page_clock.h"
#include "platform/host.h"
#include "render/framebuffer.h"
#include "render/region.h"
#include "render/renderer.h"
#include "render/screen_pixels.h"
#include "render/text.h"

// The page's side, in library_vorlane.js.
extern "C" {
// Calls handler(loop, type, count) for the fingers of every touch event on the page that the
// program follows (type: 0 start, 1 move, 2 end, 3 cancel), once their identifier and position
// (CSS pixels from the canvas's top left corner, fractional) are written as triples into points,
// at most capacity of them.
void vorlane_listen_touches(void (*handler)(void* loop, int type, int count), void* loop,
                            double* points, int capacity);
// Shows the rectangles (x, y, width, height each) of a frame of width x height RGBA pixels; the
// rest of the canvas keeps what it showed.
void vorlane_put_frame(const std::uint8_t* rgba, int width, int height, const int* rects,
                       int count);
// Tells the page (and its tests) whether frames are still coming for a running transition.
void vorlane_show_animating(bool animating);
// Calls handler(loop, ctrl, repeated) for the keys pressed on the page, once the key's name is
// written into name (ASCII, ending with 0, at most capacity bytes); a handler that returns 1
// takes the key from the browser.
void vorlane_listen_keys(int (*handler)(void* loop, int ctrl, int repeated), void* loop, char* name,
                         int capacity);
// Calls handler(loop) as the page goes (pagehide).
void vorlane_listen_page_hide(void (*handler)(void* loop), void* loop);
// The canvas's top left corner in the window, in CSS pixels.
void vorlane_canvas_origin(double* left, double* top);
// The size the page's style gives the canvas, in CSS pixels, and the device pixel ratio.
void vorlane_canvas_box(double* width, double* height, double* ratio);
// Sizes the canvas to width x height device pixels at the ratio and sets it on whole device
// pixels: each of its pixels shows on one device pixel.
void vorlane_canvas_fit(int width, int height, double ratio);
// Calls handler(loop) when the device pixel ratio changes (no resize may come with it).
void vorlane_listen_ratio(void (*handler)(void* loop), void* loop);
// Calls handler(loop) once, when the browser is idle after the frame just put.
void vorlane_when_idle(void (*handler)(void* loop), void* loop);
// Holds or lets go of a screen wake lock, where the browser has one.
void vorlane_keep_screen_on(bool on);
}

namespace web {

namespace {

constexpr const char* kCanvas = "#canvas";

// The touch events, as the page numbers them.
enum class TouchPhase { start = 0, move = 1, end = 2, cancel = 3 };

class WebLoop {
public:
    WebLoop(ui::Host& host, PageClock& clock) : m_host(host), m_clock(clock) {}

    void prepare(const char* regularFont, const char* boldFont);
    void start();
    void requestFrame();
    // Runs the host's chore now, in this task, and comes back when it wants to run again.
    void runChore();

private:
    using MouseButton = ui::Host::MouseButton;

    static EM_BOOL onFrame(double time, void* loop);
    static void onTouches(void* loop, int type, int count);
    static int onKey(void* loop, int ctrl, int repeated);
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* loop);
    static EM_BOOL onWheel(int type, const EmscriptenWheelEvent* event, void* loop);
    static EM_BOOL onResize(int type, const EmscriptenUiEvent* event, void* loop);
    static EM_BOOL onBlur(int type, const EmscriptenFocusEvent* event, void* loop);
    static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* loop);
    static void onChoreDue(void* loop);
    static void onPageHide(void* loop);
    static void onRatio(void* loop);
    static void onIdle(void* loop);

    void frame();
    void choreDue();
    void choreAfterLift();
    void wakeChoreIn(double seconds);
    void draw(const ui::Damage& damage);
    void layout();
    void handleTouches(int type, int count);
    void handleMouse(int type, const EmscriptenMouseEvent& mouse);
    void handleWheel(const EmscriptenWheelEvent& wheel);
    ui::Point toScreen(double cssX, double cssY) const;
    bool isDragging() const;

    static constexpr int kMaxTouches = 32;

    ui::Host& m_host;
    PageClock& m_clock;
    std::unique_ptr<render::TextRenderer> m_text;
    render::Renderer m_renderer;
    render::Framebuffer m_framebuffer;
    // The device pixels per point drawn, the framebuffer's size, and CSS pixels per point.
    float m_scale = 1;
    render::PixelSize m_pixels{320, 480};
    double m_cssPerPoint = 1;
    bool m_shown = false;  // a frame has been put on the canvas
    bool m_frameRequested = false;
    bool m_animating = false;
    bool m_screenKeptOn = false;
    long m_choreTimeout = 0;  // the pending timeout that wakes the chore; 0: none
    // Identifier, x, y of each finger of a touch event, written by the page.
    std::array<double, 3 * kMaxTouches> m_touches{};
    // The name of the key pressed, written by the page.
    std::array<char, 32> m_keyName{};
};

void WebLoop::prepare(const char* regularFont, const char* boldFont) {
    // The fonts came with the packed files, so the first alert already has its words.
    std::string error;
    m_text = render::TextRenderer::load(regularFont, boldFont, error);
    if (!m_text) {
        std::fprintf(stderr, "vorlane: %s\n", error.c_str());
    }
    m_renderer = render::Renderer(m_text.get());
    // The frame's memory is taken now: the first touch of fresh memory is slow, and this runs
    // while the page still reads its storage.
    layout();
    m_framebuffer.resize(m_pixels.width, m_pixels.height);
}

void WebLoop::start() {
    vorlane_listen_touches(&onTouches, this, m_touches.data(), kMaxTouches);
    vorlane_listen_keys(&onKey, this, m_keyName.data(), static_cast<int>(m_keyName.size()));
    emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, &onMouse);
    // Moves and releases outside the canvas still belong to a drag that began on it.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &onMouse);
    emscripten_set_wheel_callback(kCanvas, this, EM_FALSE, &onWheel);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &onResize);
    vorlane_listen_ratio(&onRatio, this);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &onBlur);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &onVisibility);
    vorlane_listen_page_hide(&onPageHide, this);
    layout();  // again: the window may have changed while the storage was read, unheard
    frame();   // the first frame at once, not a display refresh later
    // The pictures put off (the palette) once the first frame is out, or before the first input,
    // which may show them.
    vorlane_when_idle(&onIdle, this);
}

void WebLoop::onIdle(void* loop) {
    static_cast<WebLoop*>(loop)->m_host.application().images().decodePutOff();
}

EM_BOOL WebLoop::onFrame(double, void* loop) {
    static_cast<WebLoop*>(loop)->frame();
    return EM_FALSE;
}

void WebLoop::frame() {
    // 1. Run the completions that are due.
    // 2. While a transition runs, ask for the next frame; otherwise nothing runs until input.
    // 3. Draw if anything changed.
    // 4. Follow the program's wish to keep the screen on, and tell the page whether frames
    //    keep coming.
    // 5. Come back when the chore wants to run again.
    m_frameRequested = false;
    const ui::Host::Frame next = m_host.tick();
    if (next.animating) {
        requestFrame();
    }
    wakeChoreIn(next.wakeIn);
    if (next.draw) {
        draw(*next.damage);
        m_host.frameShown();
    }
    if (next.keepScreenOn != m_screenKeptOn) {
        m_screenKeptOn = next.keepScreenOn;
        vorlane_keep_screen_on(m_screenKeptOn);
    }
    if (next.animating != m_animating) {
        m_animating = next.animating;
        vorlane_show_animating(m_animating);
    }
}

void WebLoop::draw(const ui::Damage& damage) {
    // The whole frame at a new scale (a new canvas size); otherwise what the damage covers.
    const int width = m_pixels.width;
    const int height = m_pixels.height;
    const bool sized = m_framebuffer.width == width && m_framebuffer.height == height;
    const bool whole = !sized || !m_shown;
    if (!sized) {
        m_framebuffer.resize(width, height);
    }
    m_shown = true;
    const render::Region region = whole ? render::wholeScreen(width, height)
                                        : render::regionOf(damage, m_scale, width, height);
    m_renderer.draw(m_host.application(), m_scale, m_framebuffer, region);
    std::vector<int> rects;
    for (const render::PixelRect& r : region.changed()) {
        rects.insert(rects.end(), {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    }
    vorlane_put_frame(m_framebuffer.rgba.data(), width, height, rects.data(),
                      static_cast<int>(rects.size() / 4));
}

void WebLoop::requestFrame() {
    if (!m_frameRequested) {
        m_frameRequested = true;
        emscripten_request_animation_frame(&onFrame, this);
    }
}

void WebLoop::wakeChoreIn(double seconds) {
    if (m_choreTimeout != 0) {
        emscripten_clear_timeout(m_choreTimeout);
        m_choreTimeout = 0;
    }
    // A chore due within a day; the browser's timers do not reach much further anyway.
    if (seconds < 86400) {
        m_choreTimeout = emscripten_set_timeout(&onChoreDue, std::max(seconds, 0.0) * 1000, this);
    }
}

void WebLoop::onChoreDue(void* loop) {
    static_cast<WebLoop*>(loop)->choreDue();
}

void WebLoop::choreDue() {
    // The chore (a save) runs in this task of its own: a frame only draws, and is never held up
    // by the work of keeping the artwork.
    m_choreTimeout = 0;
    runChore();
}

void WebLoop::runChore() {
    const ui::Host::Frame next = m_host.tick();
    wakeChoreIn(next.wakeIn);
    if (next.draw || next.animating) {
        requestFrame();
    }
}

void WebLoop::choreAfterLift() {
    // A lifted finger or mouse button ends a step: the chore sees it in this very task, as the
    // page may be gone a moment later (a reload, a closed tab, a crash).
    if (m_host.application().touchCount() == 0 && !isDragging()) {
        runChore();
    }
}

void WebLoop::layout() {
    // The page's style fits the canvas into the window, aspect kept. Trimmed to whole device
    // pixels, that size is the canvas's and the frame's: drawn at any scale, it is shown pixel
    // for pixel. The framebuffer is never larger than the window's own pixels.
    double width = 0;
    double height = 0;
    double ratio = 1;
    vorlane_canvas_box(&width, &height, &ratio);
    if (!(ratio > 0 && std::isfinite(ratio))) {
        ratio = 1;
    }
    const render::ScreenFit fit = render::fitScreen(width, height, ratio);
    m_scale = fit.scale;
    m_host.application().setScreenScale(m_scale);
    m_pixels = fit.pixels;
    m_cssPerPoint = static_cast<double>(fit.scale) / ratio;
    vorlane_canvas_fit(m_pixels.width, m_pixels.height, ratio);
    m_host.setNeedsDisplay();
}

ui::Point WebLoop::toScreen(double cssX, double cssY) const {
    // The frame's scale, the same across and down: a point of the screen on the page.
    return {static_cast<float>(cssX / m_cssPerPoint), static_cast<float>(cssY / m_cssPerPoint)};
}

void WebLoop::onTouches(void* loop, int type, int count) {
    auto* self = static_cast<WebLoop*>(loop);
    onIdle(loop);
    const PageClock::Hold held(self->m_clock);
    self->m_host.catchUp();  // what is due by now happens before this input
    self->handleTouches(type, count);
}

void WebLoop::handleTouches(int type, int count) {
    // The page lists the fingers that changed; they go to the application together.
    std::array<ui::Host::TouchPoint, kMaxTouches> points{};
    std::array<int, kMaxTouches> fingers{};
    const auto changed = static_cast<std::size_t>(std::clamp(count, 0, kMaxTouches));
    for (std::size_t i = 0; i < changed; ++i) {
        const double* touch = &m_touches[3 * i];
        fingers[i] = ui::Host::touchFinger(static_cast<std::int64_t>(touch[0]));
        points[i] = {fingers[i], toScreen(touch[1], touch[2])};
    }
    const std::span changedPoints(points.data(), changed);
    const std::span changedFingers(fingers.data(), changed);
    switch (static_cast<TouchPhase>(type)) {
        case TouchPhase::start:
            m_host.fingersDown(changedPoints);
            break;
        case TouchPhase::move:
            m_host.fingersMove(changedPoints);
            break;
        case TouchPhase::end:
            m_host.fingersUp(changedFingers);
            choreAfterLift();
            break;
        case TouchPhase::cancel:
            m_host.fingersCancel(changedFingers);
            choreAfterLift();
            break;
    }
    requestFrame();
}

int WebLoop::onKey(void* loop, int ctrl, int repeated) {
    auto* self = static_cast<WebLoop*>(loop);
    onIdle(loop);
    const std::optional<ui::Key> key = ui::Key::pressed(self->m_keyName.data(), ctrl != 0);
    if (!key) {
        return 0;
    }
    self->m_host.catchUp();
    const bool taken = self->m_host.key(*key, repeated != 0);
    self->requestFrame();
    return taken ? 1 : 0;
}

EM_BOOL WebLoop::onMouse(int type, const EmscriptenMouseEvent* event, void* loop) {
    auto* self = static_cast<WebLoop*>(loop);
    onIdle(loop);
    const PageClock::Hold held(self->m_clock);
    const bool dragging = self->isDragging();
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN || dragging) {
        self->m_host.catchUp();
    }
    self->handleMouse(type, *event);
    // A press on the canvas selects nothing and opens no menu; elsewhere the page is left alone.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN || dragging;
}

void WebLoop::handleMouse(int type, const EmscriptenMouseEvent& mouse) {
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        const ui::Point point = toScreen(mouse.targetX, mouse.targetY);
        if (mouse.button == 0) {
            m_host.mouseButton(MouseButton::left, true, point);
        } else if (mouse.button == 2) {
            m_host.mouseButton(MouseButton::right, true, point);
        }
        requestFrame();
        return;
    }
    if (!isDragging()) {
        return;
    }
    // Moves and releases come from the window: their position is relative to the window.
    double left = 0;
    double top = 0;
    vorlane_canvas_origin(&left, &top);
    const ui::Point point = toScreen(mouse.clientX - left, mouse.clientY - top);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        if (mouse.button == 0) {
            m_host.mouseButton(MouseButton::left, false, point);
            choreAfterLift();
        } else if (mouse.button == 2) {
            m_host.mouseButton(MouseButton::right, false, point);
        }
    } else {
        // A button released outside the window sent no mouseup; the held buttons tell.
        if (m_host.isMouseDown(MouseButton::left) && (mouse.buttons & 1) == 0) {
            m_host.mouseButton(MouseButton::left, false, point);
            choreAfterLift();
        }
        if (m_host.isMouseDown(MouseButton::right) && (mouse.buttons & 2) == 0) {
            m_host.mouseButton(MouseButton::right, false, point);
        }
        m_host.mouseMove(point);
    }
    requestFrame();
}

EM_BOOL WebLoop::onWheel(int, const EmscriptenWheelEvent* event, void* loop) {
    auto* self = static_cast<WebLoop*>(loop);
    onIdle(loop);
    self->m_host.catchUp();
    self->handleWheel(*event);
    return EM_TRUE;  // the page itself neither scrolls nor zooms
}

void WebLoop::handleWheel(const EmscriptenWheelEvent& wheel) {
    const double delta = wheel.deltaY;
    if (delta == 0 || !std::isfinite(delta)) {
        return;
    }
    if (wheel.mouse.ctrlKey) {
        // Browsers send a touchpad pinch as a wheel with ctrl held, deltaY = -100 ln(scale).
        m_host.touchpadPinch(static_cast<float>(std::clamp(std::exp(-delta / 100), 0.5, 2.0)));
    } else {
        // Notches: about 100 pixels or 3 lines each; scrolling up zooms in.
        const double notch = wheel.deltaMode == DOM_DELTA_PIXEL  ? 100
                             : wheel.deltaMode == DOM_DELTA_LINE ? 3
                                                                 : 1;
        m_host.mouseWheel(static_cast<float>(-delta / notch),
                          toScreen(wheel.mouse.targetX, wheel.mouse.targetY));
    }
    requestFrame();
}

EM_BOOL WebLoop::onResize(int, const EmscriptenUiEvent*, void* loop) {
    auto* self = static_cast<WebLoop*>(loop);
    self->layout();
    self->requestFrame();
    return EM_FALSE;
}

void WebLoop::onRatio(void* loop) {
    auto* self = static_cast<WebLoop*>(loop);
    self->layout();
    self->requestFrame();
}

bool WebLoop::isDragging() const {
    return m_host.isMouseDown(MouseButton::left) || m_host.isMouseDown(MouseButton::right);
}

EM_BOOL WebLoop::onBlur(int, const EmscriptenFocusEvent*, void* loop) {
    // The window lost the mouse: a held button will not be seen going up.
    auto* self = static_cast<WebLoop*>(loop);
    self->m_host.mouseCancel();
    self->requestFrame();
    return EM_FALSE;
}

EM_BOOL WebLoop::onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* loop) {
    // A hidden page may be dropped without another word: what waits is done now.
    if (event->hidden) {
        static_cast<WebLoop*>(loop)->m_host.flush();
    }
    return EM_FALSE;
}

void WebLoop::onPageHide(void* loop) {
    // The page goes: what waits is done now (a reload, a closed tab may not say it is hidden).
    static_cast<WebLoop*>(loop)->m_host.flush();
}

// The one loop of the page, for calls from the page that are not input.
WebLoop* g_loop = nullptr;

}  // namespace

void prepare(ui::Host& host, PageClock& clock, const char* regularFont, const char* boldFont) {
    // Lives as long as the page: the browser calls it back after main has returned.
    g_loop = new WebLoop(host, clock);
    g_loop->prepare(regularFont, boldFont);
}

void start() {
    if (g_loop != nullptr) {
        g_loop->start();
    }
}

void wake() {
    if (g_loop != nullptr) {
        g_loop->requestFrame();
    }
}

void runChoreNow() {
    if (g_loop != nullptr) {
        g_loop->runChore();
    }
}

}  // namespace web

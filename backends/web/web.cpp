#include "backends/web/web.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "platform/application.h"
#include "platform/mouse.h"
#include "render/framebuffer.h"
#include "render/painter.h"
#include "render/text.h"

namespace web {

namespace {

constexpr const char* kCanvas = "#canvas";
// The most device pixels per point we draw at (960 x 1440, 5.5 MB); a denser screen gets the
// frame scaled up, which a phone's eye cannot tell from more pixels.
constexpr int kMaxScale = 3;

// clang-format off

// Shows a frame: an ImageData over the heap itself, no copy. The view is made anew each time
// since memory growth replaces the heap's buffer.
EM_JS(void, putFrame, (const std::uint8_t* rgba, int width, int height), {
    const canvas = Module['canvas'];
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
    }
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    if (!Module['shownFirstFrame']) {
        Module['shownFirstFrame'] = true;
        performance.mark('vorlane-first-frame');
    }
});

// Tells the page (and its tests) whether frames are still coming for a running transition.
EM_JS(void, showAnimating, (bool animating), {
    Module['canvas'].dataset.animating = animating ? '1' : '0';
});

EM_JS(void, canvasOrigin, (double* left, double* top), {
    const rect = Module['canvas'].getBoundingClientRect();
    HEAPF64[left >> 3] = rect.left;
    HEAPF64[top >> 3] = rect.top;
});

// A screen wake lock where the browser has one (a secure page: https or loopback). The browser
// drops it whenever the page is hidden, so it is taken again when the page shows.
EM_JS(void, keepScreenOn, (bool on), {
    const lock = Module['wakeLock'] || (Module['wakeLock'] = {wanted: false, held: null, asking: false});
    lock.wanted = !!on;
    const take = () => {
        if (!lock.wanted || lock.held || lock.asking || !navigator.wakeLock ||
            document.visibilityState !== 'visible') {
            return;
        }
        lock.asking = true;
        navigator.wakeLock.request('screen').then((sentinel) => {
            lock.asking = false;
            lock.held = sentinel;
            sentinel.addEventListener('release', () => { lock.held = null; });
            if (!lock.wanted) sentinel.release();
        }, () => { lock.asking = false; });
    };
    if (!lock.listening) {
        lock.listening = true;
        document.addEventListener('visibilitychange', take);
    }
    if (on) {
        take();
    } else if (lock.held) {
        lock.held.release();
    }
});

// clang-format on

class WebLoop {
public:
    WebLoop(ui::Application& application, const char* regularFont, const char* boldFont)
        : m_application(application), m_fonts{{{this, regularFont}, {this, boldFont}}} {}

    void start();

private:
    static EM_BOOL onFrame(double time, void* loop);
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* loop);
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* loop);
    static EM_BOOL onWheel(int type, const EmscriptenWheelEvent* event, void* loop);
    static EM_BOOL onResize(int type, const EmscriptenUiEvent* event, void* loop);
    static EM_BOOL onBlur(int type, const EmscriptenFocusEvent* event, void* loop);
    static void onFontFetched(void* font, void* data, int size);
    static void onFontFailed(void* font);

    struct Font {
        WebLoop* loop;
        std::string path;
        bool arrived = false;
    };

    void frame();
    void requestFrame();
    void layout();
    void handleTouch(int type, const EmscriptenTouchEvent& event);
    void handleMouse(int type, const EmscriptenMouseEvent& mouse);
    void handleWheel(const EmscriptenWheelEvent& wheel);
    ui::Point toScreen(double cssX, double cssY) const;
    void fetchFonts();
    void fontArrived();

    ui::Application& m_application;
    std::array<Font, 2> m_fonts;  // regular, bold
    bool m_fontsRequested = false;
    std::unique_ptr<render::TextRenderer> m_text;
    render::Painter m_painter;
    render::Framebuffer m_framebuffer;
    // CSS pixels per point, across and down, and the device pixels per point drawn.
    double m_pointX = 1;
    double m_pointY = 1;
    int m_scale = 1;
    bool m_frameRequested = false;
    bool m_animating = false;
    bool m_screenKeptOn = false;
    ui::MouseFingers m_mouse{m_application};
};

void WebLoop::start() {
    emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, &onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, &onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, &onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, &onTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, &onMouse);
    // Moves and releases outside the canvas still belong to a drag that began on it.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &onMouse);
    emscripten_set_wheel_callback(kCanvas, this, EM_FALSE, &onWheel);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &onResize);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &onBlur);
    layout();
    frame();  // the first frame at once, not a display refresh later
}

EM_BOOL WebLoop::onFrame(double, void* loop) {
    static_cast<WebLoop*>(loop)->frame();
    return EM_FALSE;
}

void WebLoop::frame() {
    // 1. Run the completions that are due.
    // 2. While a transition runs, ask for the next frame; otherwise nothing runs until input.
    //    Asked before drawing: a transition that ends while this frame is drawn still needs
    //    the next frame to show its end.
    // 3. Draw if anything changed.
    // 4. Follow the program's wish to keep the screen on.
    m_frameRequested = false;
    m_application.advance();
    const bool animating = m_application.isAnimating();
    if (animating) {
        requestFrame();
    }
    if (m_application.needsDisplay()) {
        m_painter.paint(m_application, m_scale, m_framebuffer);
        putFrame(m_framebuffer.rgba.data(), m_framebuffer.width, m_framebuffer.height);
        m_application.didDisplay();
        fetchFonts();
    }
    if (m_application.isIdleTimerDisabled() != m_screenKeptOn) {
        m_screenKeptOn = m_application.isIdleTimerDisabled();
        keepScreenOn(m_screenKeptOn);
    }
    if (animating != m_animating) {
        m_animating = animating;
        showAnimating(animating);
    }
}

void WebLoop::requestFrame() {
    if (!m_frameRequested) {
        m_frameRequested = true;
        emscripten_request_animation_frame(&onFrame, this);
    }
}

void WebLoop::layout() {
    // The page's style fits the canvas into the window, aspect kept; we draw at the whole
    // number of device pixels per point nearest to what that size shows, and the browser scales
    // the rest with pixelated (crisp) sampling.
    double width = 0;
    double height = 0;
    emscripten_get_element_css_size(kCanvas, &width, &height);
    const ui::Size screen = ui::Application::kScreenSize;
    if (!(width > 0 && height > 0)) {
        width = screen.width;
        height = screen.height;
    }
    m_pointX = width / screen.width;
    m_pointY = height / screen.height;
    const double devicePixels = m_pointX * emscripten_get_device_pixel_ratio();
    m_scale = std::clamp(static_cast<int>(std::lround(devicePixels)), 1, kMaxScale);
    m_application.setNeedsDisplay();
}

ui::Point WebLoop::toScreen(double cssX, double cssY) const {
    return {static_cast<float>(cssX / m_pointX), static_cast<float>(cssY / m_pointY)};
}

EM_BOOL WebLoop::onTouch(int type, const EmscriptenTouchEvent* event, void* loop) {
    auto* self = static_cast<WebLoop*>(loop);
    self->m_application.advance();  // what is due by now happens before this input
    self->handleTouch(type, *event);
    // No scrolling, zooming, selecting or mouse events made from the touch; a cancel cannot be
    // prevented, and trying it only earns a console warning.
    return type != EMSCRIPTEN_EVENT_TOUCHCANCEL;
}

void WebLoop::handleTouch(int type, const EmscriptenTouchEvent& event) {
    // Every finger on the screen is listed; the event is about the changed ones. Fingers that
    // change together go to the application together.
    std::array<ui::Application::TouchPoint, 32> points{};
    std::array<int, 32> fingers{};
    std::size_t count = 0;
    const int listed = std::clamp(event.numTouches, 0, static_cast<int>(points.size()));
    for (int i = 0; i < listed; ++i) {
        const EmscriptenTouchPoint& touch = event.touches[i];
        if (!touch.isChanged) {
            continue;
        }
        fingers[count] =
            ui::MouseFingers::kFirstTouchFinger + static_cast<int>(touch.identifier & 0x3fffffff);
        points[count] = {fingers[count], toScreen(touch.targetX, touch.targetY)};
        ++count;
    }
    const std::span changedPoints(points.data(), count);
    const std::span changedFingers(fingers.data(), count);
    switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
            m_application.touchesDown(changedPoints);
            break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
            m_application.touchesMove(changedPoints);
            break;
        case EMSCRIPTEN_EVENT_TOUCHEND:
            m_application.touchesUp(changedFingers);
            break;
        default:
            m_application.touchesCancel(changedFingers);
            break;
    }
    requestFrame();
}

EM_BOOL WebLoop::onMouse(int type, const EmscriptenMouseEvent* event, void* loop) {
    auto* self = static_cast<WebLoop*>(loop);
    const bool dragging = self->m_mouse.isLeftDown() || self->m_mouse.isRightDown();
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN || dragging) {
        self->m_application.advance();
    }
    self->handleMouse(type, *event);
    // A press on the canvas selects nothing and opens no menu; elsewhere the page is left alone.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN || dragging;
}

void WebLoop::handleMouse(int type, const EmscriptenMouseEvent& mouse) {
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        const ui::Point point = toScreen(mouse.targetX, mouse.targetY);
        if (mouse.button == 0) {
            m_mouse.leftButton(true, point);
        } else if (mouse.button == 2) {
            m_mouse.rightButton(true, point);
        }
        requestFrame();
        return;
    }
    if (!m_mouse.isLeftDown() && !m_mouse.isRightDown()) {
        return;
    }
    // Moves and releases come from the window: their position is relative to the window.
    double left = 0;
    double top = 0;
    canvasOrigin(&left, &top);
    const ui::Point point = toScreen(mouse.clientX - left, mouse.clientY - top);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        if (mouse.button == 0) {
            m_mouse.leftButton(false, point);
        } else if (mouse.button == 2) {
            m_mouse.rightButton(false, point);
        }
    } else {
        // A button released outside the window sent no mouseup; the held buttons tell.
        if (m_mouse.isLeftDown() && (mouse.buttons & 1) == 0) {
            m_mouse.leftButton(false, point);
        }
        if (m_mouse.isRightDown() && (mouse.buttons & 2) == 0) {
            m_mouse.rightButton(false, point);
        }
        m_mouse.moveTo(point);
    }
    requestFrame();
}

EM_BOOL WebLoop::onWheel(int, const EmscriptenWheelEvent* event, void* loop) {
    auto* self = static_cast<WebLoop*>(loop);
    self->m_application.advance();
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
        m_mouse.pinch(static_cast<float>(std::clamp(std::exp(-delta / 100), 0.5, 2.0)));
    } else {
        // Notches: about 100 pixels or 3 lines each; scrolling up zooms in.
        const double notch = wheel.deltaMode == DOM_DELTA_PIXEL  ? 100
                             : wheel.deltaMode == DOM_DELTA_LINE ? 3
                                                                 : 1;
        m_mouse.wheel(static_cast<float>(-delta / notch));
    }
    requestFrame();
}

EM_BOOL WebLoop::onResize(int, const EmscriptenUiEvent*, void* loop) {
    auto* self = static_cast<WebLoop*>(loop);
    self->layout();
    self->requestFrame();
    return EM_FALSE;
}

void WebLoop::fetchFonts() {
    if (m_fontsRequested) {
        return;
    }
    m_fontsRequested = true;
    for (Font& font : m_fonts) {
        const std::string url = font.path.substr(font.path.find_first_not_of('/'));
        emscripten_async_wget_data(url.c_str(), &font, &onFontFetched, &onFontFailed);
    }
}

void WebLoop::onFontFetched(void* font, void* data, int size) {
    // Into the file system, where the text renderer reads it.
    auto* f = static_cast<Font*>(font);
    const std::string directory = f->path.substr(0, f->path.rfind('/'));
    if (!directory.empty()) {
        mkdir(directory.c_str(), 0755);
    }
    const auto bytes = static_cast<std::size_t>(size);
    std::FILE* file = std::fopen(f->path.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(data, 1, bytes, file) == bytes;
    if (file != nullptr) {
        std::fclose(file);
    }
    if (!written) {
        std::fprintf(stderr, "vorlane: cannot store the font %s\n", f->path.c_str());
        return;
    }
    f->arrived = true;
    f->loop->fontArrived();
}

void WebLoop::onFontFailed(void* font) {
    std::fprintf(stderr, "vorlane: cannot fetch the font %s\n",
                 static_cast<Font*>(font)->path.c_str());
}

void WebLoop::fontArrived() {
    if (!std::all_of(m_fonts.begin(), m_fonts.end(), [](const Font& f) { return f.arrived; })) {
        return;
    }
    std::string error;
    m_text = render::TextRenderer::load(m_fonts[0].path, m_fonts[1].path, error);
    if (!m_text) {
        std::fprintf(stderr, "vorlane: %s\n", error.c_str());
        return;
    }
    m_painter = render::Painter(m_text.get());
    m_application.setNeedsDisplay();  // an alert on screen gets its words
    requestFrame();
}

EM_BOOL WebLoop::onBlur(int, const EmscriptenFocusEvent*, void* loop) {
    // The window lost the mouse: a held button will not be seen going up.
    auto* self = static_cast<WebLoop*>(loop);
    self->m_mouse.cancel();
    self->requestFrame();
    return EM_FALSE;
}

}  // namespace

void run(ui::Application& application, const char* regularFont, const char* boldFont) {
    // Lives as long as the page: the browser calls it back after main has returned.
    auto* loop = new WebLoop(application, regularFont, boldFont);
    loop->start();
}

}  // namespace web

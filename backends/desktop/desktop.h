#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace ui {
class Host;
}
namespace render {
class Renderer;
}

namespace desktop {

// The program's window (SDL2), drawn through its window surface.
class Window {
public:
    // Opens a window of (320 x 480) x scale pixels with the given title (scale 0: the largest
    // that fits the display's usable area; a larger scale is lowered to that). Null, with the
    // reason in one line, when there is no display to open it on.
    static std::unique_ptr<Window> open(int scale, const std::string& title, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // One line saying how the scale asked for was lowered to fit the screen; empty if it was not.
    const std::string& shrunk() const { return m_shrunk; }

    // Runs the program in the window until the window closes or a key asks it to end; then the
    // host's chore does what it would do later (ui::Host::flush).
    void run(ui::Host& host, const render::Renderer& renderer);
    // One turn of run() without waiting: handles the events that wait, then draws and presents
    // the frame they ask for. False once the window was closed. For benchmarks.
    bool step(ui::Host& host, const render::Renderer& renderer);

private:
    class Loop;
    explicit Window(SDL_Window* window);

    std::unique_ptr<Loop> m_loop;
    std::string m_shrunk;
};

}  // namespace desktop

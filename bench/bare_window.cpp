// The yardstick for the desktop program's start-up time and memory: a bare SDL2 window of the
// same size on the same window-surface path, filled once, waiting for events until closed.
#include <SDL.h>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare SDL2 window", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 640, 960, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        return 1;
    }
    for (;;) {
        if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 128, 128, 128));
            SDL_UpdateWindowSurface(window);
        }
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0 || event.type == SDL_QUIT) {
            return 0;
        }
    }
}

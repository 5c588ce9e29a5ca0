// The yardstick for the page's start: a bare Emscripten page that fills its canvas once, at the
// canvas's size in device pixels, and marks that moment as the program marks its first frame.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <stdint.h>
#include <stdlib.h>

EM_JS(void, show, (const uint8_t* rgba, int width, int height), {
  const canvas = document.getElementById('canvas');
  canvas.width = width;
  canvas.height = height;
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
  performance.mark('vorlane-first-frame');
});

int main(void) {
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = (int)(cssWidth * ratio + 0.5);
    const int height = (int)(cssHeight * ratio + 0.5);
    uint32_t* rgba = malloc((size_t)width * (size_t)height * 4);
    for (int i = 0; i < width * height; ++i) {
        rgba[i] = 0xff808080u;  // opaque grey
    }
    show((const uint8_t*)rgba, width, height);
    free(rgba);
    return 0;
}

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "render/region.h"
#include "render/renderer.h"
#include "render/text.h"
#include "tests/gallery/gallery_scene.h"

// What a frame of the gallery costs while it scrolls, with ten artworks and with a thousand:
// only the thumbnails near the visible rows exist, so the two should cost about the same.
namespace {

const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

// A frame of a finger dragging the thumbnails two points, drawn from its damage at the scale
// (device pixels across / 320), back and forth between two places.
void GalleryDragFrame(benchmark::State& state) {
    render::FontFiles fonts(kRegularFont, kBoldFont);
    if (fonts.text() == nullptr) {
        state.SkipWithError("the fonts cannot be read");
        return;
    }
    const render::Renderer renderer(fonts);
    const float scale = static_cast<float>(state.range(1)) / 320;
    GalleryScene scene(static_cast<int>(state.range(0)));
    render::Framebuffer fb;
    renderer.draw(scene.application, scale, fb);
    scene.host.frameShown();
    scene.host.fingerDown(1, {160, 400});
    scene.host.fingerMove(1, {160, 380});
    float y = 380;
    float step = -2;
    for (auto _ : state) {
        if (y < 250 || y > 380) {
            step = -step;
        }
        y += step;
        scene.host.fingerMove(1, {160, y});
        const ui::Host::Frame frame = scene.host.tick();
        renderer.draw(scene.application, scale, fb,
                      render::regionOf(*frame.damage, scale, fb.width, fb.height));
        scene.host.frameShown();
        benchmark::DoNotOptimize(fb.rgba.data());
    }
}
BENCHMARK(GalleryDragFrame)
    ->ArgNames({"artworks", "width"})
    ->ArgsProduct({{10, 1000}, {640, 1170}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

}  // namespace

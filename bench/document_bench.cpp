#include <benchmark/benchmark.h>

#include <vector>

#include "document/document.h"

namespace {

// A full document of varied colours, as after a while of painting with bevel and texture.
std::vector<ui::Color> paintedCells() {
    std::vector<ui::Color> cells;
    for (int i = 0; i < document::kCellCount; ++i) {
        const float shade = static_cast<float>(i % 97) / 80.0f;
        switch (i % 5) {
            case 0:
                cells.push_back(ui::Color::clearColor());
                break;
            case 1:
                cells.push_back(ui::Color::grey(shade, 1));
                break;
            default:
                cells.push_back(ui::Color::rgb(shade, 1.1f - shade, 0.25f + shade / 3, 1));
                break;
        }
    }
    return cells;
}

// Saving a document. Goal: well under 1 ms.
void BM_EncodeDocument(benchmark::State& state) {
    const std::vector<ui::Color> cells = paintedCells();
    for (auto _ : state) {
        benchmark::DoNotOptimize(document::encode(cells));
    }
}
BENCHMARK(BM_EncodeDocument)->Unit(benchmark::kMicrosecond);

// Opening a document, exact colours and all. Goal: well under 1 ms.
void BM_DecodeDocument(benchmark::State& state) {
    const std::vector<std::uint8_t> png = document::encode(paintedCells());
    for (auto _ : state) {
        benchmark::DoNotOptimize(document::decode(png));
    }
}
BENCHMARK(BM_DecodeDocument)->Unit(benchmark::kMicrosecond);

// Opening an x8 export (320 x 480 pixels).
void BM_DecodeExportX8(benchmark::State& state) {
    const std::vector<std::uint8_t> png = document::exportScaled(paintedCells(), 8);
    for (auto _ : state) {
        benchmark::DoNotOptimize(document::decode(png));
    }
}
BENCHMARK(BM_DecodeExportX8)->Unit(benchmark::kMicrosecond);

}  // namespace

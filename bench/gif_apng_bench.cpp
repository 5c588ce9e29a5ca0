#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "png/apng_writer.h"
#include "png/gif_writer.h"

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 60;

// A timelapse as the export hands it over: the artwork's 40 x 60 cells at `scale` pixels a cell,
// first as painted so far (16 colours and some transparent cells), then one step a frame, each
// painting 5 x 5 cells in one of the colours or, every tenth, erasing them.
class Timelapse {
public:
    explicit Timelapse(int scale)
        : m_scale(scale), m_rgba(std::size_t(kColumns) * kRows * scale * scale * 4) {
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                paintCell(column, row, number(0, 5) == 0 ? 0 : colour());
            }
        }
    }

    int width() const { return kColumns * m_scale; }
    int height() const { return kRows * m_scale; }
    const std::vector<std::uint8_t>& canvas() const { return m_rgba; }

    void step(int index) {
        const int column = number(0, kColumns - 5);
        const int row = number(0, kRows - 5);
        const std::uint32_t rgba = index % 10 == 9 ? 0 : colour();
        for (int y = row; y < row + 5; ++y) {
            for (int x = column; x < column + 5; ++x) {
                paintCell(x, y, rgba);
            }
        }
    }

private:
    int number(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }
    // One of 16 opaque colours, as 0xAABBGGRR.
    std::uint32_t colour() {
        const std::uint32_t n = static_cast<std::uint32_t>(number(0, 15));
        return 0xFF000000u | n * 15 << 16 | n * 5 << 8 | (255 - n * 9);
    }
    void paintCell(int column, int row, std::uint32_t rgba) {
        for (int y = row * m_scale; y < (row + 1) * m_scale; ++y) {
            std::uint8_t* p = &m_rgba[(std::size_t(y) * width() + column * m_scale) * 4];
            for (int x = 0; x < m_scale; ++x, p += 4) {
                p[0] = static_cast<std::uint8_t>(rgba);
                p[1] = static_cast<std::uint8_t>(rgba >> 8);
                p[2] = static_cast<std::uint8_t>(rgba >> 16);
                p[3] = static_cast<std::uint8_t>(rgba >> 24);
            }
        }
    }

    int m_scale;
    std::vector<std::uint8_t> m_rgba;
    std::mt19937 m_random{5};
};

constexpr int kDelayMs = 40;

// Exports a timelapse of state.range(0) frames at state.range(1) pixels a cell.
template <class Writer>
void exportTimelapse(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const int scale = static_cast<int>(state.range(1));
    std::size_t bytes = 0;
    for (auto _ : state) {
        Timelapse timelapse(scale);
        Writer writer(timelapse.width(), timelapse.height());
        for (int i = 0; i < frames; ++i) {
            if (i > 0) {
                timelapse.step(i);
            }
            if constexpr (std::is_same_v<Writer, png::GifWriter>) {
                if (!writer.addFrame(timelapse.canvas(), kDelayMs)) {
                    state.SkipWithError("a frame was refused");
                    return;
                }
            } else {
                writer.addFrame(timelapse.canvas(), kDelayMs);
            }
        }
        const std::vector<std::uint8_t> file = writer.finish();
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_KiB"] = double(bytes) / 1024;
    state.SetItemsProcessed(state.iterations() * frames);
}

// The timelapse of an artwork at x8 (320 x 480), 750 steps of 5 x 5 cells (40 x 40 pixels).
// Goal: the whole export well under 0.5 s. And a few frames of the largest export, x64
// (2560 x 3840).
void BM_GifTimelapse(benchmark::State& state) {
    exportTimelapse<png::GifWriter>(state);
}
BENCHMARK(BM_GifTimelapse)->Args({750, 8})->Args({5, 64})->Unit(benchmark::kMillisecond);

void BM_ApngTimelapse(benchmark::State& state) {
    exportTimelapse<png::ApngWriter>(state);
}
BENCHMARK(BM_ApngTimelapse)->Args({750, 8})->Args({5, 64})->Unit(benchmark::kMillisecond);

}  // namespace

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/document_keeper.h"
#include "backends/desktop/storage.h"
#include "document/document.h"
#include "tests/support/painting_probe.h"
#include "tests/support/test_program.h"

// What keeping the document costs the run loop: the tick that saves, opening a document, and
// the slowest touch event with and without the document kept.
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kFillItem = 3;

// A store that takes the bytes and is done at once, so that only the run loop's part is timed.
DocumentStore instantStore(Bytes& written) {
    return {"bench.png",
            [] { return DocumentStore::Stored{}; },
            [&written](Bytes bytes) { written = std::move(bytes); },
            [] { return std::optional<std::string>(std::string()); },
            [] {},
            {}};
}

// Every cell a colour of its own, as after a while of painting with bevel and texture.
void paintEveryCell(artwork::Artwork& artwork) {
    std::vector<ui::Color> cells;
    for (int i = 0; i < document::kCellCount; ++i) {
        const float shade = static_cast<float>(i % 97) / 80.0f;
        cells.push_back(i % 3 == 0 ? ui::Color::grey(shade, 1)
                                   : ui::Color::rgb(shade, 1.1f - shade, 0.25f, 1));
    }
    artwork.load(cells);
}

// The tick that saves: the document made from the cells and handed to the store. Goal: under
// 1 ms.
void BM_SavingTick(benchmark::State& state) {
    TestProgram program;
    paintEveryCell(program.artwork());
    Bytes written;
    DocumentKeeper keeper(program.artwork(), instantStore(written), [](const Notice&) {});
    const ui::Color colors[] = {ui::Color::rgb(1, 0, 0, 1), ui::Color::rgb(0, 0, 1, 1)};
    int turn = 0;
    for (auto _ : state) {
        program.artwork().setCell(0, colors[turn]);  // one change to save
        turn = 1 - turn;
        keeper.tick(0, true);
    }
    benchmark::DoNotOptimize(written.data());
}
BENCHMARK(BM_SavingTick)->Unit(benchmark::kMicrosecond);

// Opening a document: read, checked and shown as one undoable step. Goal: under 1 ms.
void BM_OpenDocument(benchmark::State& state) {
    TestProgram program;
    paintEveryCell(program.artwork());
    const Bytes png = documentPng(program.artwork(), 1);
    Bytes written;
    DocumentKeeper keeper(program.artwork(), instantStore(written), [](const Notice&) {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(keeper.open(png, "bench.png"));
    }
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMicrosecond);

// The whole write on the desktop's writer thread: temporary file, flush to disk, rename, flush
// of the folder. Painting never waits for it; shown for what the disk costs.
void BM_WriteDocumentFile(benchmark::State& state) {
    std::string folder = std::filesystem::temp_directory_path().string() + "/vorlane-bench-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot make a scratch folder");
        return;
    }
    TestProgram program;
    paintEveryCell(program.artwork());
    const Bytes png = documentPng(program.artwork(), 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(desktop::writeFileAtomically(folder + "/artwork.png", png, false));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteDocumentFile)->Unit(benchmark::kMicrosecond);

// The slowest touch event, a flood fill of the whole artwork, with the tick after it; the
// argument says whether the document is kept. The save itself waits for a quiet moment, so
// with the clock standing still only noticing the change is added.
void BM_FillEventAndTick(benchmark::State& state) {
    TestProgram program;
    painting::PaintingScreen& vc = program.screen();
    program.tapItem(kFillItem);
    program.wait(0.3);
    Bytes written;
    std::optional<DocumentKeeper> keeper;
    if (state.range(0) != 0) {
        keeper.emplace(program.artwork(), instantStore(written), [](const Notice&) {});
        program.host().setChore([&](double now, bool ending) { return keeper->tick(now, ending); });
    }
    const ui::Color colors[] = {ui::Color::rgb(1, 0, 0, 1), ui::Color::rgb(0, 0, 1, 1)};
    int turn = 0;
    for (auto _ : state) {
        painting::PaintingScreenProbe(vc).drawingColor() = colors[turn];
        turn = 1 - turn;
        program.tapCell(0, 0);
        benchmark::DoNotOptimize(program.host().tick());
    }
    state.counters["saves"] = written.empty() ? 0 : 1;
}
BENCHMARK(BM_FillEventAndTick)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

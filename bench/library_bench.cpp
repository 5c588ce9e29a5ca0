#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "backends/desktop/library_folder.h"
#include "document/document.h"
#include "platform/host.h"
#include "screens/gallery/gallery_screen.h"
#include "tests/support/test_program.h"

// What a large library costs: starting with 10 or 1,000 artworks in a real folder (the names are
// read, one document is opened) and showing the gallery (its first screen of thumbnails read and
// decoded). Goal: 1,000 cost about what 10 cost.
namespace {

namespace fs = std::filesystem;

// A folder of `count` artworks, each a document with a few cells of its own; made once a count.
std::string libraryOf(int count) {
    const fs::path folder =
        fs::temp_directory_path() / ("vorlane-bench-library-" + std::to_string(count));
    if (fs::exists(folder / ".made")) {
        return folder.string();
    }
    fs::remove_all(folder);
    desktop::LibraryFolder library(folder.string());
    for (int i = 0; i < count; ++i) {
        std::vector<ui::Color> cells(document::kCellCount, ui::Color::clearColor());
        cells[static_cast<std::size_t>(i % document::kCellCount)] = ui::Color::rgb(1, 0, 0, 1);
        const std::string id = library.newId();
        library.writeNow(id, document::encode(cells), std::nullopt);
    }
    library.writeLastOpened(library.list().entries.front().id);
    std::ofstream(folder / ".made") << "";
    return folder.string();
}

void BM_LibraryStart(benchmark::State& state) {
    const std::string folder = libraryOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TestProgram program;
        Library& library = useLibrary(*program.launched, program.host(),
                                      std::make_unique<desktop::LibraryFolder>(folder), {});
        benchmark::DoNotOptimize(library.count());
    }
}
BENCHMARK(BM_LibraryStart)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_GalleryShown(benchmark::State& state) {
    const std::string folder = libraryOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        TestProgram program;
        useLibrary(*program.launched, program.host(),
                   std::make_unique<desktop::LibraryFolder>(folder), {});
        state.ResumeTiming();
        showGallery(*program.launched, true);
        program.wait(0.05);  // the frames that read and draw the visible thumbnails
    }
}
BENCHMARK(BM_GalleryShown)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

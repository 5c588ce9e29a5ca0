// The timelapse of 10,000 steps enlarged 8 times, exported as the page exports it, timed on the
// browser's engine (node runs the WebAssembly). Goal: at most 2 s.
#include <chrono>
#include <cstdio>

#include "bench/steady_painting.h"
#include "document/timelapse_export.h"

int main() {
    const document::History history = bench::steadyPainting(10000);
    for (const auto format : {document::AnimationFormat::gif, document::AnimationFormat::apng}) {
        double best = 1e9;
        std::size_t bytes = 0;
        for (int run = 0; run < 3; ++run) {
            const auto start = std::chrono::steady_clock::now();
            bytes = document::exportTimelapse(history, 8, format).bytes.size();
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count());
        }
        std::printf("timelapse of 10000 steps at x8 as %s: %.0f ms (best of 3), %zu KiB\n",
                    format == document::AnimationFormat::gif ? "GIF" : "APNG", best, bytes / 1024);
    }
    return 0;
}

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "tests/fuzz/event_stream.h"

namespace {

namespace fs = std::filesystem;

// The event fuzzer's speed in-process, without its sanitizers: streams of input played against a
// fresh program each, with every invariant checked after every input.

std::vector<std::vector<std::uint8_t>> seedStreams() {
    std::vector<std::vector<std::uint8_t>> streams;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(VORLANE_SOURCE_DIR) / "tests/fuzz/corpus/events")) {
        std::ifstream in(entry.path(), std::ios::binary);
        streams.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return streams;
}

// Streams of the fuzzer's largest size from a fixed seed: mostly noise, as the fuzzer's mutations
// are, with every operation and edge value.
std::vector<std::vector<std::uint8_t>> randomStreams() {
    std::mt19937 random(14);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::vector<std::uint8_t>> streams(8, std::vector<std::uint8_t>(4096));
    for (std::vector<std::uint8_t>& stream : streams) {
        for (std::uint8_t& b : stream) {
            b = static_cast<std::uint8_t>(byte(random));
        }
    }
    return streams;
}

void playAll(benchmark::State& state, const std::vector<std::vector<std::uint8_t>>& streams) {
    long events = 0;
    for (auto _ : state) {
        for (const std::vector<std::uint8_t>& stream : streams) {
            events += fuzz::playEvents(stream);
        }
    }
    state.counters["events"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}

void BM_EventStreamSeeds(benchmark::State& state) {
    playAll(state, seedStreams());
}
BENCHMARK(BM_EventStreamSeeds)->Unit(benchmark::kMillisecond);

void BM_EventStreamRandom(benchmark::State& state) {
    playAll(state, randomStreams());
}
BENCHMARK(BM_EventStreamRandom)->Unit(benchmark::kMillisecond);

}  // namespace

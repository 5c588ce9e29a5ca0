#include <benchmark/benchmark.h>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/view.h"

namespace {

// Many taps, each starting a transition, then one wait that ends them all: queues N completions
// of a few different lengths and advances past every one.
void BM_QueueAndRunCompletions(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ui::ManualClock clock;
        ui::Application app(clock, "");
        ui::View view({0, 0, 10, 10});
        int ran = 0;
        for (int i = 0; i < count; ++i) {
            app.transitionWithView(
                view, 0.05 * (i % 7), [&] { view.setAlpha(static_cast<float>(i % 2)); },
                [&ran](bool) { ++ran; });
        }
        clock.advance(1);
        app.advance();
        if (ran != count) {
            state.SkipWithError("a completion did not run");
        }
        benchmark::DoNotOptimize(ran);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_QueueAndRunCompletions)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

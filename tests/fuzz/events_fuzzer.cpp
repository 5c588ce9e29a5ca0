// libFuzzer: bytes as a stream of input to the whole program (see event_stream.h).
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/event_stream.h"
#include "tests/fuzz/fuzzer_report.h"

namespace {
fuzz::Tally g_tally("events");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::runOrAbort([&] { g_tally.add(fuzz::playEvents({data, size})); });
    return 0;
}

// libFuzzer: bytes as a replay script, run in memory (see scripts.h).
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzzer_report.h"
#include "tests/fuzz/scripts.h"

namespace {
fuzz::Tally g_tally("scripts");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::runOrAbort([&] { fuzz::playScript({data, size}); });
    g_tally.add(1);
    return 0;
}

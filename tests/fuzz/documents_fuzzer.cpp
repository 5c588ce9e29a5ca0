// libFuzzer: bytes as a document file (see documents.h), with the reader's heap measured
// through AddressSanitizer's allocation hooks.
#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/documents.h"
#include "tests/fuzz/fuzzer_report.h"

namespace {

fuzz::Tally g_tally("documents");

bool g_measuring = false;
// Signed, because blocks allocated before start may be freed while measuring and take the sum
// below zero; the peak starts at 0 and only grows.
long g_live = 0;
long g_peak = 0;

void onMalloc(const volatile void*, std::size_t size) {
    if (g_measuring) {
        g_live += static_cast<long>(size);
        g_peak = std::max(g_peak, g_live);
    }
}

void onFree(const volatile void* pointer) {
    if (g_measuring && pointer != nullptr) {
        // The hook gets no size, so the allocator is asked for it while the block still exists.
        g_live -= static_cast<long>(__sanitizer_get_allocated_size(const_cast<void*>(pointer)));
    }
}

void start() {
    g_live = 0;
    g_peak = 0;
    g_measuring = true;
}

std::size_t stop() {
    g_measuring = false;
    return static_cast<std::size_t>(g_peak);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The hooks stay installed for the whole run; g_measuring decides whether they count.
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    fuzz::setReadMeter({start, stop});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::runOrAbort([&] { fuzz::checkDocument({data, size}); });
    g_tally.add(1);
    return 0;
}

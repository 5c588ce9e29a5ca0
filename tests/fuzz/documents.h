#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace fuzz {

// Reads the bytes as a document. What is refused must say why and give no cells; what is
// accepted must be 2400 finite cells that save and read back bit for bit, at 1:1 and enlarged.
// Throws Broken when that does not hold.
void checkDocument(std::span<const std::uint8_t> bytes);

// Measures the heap the reader uses, where the build can (under AddressSanitizer): set by the
// fuzzer, called around each read with the bytes allocated and not yet freed at their peak.
struct ReadMeter {
    void (*start)() = nullptr;
    std::size_t (*stop)() = nullptr;  // the peak since start
};
void setReadMeter(ReadMeter meter);

}  // namespace fuzz

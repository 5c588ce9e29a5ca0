#pragma once

#include <cstdint>
#include <span>

namespace fuzz {

// Runs the bytes as a replay script against a fresh program, in memory: shots, dumps and saved
// documents are kept in memory, where `open` finds them, and a wait may ask for 10 seconds at
// most. The script must run to its end, or stop at a bad line, with every message naming a line
// it has ("fuzz.txt:LINE: ..."); afterwards the program's invariants hold. Throws Broken
// otherwise.
void playScript(std::span<const std::uint8_t> bytes);

}  // namespace fuzz

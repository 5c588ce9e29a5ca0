#pragma once

#include <cstdint>
#include <span>

namespace png {

// The CRC-32 of PNG chunks and zlib (polynomial 0xEDB88320, reflected). Continue a running
// checksum by passing the previous result as `crc`.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

}  // namespace png

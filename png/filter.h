#pragma once

#include <cstddef>
#include <cstdint>

namespace png {

// Undoes a row's filter (0 none, 1 sub, 2 up, 3 average, 4 Paeth) in place. `prior` is the
// unfiltered row above, zeros for a pass's first row; `step` is the bytes of a whole pixel, at
// least 1. An unknown filter leaves the row as it is: the caller refuses it.
void unfilter(std::uint8_t* row, const std::uint8_t* prior, std::size_t length, std::size_t step,
              int filter);

}  // namespace png

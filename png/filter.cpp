/*
 * Restores one filtered PNG row in place by adding back a prediction made from neighbouring bytes.
 * Bytes are handled left to right, so the one a pixel to the left is already restored when it is
 * read, and sums wrap modulo 256.
 */
#include "png/filter.h"

#include <cstdlib>

namespace png {

void unfilter(std::uint8_t* row, const std::uint8_t* prior, std::size_t length, std::size_t step,
              int filter) {
    switch (filter) {
        case 1:
            // The first pixel has no left neighbour, which counts as zero, so its bytes stay as
            // they are.
            for (std::size_t i = step; i < length; ++i) {
                row[i] = static_cast<std::uint8_t>(row[i] + row[i - step]);
            }
            break;
        case 2:
            for (std::size_t i = 0; i < length; ++i) {
                row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
            }
            break;
        case 3:
            for (std::size_t i = 0; i < length; ++i) {
                const int left = i >= step ? row[i - step] : 0;
                row[i] = static_cast<std::uint8_t>(row[i] + (left + prior[i]) / 2);
            }
            break;
        case 4:
            for (std::size_t i = 0; i < length; ++i) {
                const int a = i >= step ? row[i - step] : 0;
                const int b = prior[i];
                const int c = i >= step ? prior[i - step] : 0;
                // Picks the neighbour closest to a + b - c, with ties going to a, then b. With a =
                // 10, b = 20, c = 12 the distances are 8, 2 and 6, so b is used.
                const int pa = std::abs(b - c);
                const int pb = std::abs(a - c);
                const int pc = std::abs(a + b - 2 * c);
                const int predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                row[i] = static_cast<std::uint8_t>(row[i] + predicted);
            }
            break;
        default:
            break;
    }
}

}  // namespace png

/*
 * Packs cell colours into a byte string and unpacks them with their float bits intact, which 8-bit
 * pixels could not do. The writer takes however many cells it is given, while the reader insists
 * on kCellCount. The reader stops at the first fault it meets in the data and returns its
 * description in place of the cells.
 */
#include "document/exact_colors.h"

#include <cmath>
#include <cstring>

#include "document/document.h"

namespace document {

namespace {

constexpr std::uint8_t kGreyKind = 0;
constexpr std::uint8_t kRgbKind = 1;

// The shifts fix the byte order whatever the machine's own: 1.0f has the bits 3F800000 and goes
// out as 3F 80 00 00.
void appendFloat(std::vector<std::uint8_t>& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
}

float floatAt(const std::uint8_t* p) {
    const std::uint32_t bits =
        std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

ExactColors problem(const std::string& text) {
    return {{}, "the exact colours " + text};
}

}  // namespace

std::vector<std::uint8_t> writeExactColors(std::span<const ui::Color> cells) {
    std::vector<std::uint8_t> out;
    // At most 17 bytes a cell: the kind and four floats. A grey cell takes 9.
    out.reserve(1 + cells.size() * 17);
    out.push_back(kExactChunkVersion);
    for (const ui::Color& cell : cells) {
        out.push_back(cell.kind() == ui::Color::Kind::grey ? kGreyKind : kRgbKind);
        for (const float component : cell.components()) {
            appendFloat(out, component);
        }
    }
    return out;
}

ExactColors readExactColors(std::span<const std::uint8_t> data) {
    if (data.empty()) {
        return problem("in the file have the wrong length");
    }
    if (data[0] != kExactChunkVersion) {
        return problem("in the file are of an unknown version (" + std::to_string(data[0]) + ")");
    }
    ExactColors exact;
    exact.cells.reserve(kCellCount);
    std::size_t at = 1;
    while (at < data.size() && exact.cells.size() < std::size_t(kCellCount)) {
        const std::uint8_t kind = data[at++];
        if (kind != kGreyKind && kind != kRgbKind) {
            return problem("in the file have a cell of unknown kind (" + std::to_string(kind) +
                           ")");
        }
        const std::size_t count = kind == kGreyKind ? 2 : 4;
        // at never passes data.size(), so this subtraction cannot wrap.
        if (data.size() - at < 4 * count) {
            return problem("in the file have the wrong length");
        }
        float c[4] = {};
        for (std::size_t i = 0; i < count; ++i) {
            c[i] = floatAt(data.data() + at + 4 * i);
            if (!std::isfinite(c[i])) {
                return problem("in the file have a component that is not a finite number");
            }
        }
        at += 4 * count;
        exact.cells.push_back(kind == kGreyKind ? ui::Color::grey(c[0], c[1])
                                                : ui::Color::rgb(c[0], c[1], c[2], c[3]));
    }
    // The loop ends at the end of the data or at the last cell, whichever comes first, so both
    // missing cells and leftover bytes are caught here.
    if (at != data.size() || exact.cells.size() != std::size_t(kCellCount)) {
        return problem("in the file have the wrong length");
    }
    return exact;
}

}  // namespace document

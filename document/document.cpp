#include "document/document.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "document/exact_colors.h"
#include "document/history.h"
#include "document/picture.h"
#include "png/writer.h"

namespace document {

namespace {

std::uint8_t toByte(float component) {
    const float clamped = std::isnan(component) ? 0.0f : std::clamp(component, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

// The cell a pixel stands for: clear where the pixel is fully transparent, otherwise an opaque
// RGB colour (the program's cells are opaque or clear). Each channel is the one correctly rounded
// float division byte / 255.0f, the float nearest the true value, so pixelOf gives the byte back.
ui::Color cellOf(const std::array<std::uint8_t, 4>& pixel) {
    if (pixel[3] == 0) {
        return ui::Color::clearColor();
    }
    return ui::Color::rgb(static_cast<float>(pixel[0]) / 255.0f,
                          static_cast<float>(pixel[1]) / 255.0f,
                          static_cast<float>(pixel[2]) / 255.0f, 1);
}

// Whether the cells show as the pixels do; two fully transparent pixels match whatever colour
// they hide, since other programs may change it.
bool showAs(std::span<const ui::Color> cells, std::span<const std::array<std::uint8_t, 4>> pixels) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::array<std::uint8_t, 4> shown = pixelOf(cells[i]);
        if (shown != pixels[i] && (shown[3] != 0 || pixels[i][3] != 0)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::array<std::uint8_t, 4> pixelOf(const ui::Color& color) {
    const auto c = color.components();
    if (color.kind() == ui::Color::Kind::grey) {
        const std::uint8_t level = toByte(c[0]);
        return {level, level, level, toByte(c[1])};
    }
    return {toByte(c[0]), toByte(c[1]), toByte(c[2]), toByte(c[3])};
}

std::vector<std::uint8_t> encode(std::span<const ui::Color> cells,
                                 std::span<const std::uint8_t> history) {
    return exportScaled(cells, 1, history);
}

std::vector<std::uint8_t> scaledPixels(std::span<const ui::Color> cells, int scale) {
    if (cells.size() != std::size_t(kCellCount)) {
        throw std::invalid_argument("a document has 2400 cells");
    }
    if (scale < 1 || scale > kMaxScale) {
        throw std::invalid_argument("a document is enlarged 1 to 64 times");
    }
    const int width = kColumns * scale;
    const int height = kRows * scale;
    const std::size_t rowLength = std::size_t(width) * 4;
    std::vector<std::uint8_t> rgba(rowLength * height);
    for (int row = 0; row < kRows; ++row) {
        // Draw the cells' first pixel row, then copy it down the rest of the block.
        std::uint8_t* first = rgba.data() + std::size_t(row) * scale * rowLength;
        for (int column = 0; column < kColumns; ++column) {
            const std::array<std::uint8_t, 4> pixel = pixelOf(cells[column + row * kColumns]);
            for (int i = 0; i < scale; ++i) {
                std::copy(pixel.begin(), pixel.end(), first + std::size_t(column * scale + i) * 4);
            }
        }
        for (int i = 1; i < scale; ++i) {
            std::copy(first, first + rowLength, first + i * rowLength);
        }
    }
    return rgba;
}

std::vector<std::uint8_t> exportScaled(std::span<const ui::Color> cells, int scale,
                                       std::span<const std::uint8_t> history) {
    const std::vector<std::uint8_t> rgba = scaledPixels(cells, scale);
    const std::vector<std::uint8_t> exact = writeExactColors(cells);
    const png::ExtraChunk extra[] = {{kExactChunkType, exact}, {kHistoryChunkType, history}};
    return png::encodeRgba(rgba, kColumns * scale, kRows * scale,
                           std::span(extra, history.empty() ? 1 : 2));
}

Result decode(std::span<const std::uint8_t> bytes) {
    Picture picture = readPicture(bytes);
    Result result;
    if (!picture.error.empty()) {
        result.error = std::move(picture.error);
        return result;
    }
    if (picture.exactChunks > 1) {
        result.note = "the file holds the exact colours more than once";
    } else if (picture.exactChunks == 1 && !picture.exactIntact) {
        result.note = "the exact colours in the file are damaged (bad checksum)";
    } else if (picture.exactChunks == 1) {
        ExactColors exact = readExactColors(picture.exactData);
        if (exact.problem.empty() && !showAs(exact.cells, picture.pixels)) {
            exact.problem = "the exact colours in the file differ from its picture";
        }
        if (exact.problem.empty()) {
            result.cells = std::move(exact.cells);
            result.exact = picture.scale == 1;
            return result;
        }
        result.note = std::move(exact.problem);
    }
    result.cells.reserve(kCellCount);
    for (const std::array<std::uint8_t, 4>& pixel : picture.pixels) {
        result.cells.push_back(cellOf(pixel));
    }
    return result;
}

}  // namespace document

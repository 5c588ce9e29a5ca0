#include "document/picture.h"

#include <string_view>

#include "document/document.h"
#include "png/reader.h"

namespace document {

namespace {

// Keeps of a picture what a document takes: its size, a pixel for each cell and the exact-colour
// chunks.
class CellPixels final : public png::PictureSink {
public:
    explicit CellPixels(Picture& picture) : m_picture(picture) {}

    std::string header(const png::Header& header) override;
    void ancillary(const png::Chunk& chunk) override;
    // Only the rows through the centre of a cell's block.
    bool wantsRow(int y) const override { return y % m_scale == m_scale / 2; }
    void row(const png::Row& row) override;

private:
    Picture& m_picture;
    int m_scale = 1;
};

// 40 x 60 pixels, or that enlarged a whole number of times.
std::string CellPixels::header(const png::Header& header) {
    const std::uint32_t width = header.width;
    const std::uint32_t height = header.height;
    const std::uint32_t scale = width / kColumns;
    if (width % kColumns != 0 || scale < 1 || scale > kMaxScale || height != scale * kRows) {
        return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels; a document is 40 x 60 pixels or a whole multiple of that up to " +
               std::to_string(kColumns * kMaxScale) + " x " + std::to_string(kRows * kMaxScale);
    }
    m_scale = static_cast<int>(scale);
    m_picture.scale = m_scale;
    m_picture.pixels.assign(kCellCount, {});
    return {};
}

void CellPixels::ancillary(const png::Chunk& chunk) {
    if (chunk.type == std::string_view(kExactChunkType.data(), kExactChunkType.size()) &&
        m_picture.exactChunks++ == 0) {
        m_picture.exactIntact = chunk.intact;
        m_picture.exactData = chunk.data;
    }
}

// Keeps the pixels of this row that are the centre of a cell's block.
void CellPixels::row(const png::Row& row) {
    const int cellRow = row.y() / m_scale;
    for (int column = 0; column < kColumns; ++column) {
        const int x = column * m_scale + m_scale / 2;
        if (x >= row.x0() && (x - row.x0()) % row.dx() == 0) {
            m_picture.pixels[column + cellRow * kColumns] = row.pixel((x - row.x0()) / row.dx());
        }
    }
}

}  // namespace

Picture readPicture(std::span<const std::uint8_t> bytes) {
    Picture picture;
    CellPixels cells(picture);
    picture.error = png::readPicture(bytes, cells);
    return picture;
}

}  // namespace document

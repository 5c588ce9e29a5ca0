#include "platform/image.h"

#include <cstdio>
#include <optional>
#include <span>

#include "png/chunks.h"
#include "png/header.h"
#include "png/image.h"

namespace ui {

namespace {

// Far more than a picture of png::kMaxImageSide pixels a side needs; a bound on what a wrong
// file can make the program read.
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

// Reads a whole file into `bytes`: why it cannot, or empty.
std::string readFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return "the file cannot be opened";
    }
    std::string error;
    std::uint8_t buffer[16384];
    std::size_t count = 0;
    while (error.empty() && (count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (count > kMaxFileBytes - bytes.size()) {
            error = "the file is larger than 64 MiB";
        } else {
            bytes.insert(bytes.end(), buffer, buffer + count);
        }
    }
    if (error.empty() && std::ferror(file) != 0) {
        error = "the file cannot be read";
    }
    std::fclose(file);
    return error;
}

// Why `bytes` are not a whole PNG file, in plain English, or empty: each chunk is checked up to
// the end chunk, and the header must come first and the data before the end. What the data
// inflates to is left to the decoding.
std::string wholenessError(std::span<const std::uint8_t> bytes) {
    if (std::string error = png::signatureError(bytes); !error.empty()) {
        return error;
    }
    png::ChunkReader chunks(bytes);
    bool first = true;
    bool data = false;
    while (const std::optional<png::Chunk> chunk = chunks.next()) {
        if (!chunk->intact) {
            return "a chunk's checksum does not match";
        }
        if (first) {
            png::Header header;
            if (chunk->type != "IHDR") {
                return "the file does not begin with its header";
            }
            if (std::string error = png::readHeader(*chunk, header); !error.empty()) {
                return error;
            }
            first = false;
        } else if (chunk->type == "IDAT") {
            data = true;
        } else if (chunk->type == "IEND") {
            return data ? std::string() : "the file holds no picture data";
        }
    }
    return chunks.error().empty() ? "the file ends before its end chunk" : chunks.error();
}

void decodeInto(Image& image, std::span<const std::uint8_t> bytes, std::string& reason) {
    png::Image decoded = png::decodeImage(bytes);
    reason = std::move(decoded.error);
    image.width = decoded.width;
    image.height = decoded.height;
    image.rgba = std::move(decoded.rgba);
}

}  // namespace

std::shared_ptr<const Image> ImageLibrary::imageNamed(const std::string& name) {
    if (auto found = m_images.find(name); found != m_images.end()) {
        return found->second;
    }
    auto image = std::make_shared<Image>();
    const std::string path = m_directory + "/" + name;
    std::vector<std::uint8_t> bytes;
    std::string reason = readFile(path, bytes);
    if (reason.empty() && m_putOff.count(name) != 0) {
        reason = wholenessError(bytes);
        if (reason.empty()) {
            m_waiting.emplace(name, std::make_pair(image, std::move(bytes)));
        }
    } else if (reason.empty()) {
        decodeInto(*image, bytes, reason);
    }
    if (!reason.empty() && m_error.empty()) {
        m_error = "cannot load the picture " + path + ": " + reason;
    }
    m_images.emplace(name, image);
    return image;
}

void ImageLibrary::decodePutOff() {
    for (auto& [name, waiting] : m_waiting) {
        std::string reason;
        decodeInto(*waiting.first, waiting.second, reason);
        if (!reason.empty() && m_error.empty()) {
            m_error = "cannot load the picture " + m_directory + "/" + name + ": " + reason;
        }
    }
    m_waiting.clear();
}

}  // namespace ui

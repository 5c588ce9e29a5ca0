/*
 * Downloads two font files side by side, writes each into the program's file system and, once both
 * are there, builds one text renderer from them and hands it to the callback. A failure at any
 * step is printed to stderr and the callback does not run.
 */
#include "backends/web/fonts.h"

#include <emscripten/emscripten.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "render/text.h"

namespace web {

Fonts::Fonts(const char* regularPath, const char* boldPath, Loaded loaded)
    : m_files{{{this, regularPath}, {this, boldPath}}}, m_loaded(std::move(loaded)) {}

void Fonts::fetch() {
    if (m_requested) {
        return;
    }
    // Not reset on failure, so a failed download is not tried again.
    m_requested = true;
    for (File& file : m_files) {
        const std::string url = file.path.substr(file.path.find_first_not_of('/'));
        // The browser holds this pointer into m_files until a callback runs, so the object must
        // outlive both downloads.
        emscripten_async_wget_data(url.c_str(), &file, &onFetched, &onFailed);
    }
}

void Fonts::onFetched(void* file, void* data, int size) {
    // Into the file system, where the text renderer reads it.
    auto* f = static_cast<File*>(file);
    const std::string directory = f->path.substr(0, f->path.rfind('/'));
    if (!directory.empty()) {
        // For the second font the directory already exists; the result is ignored, as a missing
        // directory shows up in fopen.
        mkdir(directory.c_str(), 0755);
    }
    const auto bytes = static_cast<std::size_t>(size);
    std::FILE* stored = std::fopen(f->path.c_str(), "wb");
    const bool written = stored != nullptr && std::fwrite(data, 1, bytes, stored) == bytes;
    if (stored != nullptr) {
        std::fclose(stored);
    }
    if (!written) {
        std::fprintf(stderr, "vorlane: cannot store the font %s\n", f->path.c_str());
        return;
    }
    f->arrived = true;
    f->fonts->arrived();
}

void Fonts::onFailed(void* file) {
    std::fprintf(stderr, "vorlane: cannot fetch the font %s\n",
                 static_cast<File*>(file)->path.c_str());
}

void Fonts::arrived() {
    // Whichever font comes first stops here; the second goes on.
    if (!std::all_of(m_files.begin(), m_files.end(), [](const File& f) { return f.arrived; })) {
        return;
    }
    std::string error;
    auto text = render::TextRenderer::load(m_files[0].path, m_files[1].path, error);
    if (!text) {
        std::fprintf(stderr, "vorlane: %s\n", error.c_str());
        return;
    }
    m_loaded(std::move(text));
}

}  // namespace web

#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace render {
class TextRenderer;
}

namespace web {

// The alert's fonts, fetched from the page's folder at the paths they get in the program's file
// system (/fonts/a.ttf from fonts/a.ttf), stored there and loaded once both have arrived. They are
// not needed for the first frame, so the page asks for them after it.
class Fonts {
public:
    using Loaded = std::function<void(std::unique_ptr<render::TextRenderer>)>;

    Fonts(const char* regularPath, const char* boldPath, Loaded loaded);
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Starts both downloads; later calls do nothing. `loaded` runs once both fonts are in.
    void fetch();

private:
    struct File {
        Fonts* fonts;
        std::string path;
        bool arrived = false;
    };
    static void onFetched(void* file, void* data, int size);
    static void onFailed(void* file);
    void arrived();

    std::array<File, 2> m_files;  // regular, bold
    Loaded m_loaded;
    bool m_requested = false;
};

}  // namespace web

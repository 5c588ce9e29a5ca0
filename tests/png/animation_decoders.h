#pragma once

// Animations as decoders we did not write show them: ImageMagick (GIF) and Pillow (GIF and APNG).
// Each runs in a scratch folder on a file written there.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/png/png_files.h"
#include "tests/support/scratch_directory.h"

struct ShownAnimation {
    int width = 0;
    int height = 0;
    int loops = -1;              // 0: forever
    std::vector<double> delays;  // ms
    std::vector<Bytes> frames;   // each frame as shown, the whole canvas in RGBA
    // GIF: the rectangle each frame stores, "WxH+X+Y".
    std::vector<std::string> rectangles;
};

// The Debian program, even where PATH puts another of the same name first.
inline std::string debianTool(const std::string& name) {
    const std::string path = "/usr/bin/" + name;
    return access(path.c_str(), X_OK) == 0 ? path : name;
}

inline std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

inline void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

inline std::string readText(const std::string& path) {
    const Bytes bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Runs a shell command whose standard output goes to `output`; throws with its error output when
// it fails.
inline void runTool(const std::string& command, const ScratchDirectory& folder,
                    const std::string& output) {
    const std::string errors = folder.file("errors.txt");
    const int status =
        std::system((command + " >" + quoted(output) + " 2>" + quoted(errors)).c_str());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(command + " failed: " + readText(errors));
    }
}

// Splits the RGBA bytes of frames of width x height pixels, one after another.
inline std::vector<Bytes> framesOf(const Bytes& bytes, int width, int height) {
    const std::size_t frameBytes = std::size_t(width) * std::size_t(height) * 4;
    if (frameBytes == 0 || bytes.size() % frameBytes != 0) {
        throw std::runtime_error("the frames' bytes do not fill whole frames");
    }
    std::vector<Bytes> frames;
    for (std::size_t at = 0; at < bytes.size(); at += frameBytes) {
        frames.push_back(slice(bytes, at, at + frameBytes));
    }
    return frames;
}

inline ShownAnimation magickShowsGif(const Bytes& gif) {
    ScratchDirectory folder;
    const std::string file = folder.file("animation.gif");
    writeBytes(file, gif);
    const std::string identify = debianTool("identify");
    ShownAnimation shown;

    runTool(identify + " -format '%W %H %T %w %h %X %Y\\n' " + quoted(file), folder,
            folder.file("frames.txt"));
    std::istringstream frames(readText(folder.file("frames.txt")));
    for (std::string line; std::getline(frames, line);) {
        std::istringstream fields(line);
        int delay = 0, width = 0, height = 0, x = 0, y = 0;
        fields >> shown.width >> shown.height >> delay >> width >> height >> x >> y;
        shown.delays.push_back(delay * 10.0);
        shown.rectangles.push_back(std::to_string(width) + "x" + std::to_string(height) + "+" +
                                   std::to_string(x) + "+" + std::to_string(y));
    }

    runTool(identify + " -verbose " + quoted(file), folder, folder.file("verbose.txt"));
    const std::string verbose = readText(folder.file("verbose.txt"));
    const std::size_t iterations = verbose.find("Iterations: ");
    if (iterations != std::string::npos) {
        shown.loops = std::stoi(verbose.substr(iterations + 12));
    }

    const std::string pixels = folder.file("frames.rgba");
    runTool(debianTool("convert") + " " + quoted(file) + " -coalesce -depth 8 " +
                quoted("rgba:" + pixels),
            folder, folder.file("convert.txt"));
    shown.frames = framesOf(readBytes(pixels), shown.width, shown.height);
    return shown;
}

// `extension`: "gif" or "png".
inline ShownAnimation pillowShows(const Bytes& animation, const std::string& extension) {
    ScratchDirectory folder;
    const std::string file = folder.file("animation." + extension);
    writeBytes(file, animation);
    runTool(debianTool("python3") + " " +
                quoted(std::string(VORLANE_SOURCE_DIR) + "/tests/png/pillow_frames.py") + " " +
                quoted(file) + " " + quoted(folder.path()),
            folder, folder.file("output.txt"));
    ShownAnimation shown;
    std::istringstream info(readText(folder.file("info.txt")));
    int frames = 0;
    for (std::string key; info >> key;) {
        if (key == "size") {
            info >> shown.width >> shown.height;
        } else if (key == "frames") {
            info >> frames;
        } else if (key == "loop") {
            info >> shown.loops;
        } else if (key == "duration") {
            double duration = -1;
            info >> duration;
            shown.delays.push_back(duration);
        }
        if (!info) {
            throw std::runtime_error("Pillow's report has a bad line: " + key);
        }
    }
    for (int i = 0; i < frames; ++i) {
        shown.frames.push_back(readBytes(folder.file("frame-" + std::to_string(i) + ".rgba")));
    }
    return shown;
}

// Where a frame as shown differs from the canvas handed over, or empty when it does not. GIF
// shows transparent pixels in no colour, so with `clearIsAnyColour` a pixel of alpha 0 matches
// any other of alpha 0.
inline std::string differenceOf(const Bytes& shown, const Bytes& canvas, int width,
                                bool clearIsAnyColour) {
    if (shown.size() != canvas.size()) {
        return std::to_string(shown.size()) + " bytes shown for a canvas of " +
               std::to_string(canvas.size());
    }
    const auto pixel = [](const Bytes& rgba, std::size_t at) {
        return "rgba(" + std::to_string(rgba[at]) + ", " + std::to_string(rgba[at + 1]) + ", " +
               std::to_string(rgba[at + 2]) + ", " + std::to_string(rgba[at + 3]) + ")";
    };
    for (std::size_t at = 0; at < canvas.size(); at += 4) {
        const bool bothClear = shown[at + 3] == 0 && canvas[at + 3] == 0;
        if ((clearIsAnyColour && bothClear) ||
            std::equal(canvas.begin() + at, canvas.begin() + at + 4, shown.begin() + at)) {
            continue;
        }
        const std::size_t index = at / 4;
        return "(" + std::to_string(index % width) + ", " + std::to_string(index / width) +
               ") shows " + pixel(shown, at) + " instead of " + pixel(canvas, at);
    }
    return {};
}

#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace ui {
class Host;
}
namespace render {
class Renderer;
}

namespace replay {

// What the program offers the script beyond input: its state as text for the `cells` and
// `state` lines, and its artwork as a document for `save` and `open`. The program supplies
// them, so that this backend knows nothing of the painting program.
struct Program {
    std::function<void(std::ostream&)> cells;
    std::function<void(std::ostream&)> state;
    // The artwork as PNG bytes, enlarged `scale` times when it is above 1.
    std::function<std::vector<std::uint8_t>(int scale)> document;
    // Opens PNG bytes as the artwork; `name` names the file in `message`, which says why it
    // could not be opened (then nothing changed) or anything else the user should know.
    std::function<bool(std::span<const std::uint8_t> bytes, const std::string& name,
                       std::string& message)>
        open;
    // The library of artworks. `library DIR`: the folder stands for the library in this run
    // (the real one is never touched); `new` begins a new artwork as the gallery's "Neu" does;
    // `gallery` shows the gallery. Each returns why it cannot, or empty; a program without them
    // has no library.
    std::function<std::string(const std::string& folder)> useLibrary;
    std::function<std::string()> newArtwork;
    std::function<std::string()> showGallery;
    // The artwork's timelapse enlarged `scale` times, in the format the file's name asks for (a
    // GIF or an APNG); empty, with the reason in `error`, when it cannot be written so (a GIF
    // shows at most 256 colours a frame).
    std::function<std::vector<std::uint8_t>(int scale, const std::string& name, std::string& error)>
        timelapse;
};

// Writes the bytes of a shot, a dump or a saved document to the path; false, with errno set, if
// it cannot.
using WriteFile = std::function<bool(const std::string& path, std::span<const std::uint8_t> bytes)>;
// The bytes of a document the script opens; nothing, and why in `error`, if it cannot be read.
using ReadFile = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& path,
                                                                        std::string& error)>;

// Writes the bytes to a file of that name.
bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes);
// Reads a file of that name, refusing what no document can be (a folder, a huge file).
std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::string& error);

// What a script acts on besides its lines.
struct Stage {
    ui::ManualClock& clock;
    ui::Host& host;
    const render::Renderer& renderer;
    const Program& program;
    int scale = 1;
    // Where `shot`, `cells`, `state` and `save` write, and where `open` reads.
    WriteFile write = writeFile;
    ReadFile read = readFile;
    // The longest wait one line may ask for, in seconds.
    double longestWait = 3600;
};

// Runs a script of input lines against the program with no window, on a clock that moves only
// when the script says so. It reads and writes only the files the script names. Returns 0 at
// the end of the script, or at a key that asks the program to end; on a bad line, or when the
// script cannot be read to its end, writes "NAME:LINE: message" to errors and returns 2. A file
// that cannot be saved or opened is no bad line: its message goes to errors the same way, the
// script goes on with the artwork as it was, and the run returns 1 at its end.
int run(std::istream& script, const std::string& name, const Stage& stage, std::ostream& errors);

// The same for the script in a file, with errors on stderr; a script that cannot be opened or
// read (a folder, a read error) is an error and 2.
int run(const std::string& scriptPath, const Stage& stage);

}  // namespace replay

/*
 * Plays a script of input commands against a ui::Host on a clock that only the script moves.
 * playLines cuts each line into words, perform looks the first word up in kCommands, and the
 * handler found there acts through the Player: input goes through its driver and host, while files
 * and program state go through the Stage. Handlers report trouble by throwing: an Error ends the
 * run with 2, a FileFailure is written down and the script goes on, to end with 1. The stream
 * version of run sets the screen scale before the first line and flushes the host after the last;
 * the path version only opens the script and hands it over.
 */
#include "backends/replay/replay.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>
#include <vector>

#include "backends/replay/driver.h"
#include "platform/host.h"
#include "png/writer.h"
#include "render/renderer.h"
#include "texts/texts.h"

namespace replay {

namespace {

// Taps use a finger above every id a script may name (see parseInt), so a tap never takes over
// a finger the script holds down.
constexpr int kTapFinger = 2'000'000;

// The whole word must be a number: for "1.5x" strtof stops at the x, so end falls short of the
// word's end and the word is refused. Overflow is not refused: 1e999 comes back as infinity.
float parseFloat(const std::string& word) {
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(word.c_str(), &end);
    // An empty word needs its own test, since strtof then leaves end at the start, which is also
    // the end.
    if (word.empty() || end != word.c_str() + word.size()) {
        throw Error(texts::notANumber(word));
    }
    return value;  // NaN, infinities and huge values are kept: they are valid input to test with
}

// The limit of one million keeps a script's finger ids below the pinch's 1'500'001 and 1'500'002
// and below kTapFinger, and lets the long fit an int without loss.
int parseInt(const std::string& word) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || end != word.c_str() + word.size() || errno == ERANGE ||
        value < -1'000'000 || value > 1'000'000) {
        throw Error(texts::notAWholeNumber(word));
    }
    return static_cast<int>(value);
}

// A file the script names that cannot be saved or opened: the run goes on and ends with status 1.
struct FileFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The largest file `open` reads: more than any document, even one enlarged 64 times, takes.
constexpr std::uintmax_t kLargestDocument = 64u << 20;

// What a script line acts on: the driver, and what the shots, dumps and documents need.
struct Player {
    Driver driver;
    const Stage& stage;
    std::ostream& errors;

    ui::Host& host() { return driver.host(); }

    // Shots and dumps come through here, and a failed write is an Error that stops the script. The
    // save, timelapse and open handlers throw FileFailure instead, so that the script goes on.
    void write(const std::string& path, std::span<const std::uint8_t> bytes) const {
        if (!stage.write(path, bytes)) {
            throw Error(texts::cannotWrite(path));
        }
    }
    // The dump is finished in memory before the path is touched. The span given to write points
    // into the local string, so it is valid only during that call.
    void writeDump(const std::string& path, const std::function<void(std::ostream&)>& dump) const {
        std::ostringstream text;
        dump(text);
        const std::string bytes = text.str();
        write(path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    }
};

using Arguments = std::span<const std::string>;

ui::Point point(const std::string& x, const std::string& y) {
    // Braces evaluate from left to right, so when both words are bad the message names x.
    return {parseFloat(x), parseFloat(y)};
}

// One handler per command, given the words after the command's name.
void down(Player& p, Arguments a) {
    // Handlers index their arguments without a check, because perform has already held the count
    // against the command's row in kCommands.
    p.host().fingerDown(parseInt(a[0]), point(a[1], a[2]));
}
void move(Player& p, Arguments a) {
    p.host().fingerMove(parseInt(a[0]), point(a[1], a[2]));
}
void up(Player& p, Arguments a) {
    p.host().fingerUp(parseInt(a[0]));
}
void cancel(Player& p, Arguments a) {
    p.host().fingerCancel(parseInt(a[0]));
}
void tap(Player& p, Arguments a) {
    p.driver.tap(point(a[0], a[1]));
}
void item(Player& p, Arguments a) {
    p.driver.tapItem(parseInt(a[0]));
}
void button(Player& p, Arguments a) {
    p.driver.tapButton(a[0]);
}
// Buttons count from 0 here, whereas item counts from 1.
void alert(Player& p, Arguments a) {
    p.driver.tapAlertButton(parseInt(a[0]));
}

void key(Player& p, Arguments a) {
    const std::optional<ui::Key> pressed = ui::Key::named(a[0]);
    if (!pressed) {
        throw Error(texts::unknownKey(a[0]));
    }
    p.host().key(*pressed);
}

void pinch(Player& p, Arguments a) {
    std::vector<float> scales;
    for (const std::string& word : a) {
        scales.push_back(parseFloat(word));
    }
    p.driver.pinch(scales);
}

void wait(Player& p, Arguments a) {
    const float seconds = parseFloat(a[0]);
    // Put as a negated range so that NaN, which parseFloat lets through, is refused: every
    // comparison with it is false.
    if (!(seconds >= 0 && seconds <= p.stage.longestWait)) {
        std::ostringstream longest;
        longest << p.stage.longestWait;
        throw Error(texts::waitRange(longest.str()));
    }
    p.driver.wait(seconds);
}

void shot(Player& p, Arguments a) {
    render::Framebuffer fb;
    p.stage.renderer.draw(p.host().application(), p.stage.scale, fb);
    p.write(a[0], png::encodeRgba(fb.rgba, fb.width, fb.height));
}

void cells(Player& p, Arguments a) {
    p.writeDump(a[0], p.stage.program.cells);
}

void state(Player& p, Arguments a) {
    p.writeDump(a[0], p.stage.program.state);
}

void save(Player& p, Arguments a) {
    const int enlarged = a.size() > 1 ? parseInt(a[1]) : 1;
    if (enlarged < 1 || enlarged > 64) {
        throw Error(std::string(texts::kSaveScaleRange));
    }
    // Cleared so that a write that fails without setting errno is not reported with the error of
    // some earlier call.
    errno = 0;
    if (!p.stage.write(a[0], p.stage.program.document(enlarged))) {
        throw FileFailure(texts::cannotWrite(a[0], std::strerror(errno)));
    }
}

// timelapse FILE [SCALE]: a GIF for a name ending in .gif, else an APNG.
void timelapse(Player& p, Arguments a) {
    // Without a SCALE the timelapse is enlarged 8 times, whereas save keeps the artwork at its own
    // size.
    const int enlarged = a.size() > 1 ? parseInt(a[1]) : 8;
    if (enlarged < 1 || enlarged > 64) {
        throw Error(std::string(texts::kSaveScaleRange));
    }
    if (!p.stage.program.timelapse) {
        throw Error(texts::usage("timelapse FILE [SCALE]"));
    }
    std::string error;
    const std::vector<std::uint8_t> bytes = p.stage.program.timelapse(enlarged, a[0], error);
    // The error text decides, not the bytes, and it is tested before the write, so a timelapse
    // that cannot be made leaves an existing file as it was.
    if (!error.empty()) {
        throw FileFailure(texts::cannotWrite(a[0], error));
    }
    errno = 0;
    if (!p.stage.write(a[0], bytes)) {
        throw FileFailure(texts::cannotWrite(a[0], std::strerror(errno)));
    }
}

void open(Player& p, Arguments a) {
    std::string error;
    const std::optional<std::vector<std::uint8_t>> bytes = p.stage.read(a[0], error);
    if (!bytes) {
        throw FileFailure(texts::cannotOpen(a[0], error));
    }
    std::string message;
    const bool opened = p.stage.program.open(*bytes, a[0], message);
    if (!opened) {
        throw FileFailure(message);
    }
    // A message after a successful open is a notice: it is printed without script name and line
    // number and leaves the run's status alone.
    if (!message.empty()) {
        p.errors << texts::line(message);
    }
}

void library(Player& p, Arguments a) {
    if (!p.stage.program.useLibrary) {
        throw Error(std::string(texts::kNoLibraryHere));
    }
    // A folder that cannot serve as the library is a FileFailure, so the script goes on; a failing
    // `new` or `gallery` is an Error and ends it.
    const std::string error = p.stage.program.useLibrary(a[0]);
    if (!error.empty()) {
        throw FileFailure(error);
    }
}

// `new` and `gallery` need the library a `library` line chose.
void libraryCommand(const std::function<std::string()>& command) {
    if (!command) {
        throw Error(std::string(texts::kNoLibraryHere));
    }
    const std::string error = command();
    if (!error.empty()) {
        throw Error(error);
    }
}

void newArtwork(Player& p, Arguments) {
    libraryCommand(p.stage.program.newArtwork);
}

void gallery(Player& p, Arguments) {
    libraryCommand(p.stage.program.showGallery);
}

// perform compares this as a plain number, so a pinch takes up to 1000 scales.
constexpr std::size_t kAny = 1000;

struct Command {
    std::string_view name;
    std::size_t fewest;  // arguments
    std::size_t most;    // or kAny
    std::string_view usage;
    void (*perform)(Player&, Arguments);
};

// A new command needs a handler and a row here. The fewest count must cover every argument the
// handler reads without looking at a.size(); save and timelapse, with 1 to 2, test the size before
// reading a[1].
const Command kCommands[] = {
    {"down", 3, 3, "down ID X Y", down},
    {"move", 3, 3, "move ID X Y", move},
    {"up", 1, 1, "up ID", up},
    {"cancel", 1, 1, "cancel ID", cancel},
    {"tap", 2, 2, "tap X Y", tap},
    {"pinch", 1, kAny, "pinch S1 S2 ...", pinch},
    {"wait", 1, 1, "wait SECONDS", wait},
    {"item", 1, 1, "item N", item},
    {"button", 1, 1, "button NAME", button},
    {"alert", 1, 1, "alert N", alert},
    {"key", 1, 1, "key NAME", key},
    {"shot", 1, 1, "shot FILE", shot},
    {"cells", 1, 1, "cells FILE", cells},
    {"state", 1, 1, "state FILE", state},
    {"save", 1, 2, "save FILE [SCALE]", save},
    {"open", 1, 1, "open FILE", open},
    {"timelapse", 1, 2, "timelapse FILE [SCALE]", timelapse},
    {"library", 1, 1, "library DIR", library},
    {"new", 0, 0, "new", newArtwork},
    {"gallery", 0, 0, "gallery", gallery},
};

// Needs at least one word, which playLines ensures by skipping empty lines. "save a.png 4" leaves
// two arguments, within save's 1 to 2. They are a view into words and end with it.
void perform(Player& player, const std::vector<std::string>& words) {
    const Arguments arguments = Arguments(words).subspan(1);
    for (const Command& command : kCommands) {
        if (command.name != words[0]) {
            continue;
        }
        if (arguments.size() < command.fewest || arguments.size() > command.most) {
            throw Error(texts::usage(command.usage));
        }
        command.perform(player, arguments);
        return;
    }
    throw Error(texts::unknownCommand(words[0]));
}

// A '#' starts a comment even inside a word, and words split at white space, so a file name can
// hold neither. "tap 10 20 # ok" gives three words, a line with only a comment none. The carriage
// return of a Windows line end counts as white space and drops out.
std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream stream(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

}  // namespace

bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a disk that fills up only now still counts as a
    // failure. A failed open also leaves the stream failed, so the one test below covers every
    // step.
    file.close();
    return !file.fail();
}

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::string& error) {
    std::error_code failure;
    // Asked before opening, since opening a named pipe could block the run. Symbolic links are
    // followed, so a link to a regular file is accepted.
    const auto status = std::filesystem::status(path, failure);
    if (failure) {
        error = failure.message();
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = texts::kNotAFile;
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, failure);
    // A file of exactly 64u << 20 bytes (67'108'864) still passes. The test also bounds the
    // allocation below.
    if (failure || size > kLargestDocument) {
        error = texts::kLargerThanAnyDocument;
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // A file that has shrunk since its size was taken yields too few bytes, which fails the
    // stream; it is refused rather than returned with zeros at its end.
    if (!file) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    return bytes;
}

namespace {

int playLines(std::istream& script, const std::string& name, const Stage& stage,
              std::ostream& errors) {
    Player player{Driver(stage.host, stage.clock, kTapFinger), stage, errors};
    bool fileFailed = false;
    int number = 0;
    for (std::string line; std::getline(script, line);) {
        // Counted before blank and comment lines are skipped, so messages give the line number an
        // editor shows.
        ++number;
        const std::vector<std::string> words = splitWords(line);
        if (words.empty()) {
            continue;
        }
        try {
            perform(player, words);
        } catch (const Error& error) {
            errors << name << ":" << number << ": " << error.what() << '\n';
            return 2;
        } catch (const FileFailure& failure) {
            errors << name << ":" << number << ": " << failure.what() << '\n';
            fileFailed = true;
        }
        if (stage.host.isQuitRequested()) {
            break;  // a key asked the program to end, as closing the window would
        }
    }
    // A read error ends the lines as the end of the file does; only the stream tells them apart.
    if (script.bad()) {
        errors << name << ":" << number + 1 << ": " << texts::kCannotReadScriptHere << '\n';
        return 2;
    }
    return fileFailed ? 1 : 0;
}

}  // namespace

int run(std::istream& script, const std::string& name, const Stage& stage, std::ostream& errors) {
    // The shots' pixels per point are the screen's, as far as the program can tell.
    stage.host.application().setScreenScale(static_cast<float>(stage.scale));
    const int status = playLines(script, name, stage, errors);
    // However the run ends, what the program keeps (a library's artworks) is written, as when a
    // window closes.
    stage.host.flush();
    return status;
}

int run(const std::string& scriptPath, const Stage& stage) {
    // A folder opens as a stream that reads nothing, which would pass for an empty script.
    std::error_code ignored;
    // A path that cannot be examined, such as a missing one, counts as no folder here and is
    // reported by the failed open below.
    if (std::filesystem::is_directory(scriptPath, ignored)) {
        std::cerr << texts::line(texts::scriptIsFolder(scriptPath));
        return 2;
    }
    std::ifstream script(scriptPath);
    if (!script) {
        std::cerr << texts::line(texts::cannotReadScript(scriptPath));
        return 2;
    }
    return run(script, scriptPath, stage, std::cerr);
}

}  // namespace replay

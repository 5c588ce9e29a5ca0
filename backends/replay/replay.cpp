#include "backends/replay/replay.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>
#include <vector>

#include "backends/replay/driver.h"
#include "platform/host.h"
#include "render/painter.h"
#include "render/png.h"

namespace replay {

namespace {

// Taps use a finger above every id a script may name (see parseInt), so a tap never takes over
// a finger the script holds down.
constexpr int kTapFinger = 2'000'000;

float parseFloat(const std::string& word) {
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(word.c_str(), &end);
    if (word.empty() || end != word.c_str() + word.size()) {
        throw Error("not a number: '" + word + "'");
    }
    return value;  // NaN, infinities and huge values are kept: they are valid input to test with
}

int parseInt(const std::string& word) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || end != word.c_str() + word.size() || errno == ERANGE ||
        value < -1'000'000 || value > 1'000'000) {
        throw Error("not a whole number in -1000000...1000000: '" + word + "'");
    }
    return static_cast<int>(value);
}

// A file the script names that cannot be saved or opened: the run goes on and ends with status 1.
struct FileFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The largest file `open` reads: more than any document, even one enlarged 64 times, takes.
constexpr std::uintmax_t kLargestDocument = 64u << 20;

std::ofstream openOutput(const std::string& path) {
    std::ofstream file(path);
    if (!file) {
        throw Error("cannot write " + path);
    }
    return file;
}

// What a script line acts on: the driver, and what the shots, dumps and documents need.
struct Player {
    Driver driver;
    const render::Painter& painter;
    int scale;
    const Program& program;

    ui::Host& host() { return driver.host(); }
};

using Arguments = std::span<const std::string>;

ui::Point point(const std::string& x, const std::string& y) {
    return {parseFloat(x), parseFloat(y)};
}

// One handler per command, given the words after the command's name.
void down(Player& p, Arguments a) {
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
void alert(Player& p, Arguments a) {
    p.driver.tapAlertButton(parseInt(a[0]));
}

void key(Player& p, Arguments a) {
    const std::optional<ui::Key> pressed = ui::Key::named(a[0]);
    if (!pressed) {
        throw Error("unknown key '" + a[0] +
                    "': keys are a...z, 0...9, +, -, escape, return, left, right, up, down, "
                    "each may follow ctrl+");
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
    if (!(seconds >= 0 && seconds <= 3600)) {
        throw Error("wait takes 0 to 3600 seconds");
    }
    p.driver.wait(seconds);
}

void shot(Player& p, Arguments a) {
    render::Framebuffer fb;
    p.painter.paint(p.host().application(), p.scale, fb);
    if (!render::writePng(a[0], fb)) {
        throw Error("cannot write " + a[0]);
    }
}

void cells(Player& p, Arguments a) {
    std::ofstream file = openOutput(a[0]);
    p.program.cells(file);
}

void state(Player& p, Arguments a) {
    std::ofstream file = openOutput(a[0]);
    p.program.state(file);
}

void save(Player& p, Arguments a) {
    const int enlarged = a.size() > 1 ? parseInt(a[1]) : 1;
    if (enlarged < 1 || enlarged > 64) {
        throw Error("save enlarges 1 to 64 times");
    }
    const std::vector<std::uint8_t> png = p.program.document(enlarged);
    std::ofstream file(a[0], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    file.close();
    if (!file) {
        throw FileFailure("cannot write " + a[0] + ": " + std::strerror(errno));
    }
}

// The bytes of a file the script names, refusing what no document can be.
std::vector<std::uint8_t> readDocumentFile(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) {
        throw FileFailure("cannot open " + path + ": " + error.message());
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw FileFailure("cannot open " + path + ": not a file");
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kLargestDocument) {
        throw FileFailure("cannot open " + path + ": larger than any document");
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (!file) {
        throw FileFailure("cannot open " + path + ": " + std::strerror(errno));
    }
    return bytes;
}

void open(Player& p, Arguments a) {
    const std::vector<std::uint8_t> bytes = readDocumentFile(a[0]);
    std::string message;
    const bool opened = p.program.open(bytes, a[0], message);
    if (!opened) {
        throw FileFailure(message);
    }
    if (!message.empty()) {
        std::cerr << "vorlane: " << message << '\n';
    }
}

constexpr std::size_t kAny = 1000;

struct Command {
    std::string_view name;
    std::size_t fewest;  // arguments
    std::size_t most;    // or kAny
    std::string_view usage;
    void (*perform)(Player&, Arguments);
};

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
};

void perform(Player& player, const std::vector<std::string>& words) {
    const Arguments arguments = Arguments(words).subspan(1);
    for (const Command& command : kCommands) {
        if (command.name != words[0]) {
            continue;
        }
        if (arguments.size() < command.fewest || arguments.size() > command.most) {
            throw Error("usage: " + std::string(command.usage));
        }
        command.perform(player, arguments);
        return;
    }
    throw Error("unknown command '" + words[0] + "'");
}

std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream stream(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

}  // namespace

int run(const std::string& scriptPath, int scale, ui::ManualClock& clock, ui::Host& host,
        const render::Painter& painter, const Program& program) {
    std::ifstream script(scriptPath);
    if (!script) {
        std::cerr << "vorlane: cannot read the script " << scriptPath << '\n';
        return 2;
    }
    Player player{Driver(host, clock, kTapFinger), painter, scale, program};
    bool fileFailed = false;
    int number = 0;
    for (std::string line; std::getline(script, line);) {
        ++number;
        const std::vector<std::string> words = splitWords(line);
        if (words.empty()) {
            continue;
        }
        try {
            perform(player, words);
        } catch (const Error& error) {
            std::cerr << scriptPath << ":" << number << ": " << error.what() << '\n';
            return 2;
        } catch (const FileFailure& failure) {
            std::cerr << scriptPath << ":" << number << ": " << failure.what() << '\n';
            fileFailed = true;
        }
        if (host.isQuitRequested()) {
            break;  // a key asked the program to end, as closing the window would
        }
    }
    return fileFailed ? 1 : 0;
}

}  // namespace replay

#include "backends/replay/replay.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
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

std::ofstream openOutput(const std::string& path) {
    std::ofstream file(path);
    if (!file) {
        throw Error("cannot write " + path);
    }
    return file;
}

// What a script line acts on: the driver, and what the shots and dumps need.
struct Player {
    Driver driver;
    const render::Painter& painter;
    int scale;
    const Dumps& dumps;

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
    p.dumps.cells(file);
}

void state(Player& p, Arguments a) {
    std::ofstream file = openOutput(a[0]);
    p.dumps.state(file);
}

constexpr std::size_t kOneOrMore = 0;

struct Command {
    std::string_view name;
    std::size_t arguments;  // or kOneOrMore
    std::string_view usage;
    void (*perform)(Player&, Arguments);
};

const Command kCommands[] = {
    {"down", 3, "down ID X Y", down},
    {"move", 3, "move ID X Y", move},
    {"up", 1, "up ID", up},
    {"cancel", 1, "cancel ID", cancel},
    {"tap", 2, "tap X Y", tap},
    {"pinch", kOneOrMore, "pinch S1 S2 ...", pinch},
    {"wait", 1, "wait SECONDS", wait},
    {"item", 1, "item N", item},
    {"button", 1, "button NAME", button},
    {"alert", 1, "alert N", alert},
    {"shot", 1, "shot FILE", shot},
    {"cells", 1, "cells FILE", cells},
    {"state", 1, "state FILE", state},
};

void perform(Player& player, const std::vector<std::string>& words) {
    const Arguments arguments = Arguments(words).subspan(1);
    for (const Command& command : kCommands) {
        if (command.name != words[0]) {
            continue;
        }
        const bool fits = command.arguments == kOneOrMore ? !arguments.empty()
                                                          : arguments.size() == command.arguments;
        if (!fits) {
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
        const render::Painter& painter, const Dumps& dumps) {
    std::ifstream script(scriptPath);
    if (!script) {
        std::cerr << "vorlane: cannot read the script " << scriptPath << '\n';
        return 2;
    }
    Player player{Driver(host, clock, kTapFinger), painter, scale, dumps};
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
        }
    }
    return 0;
}

}  // namespace replay

#include "backends/replay/replay.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "controller/vorlaneViewController.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "render/painter.h"
#include "render/png.h"

namespace replay {

namespace {

// A bad line: the message is reported with the script's name and the line number.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Finger ids for taps: above every id a script may name (see parseInt), so a tap never takes
// over a finger the script holds down.
constexpr int kFirstTapFinger = 2'000'000;
// The fingers of a pinch: above every id a script may name, below the taps'.
constexpr std::array kPinchFingers{1'500'001, 1'500'002};
constexpr float kPinchDistance = 100;
// A wait moves time in steps no longer than a frame, so transitions pass through their frames.
constexpr double kFrame = 1.0 / 60.0;

float parseFloat(const std::string& word) {
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(word.c_str(), &end);
    if (word.empty() || end != word.c_str() + word.size()) {
        throw ScriptError("not a number: '" + word + "'");
    }
    return value;  // NaN, infinities and huge values are kept: they are valid input to test with
}

int parseInt(const std::string& word) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || end != word.c_str() + word.size() || errno == ERANGE ||
        value < -1'000'000 || value > 1'000'000) {
        throw ScriptError("not a whole number in -1000000...1000000: '" + word + "'");
    }
    return static_cast<int>(value);
}

void expectArguments(const std::vector<std::string>& words, std::size_t count, const char* usage) {
    if (words.size() != count + 1) {
        throw ScriptError(std::string("usage: ") + usage);
    }
}

std::string formatFloat(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

std::string formatColor(const ui::Color& color) {
    const auto c = color.components();
    std::string text = color.kind() == ui::Color::Kind::grey ? "grey" : "rgb";
    for (float component : c) {
        text += " " + formatFloat(component);
    }
    return text;
}

std::ofstream openOutput(const std::string& path) {
    std::ofstream file(path);
    if (!file) {
        throw ScriptError("cannot write " + path);
    }
    return file;
}

template <class T>
T* findView(ui::View& view, const std::string& identifier) {
    if (auto* found = dynamic_cast<T*>(&view);
        found != nullptr && (identifier.empty() || view.identifier() == identifier)) {
        return found;
    }
    for (const auto& child : view.subviews()) {
        if (T* found = findView<T>(*child, identifier)) {
            return found;
        }
    }
    return nullptr;
}

class Player {
public:
    Player(int scale, ui::ManualClock& clock, ui::Application& application,
           vorlaneViewController& controller, const render::Painter& painter)
        : m_scale(scale),
          m_clock(clock),
          m_application(application),
          m_controller(controller),
          m_painter(painter) {}

    void perform(const std::vector<std::string>& words);

private:
    void tap(ui::Point screen);
    void wait(double seconds);
    void shot(const std::string& path);
    void cells(const std::string& path);
    void state(const std::string& path);
    void item(int position);
    void button(const std::string& name);
    void alert(int index);
    void pinch(const std::vector<std::string>& words);

    int m_scale;
    ui::ManualClock& m_clock;
    ui::Application& m_application;
    vorlaneViewController& m_controller;
    const render::Painter& m_painter;
    int m_nextTapFinger = kFirstTapFinger;
};

void Player::perform(const std::vector<std::string>& words) {
    const std::string& command = words[0];
    if (command == "down") {
        expectArguments(words, 3, "down ID X Y");
        m_application.touchDown(parseInt(words[1]), {parseFloat(words[2]), parseFloat(words[3])});
    } else if (command == "move") {
        expectArguments(words, 3, "move ID X Y");
        m_application.touchMove(parseInt(words[1]), {parseFloat(words[2]), parseFloat(words[3])});
    } else if (command == "up") {
        expectArguments(words, 1, "up ID");
        m_application.touchUp(parseInt(words[1]));
    } else if (command == "cancel") {
        expectArguments(words, 1, "cancel ID");
        m_application.touchCancel(parseInt(words[1]));
    } else if (command == "tap") {
        expectArguments(words, 2, "tap X Y");
        tap({parseFloat(words[1]), parseFloat(words[2])});
    } else if (command == "pinch") {
        pinch(words);
    } else if (command == "wait") {
        expectArguments(words, 1, "wait SECONDS");
        const float seconds = parseFloat(words[1]);
        if (!(seconds >= 0 && seconds <= 3600)) {
            throw ScriptError("wait takes 0 to 3600 seconds");
        }
        wait(seconds);
    } else if (command == "item") {
        expectArguments(words, 1, "item N");
        item(parseInt(words[1]));
    } else if (command == "button") {
        expectArguments(words, 1, "button NAME");
        button(words[1]);
    } else if (command == "alert") {
        expectArguments(words, 1, "alert N");
        alert(parseInt(words[1]));
    } else if (command == "shot") {
        expectArguments(words, 1, "shot FILE");
        shot(words[1]);
    } else if (command == "cells") {
        expectArguments(words, 1, "cells FILE");
        cells(words[1]);
    } else if (command == "state") {
        expectArguments(words, 1, "state FILE");
        state(words[1]);
    } else {
        throw ScriptError("unknown command '" + command + "'");
    }
}

void Player::tap(ui::Point screen) {
    const int finger = m_nextTapFinger++;
    m_application.touchDown(finger, screen);
    m_application.touchUp(finger);
}

void Player::wait(double seconds) {
    double left = seconds;
    while (left > 0) {
        const double step = std::min(left, kFrame);
        m_clock.advance(step);
        m_application.advance();
        left -= step;
    }
    m_application.advance();
}

void Player::pinch(const std::vector<std::string>& words) {
    if (words.size() < 2) {
        throw ScriptError("usage: pinch S1 S2 ...");
    }
    std::vector<float> scales;
    for (std::size_t i = 1; i < words.size(); ++i) {
        scales.push_back(parseFloat(words[i]));
    }
    // Two real fingers on a horizontal line through the screen centre, their distance
    // 100 points times the scale; they land and move together, one event each step.
    const auto fingersAt = [](float scale) {
        const float half = kPinchDistance / 2 * scale;
        return std::array{ui::Application::TouchPoint{kPinchFingers[0], {160 - half, 240}},
                          ui::Application::TouchPoint{kPinchFingers[1], {160 + half, 240}}};
    };
    m_application.touchesDown(fingersAt(scales.front()));
    for (std::size_t i = 1; i < scales.size(); ++i) {
        m_application.touchesMove(fingersAt(scales[i]));
    }
    m_application.touchesUp(kPinchFingers);
}

void Player::item(int position) {
    ui::Window* window = m_application.keyWindow();
    ui::Toolbar* toolbar = window == nullptr || window->subviews().empty()
                               ? nullptr
                               : findView<ui::Toolbar>(*window->subviews().front(), "");
    if (toolbar == nullptr) {
        throw ScriptError("there is no toolbar");
    }
    const int count = static_cast<int>(toolbar->items().size());
    if (position < 1 || position > count || toolbar->items()[position - 1]->isFlexibleSpace()) {
        throw ScriptError("there is no toolbar item " + std::to_string(position));
    }
    tap(toolbar->convertToWindow(toolbar->itemFrame(position - 1).center()));
}

void Player::button(const std::string& name) {
    ui::Window* window = m_application.keyWindow();
    ui::Button* found = window == nullptr || window->subviews().empty()
                            ? nullptr
                            : findView<ui::Button>(*window->subviews().front(), name);
    if (found == nullptr) {
        throw ScriptError("there is no button '" + name + "'");
    }
    tap(found->convertToWindow(found->bounds().center()));
}

void Player::alert(int index) {
    const ui::AlertView* shown = m_application.visibleAlert();
    if (shown == nullptr) {
        throw ScriptError("no alert is shown");
    }
    if (index < 0 || index >= shown->numberOfButtons()) {
        throw ScriptError("the alert has no button " + std::to_string(index));
    }
    tap(shown->buttonFrame(index).center());
}

void Player::shot(const std::string& path) {
    render::Framebuffer fb;
    m_painter.paint(m_application, m_scale, fb);
    if (!render::writePng(path, fb)) {
        throw ScriptError("cannot write " + path);
    }
}

void Player::cells(const std::string& path) {
    std::ofstream file = openOutput(path);
    for (const ui::ImageView* cell : m_controller.pixel) {
        file << formatColor(cell->backgroundColor()) << '\n';
    }
}

void Player::state(const std::string& path) {
    std::ofstream file = openOutput(path);
    const ui::View& canvas = *m_controller.canvas;
    file << "paintMode " << m_controller.paintMode << '\n'
         << "lastPaintMode " << m_controller.lastPaintMode << '\n'
         << "currentColor " << formatColor(m_controller.currentColor) << '\n'
         << "canvasScale " << formatFloat(canvas.transform().sx) << '\n'
         << "canvasCenterX " << formatFloat(canvas.center().x) << '\n'
         << "canvasCenterY " << formatFloat(canvas.center().y) << '\n'
         << "pickerAlpha " << formatFloat(m_controller.colorPicker->alpha()) << '\n';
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

int run(const std::string& scriptPath, int scale, ui::ManualClock& clock,
        ui::Application& application, vorlaneViewController& controller,
        const render::Painter& painter) {
    std::ifstream script(scriptPath);
    if (!script) {
        std::cerr << "vorlane: cannot read the script " << scriptPath << '\n';
        return 2;
    }
    Player player(scale, clock, application, controller, painter);
    int number = 0;
    for (std::string line; std::getline(script, line);) {
        ++number;
        const std::vector<std::string> words = splitWords(line);
        if (words.empty()) {
            continue;
        }
        try {
            player.perform(words);
        } catch (const ScriptError& error) {
            std::cerr << scriptPath << ":" << number << ": " << error.what() << '\n';
            return 2;
        }
    }
    return 0;
}

}  // namespace replay

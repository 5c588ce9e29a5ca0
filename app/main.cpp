/*
 * Starts the program on one of three front ends: a web page, a desktop window or a headless script
 * run. The build decides between web and native, and natively a non-empty script path selects the
 * replay. Each path builds the same chain, in which every link refers to the one before: a clock,
 * an application on that clock, the launch that yields the delegate, then a host for the backend
 * to drive. Exit code 2 means a bad command line, and 1 a failed start or an escaped exception.
 */
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <ostream>
#include <string>

#include "app/inspection.h"
#include "app/vorlaneAppDelegate.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "render/painter.h"
#include "render/text.h"

#ifdef __EMSCRIPTEN__
#include "backends/web/web.h"
#else
#include <unistd.h>

#include "backends/desktop/desktop.h"
#include "backends/replay/replay.h"
#endif

namespace {

struct Options {
    std::string replayScript;
    int scale = 0;  // 0: the backend's default
};

#ifdef __EMSCRIPTEN__
const char* const kResourceDirectory = "/resources";
const char* const kRegularFont = "/fonts/DejaVuSans.ttf";
const char* const kBoldFont = "/fonts/DejaVuSans-Bold.ttf";
#else
const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The pictures live in resources/ beside the executable.
std::string resourceDirectory() {
    char path[4096];
    // readlink adds no terminating zero, so the string below is built from the returned length. If
    // the link can't be read, the fallback is relative to the working directory.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return "resources";
    }
    std::string executable(path, static_cast<std::size_t>(length));
    // For example, /opt/vorlane/vorlane gives /opt/vorlane/resources.
    return executable.substr(0, executable.rfind('/')) + "/resources";
}
#endif

void printUsage() {
    std::fprintf(stderr,
                 "usage: vorlane [--scale N]             open the program in a window\n"
                 "       vorlane --replay SCRIPT [--scale N]  run a script with no window\n");
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option given last, without its value, fails the i + 1 test and ends in the usage
        // text. When an option is repeated, the last one wins.
        if (argument == "--replay" && i + 1 < argc) {
            options.replayScript = argv[++i];
        } else if (argument == "--scale" && i + 1 < argc) {
            char* end = nullptr;
            const long scale = std::strtol(argv[++i], &end, 10);
            // The whole argument must be a number: "4" passes, "4x" stops at the x, and an empty
            // argument parses as 0 and falls below the range.
            if (*end != '\0' || scale < 1 || scale > 8) {
                std::fprintf(stderr, "vorlane: --scale takes a whole number from 1 to 8\n");
                return false;
            }
            options.scale = static_cast<int>(scale);
        } else {
            printUsage();
            return false;
        }
    }
    return true;
}

#ifndef __EMSCRIPTEN__
// The desktop window or, with --replay, the headless replay driver.
int runNative(const Options& options) {
    std::string error;
    const std::unique_ptr<render::TextRenderer> text =
        render::TextRenderer::load(kRegularFont, kBoldFont, error);
    if (!text) {
        std::fprintf(stderr, "vorlane: %s\n", error.c_str());
        return 1;
    }
    // The painter gets a plain pointer, so text is declared first and is destroyed after it.
    const render::Painter painter(text.get());
    if (!options.replayScript.empty()) {
        // The replay driver receives this same clock along with the host, so the script run can
        // set the time the application sees.
        ui::ManualClock clock;
        ui::Application application(clock, resourceDirectory());
        const Launch launch = launchApplication(application);
        if (!launch.delegate) {
            std::fprintf(stderr, "vorlane: %s\n", launch.error.c_str());
            return 1;
        }
        const vorlaneViewController& controller = *launch.delegate->viewController;
        // Both callbacks hold references into the launched delegate, so launch has to stay in
        // scope until the replay returns.
        const replay::Dumps dumps{
            [&](std::ostream& out) { writeCells(controller, out); },
            [&](std::ostream& out) { writeState(controller, out); },
        };
        ui::Host host(application);
        return replay::run(options.replayScript, options.scale > 0 ? options.scale : 1, clock, host,
                           painter, dumps);
    }
    ui::SteadyClock clock;
    ui::Application application(clock, resourceDirectory());
    const Launch launch = launchApplication(application);
    if (!launch.delegate) {
        std::fprintf(stderr, "vorlane: %s\n", launch.error.c_str());
        return 1;
    }
    ui::Host host(application);
    // Without --scale the window opens at 2, while a replay runs at 1.
    return desktop::run(host, painter, options.scale > 0 ? options.scale : 2);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        return 2;
    }
#ifdef __EMSCRIPTEN__
    // The page calls the program back after main has returned, so all it needs lives on the
    // heap for as long as the page does.
    auto* clock = new ui::SteadyClock;
    auto* application = new ui::Application(*clock, kResourceDirectory);
    const auto* launch = new Launch(launchApplication(*application));
    if (!launch->delegate) {
        std::fprintf(stderr, "vorlane: %s\n", launch->error.c_str());
        return 1;
    }
    auto* host = new ui::Host(*application);
    web::run(*host, kRegularFont, kBoldFont);
    return 0;
#else
    try {
        return runNative(options);
    } catch (const std::exception& failure) {
        // Nothing is expected to throw this far; if anything does, say what instead of aborting.
        std::fprintf(stderr, "vorlane: %s\n", failure.what());
        return 1;
    }
#endif
}

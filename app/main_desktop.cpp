#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/document_keeper.h"
#include "app/keys.h"
#include "app/program.h"
#include "app/replay_program.h"
#include "backends/desktop/desktop.h"
#include "backends/desktop/storage.h"
#include "backends/replay/replay.h"
#include "document/document.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "render/renderer.h"
#include "render/text.h"
#include "texts/texts.h"

// The program on a computer: a window, an export without one, or the headless replay driver.

namespace {

struct Options {
    std::string replayScript;
    std::string document;  // empty: the one in the state folder
    std::string exportPath;
    int exportScale = 0;  // 0: not given
    int scale = 0;        // 0: the backend's default
};

const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The pictures live in resources/ beside the executable.
std::string resourceDirectory() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return "resources";
    }
    std::string executable(path, static_cast<std::size_t>(length));
    return executable.substr(0, executable.rfind('/')) + "/resources";
}

void printUsage() {
    std::fwrite(texts::kUsage.data(), 1, texts::kUsage.size(), stderr);
}

void report(std::string_view message) {
    std::fputs(texts::line(message).c_str(), stderr);
}

// A whole number from `lowest` to `highest`, or 0.
int parseWhole(const char* text, int lowest, int highest) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value >= lowest && value <= highest ? static_cast<int>(value) : 0;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--replay" && i + 1 < argc) {
            options.replayScript = argv[++i];
        } else if (argument == "--scale" && i + 1 < argc) {
            options.scale = parseWhole(argv[++i], 1, 8);
            if (options.scale == 0) {
                report(texts::kScaleRange);
                return false;
            }
        } else if (argument == "--export" && i + 1 < argc) {
            options.exportPath = argv[++i];
        } else if (argument == "--export-scale" && i + 1 < argc) {
            options.exportScale = parseWhole(argv[++i], 1, document::kMaxScale);
            if (options.exportScale == 0) {
                report(texts::kExportScaleRange);
                return false;
            }
        } else if (!argument.empty() && argument[0] != '-' && options.document.empty()) {
            options.document = argument;
        } else {
            printUsage();
            return false;
        }
    }
    // The replay works only with the files its script names; an export scale needs an export.
    if ((!options.replayScript.empty() &&
         (!options.document.empty() || !options.exportPath.empty())) ||
        (options.exportScale != 0 && options.exportPath.empty())) {
        printUsage();
        return false;
    }
    return true;
}

// Ctrl+E's copy and --export without --export-scale: 320 x 480 pixels.
constexpr int kCopyScale = 8;

// The document the desktop works on: the file named, else the one in the state folder. Empty
// when there is none (reported).
std::string documentPath(const Options& options) {
    if (!options.document.empty()) {
        return options.document;
    }
    std::string error;
    std::string path = desktop::stateDocumentPath(error);
    if (path.empty()) {
        report(texts::noPlaceForArtwork(error));
    }
    return path;
}

// --export: the document enlarged, written without opening a window.
int exportDocument(const Options& options) {
    const std::string path = documentPath(options);
    if (path.empty()) {
        return 1;
    }
    const desktop::ReadResult stored = desktop::readDocumentFile(path);
    if (!stored.error.empty() || !stored.bytes) {
        report(texts::cannotOpen(path, stored.error.empty() ? texts::kNoSuchFile : stored.error));
        return 1;
    }
    const document::Result opened = document::decode(*stored.bytes);
    if (!opened.ok()) {
        report(texts::cannotOpen(path, opened.error));
        return 1;
    }
    if (!opened.note.empty()) {
        report(texts::openedAsPixels(path, opened.note));
    }
    const int scale = options.exportScale > 0 ? options.exportScale : kCopyScale;
    const std::string error = desktop::writeFileAtomically(
        options.exportPath, document::exportScaled(opened.cells, scale), false);
    if (!error.empty()) {
        report(texts::cannotWrite(options.exportPath, error));
        return 1;
    }
    return 0;
}

// The headless replay driver: no document of its own, only the files its script names.
int runReplay(const Options& options, const render::Renderer& renderer) {
    ui::ManualClock clock;
    ui::Application application(clock, resourceDirectory());
    const Launch launch = launchApplication(application);
    if (!launch.program) {
        report(launch.error);
        return 1;
    }
    ui::Host host(application);
    const replay::Program program = replayProgram(*launch.program, host);
    replay::Stage stage{clock, host, renderer, program};
    stage.scale = options.scale > 0 ? options.scale : 1;
    return replay::run(options.replayScript, stage);
}

// The desktop window, its artwork kept in a file.
int runDesktop(const Options& options, const render::Renderer& renderer) {
    // 1. The document: the file named, else the one in the state folder.
    // 2. The window, which is on its way to the screen while the program launches.
    // 3. Launch, and show the document before the first frame. A file that cannot be read, or
    //    that is named on the command line and cannot be opened, stops the program; one in the
    //    state folder that cannot be opened is set aside. What launching used for a while goes
    //    back to the system.
    // 4. Save after changes from the run loop, and once more when the window closes.
    const std::string path = documentPath(options);
    if (path.empty()) {
        return 1;
    }
    const bool named = !options.document.empty();
    const std::string title = texts::windowTitle(std::filesystem::path(path).filename().string());
    std::string error;
    const std::unique_ptr<desktop::Window> window =
        desktop::Window::open(options.scale, title, error);
    if (!window) {
        report(error);
        return 1;
    }
    ui::SteadyClock clock;
    ui::Application application(clock, resourceDirectory());
    const Launch launch = launchApplication(application);
    if (!launch.program) {
        report(launch.error);
        return 1;
    }
    desktop::removeLeftovers(path);
    desktop::DocumentWriter writer(path, !named);
    DocumentStore store{
        path,
        [&] {
            desktop::ReadResult stored = desktop::readDocumentFile(path);
            return DocumentStore::Stored{std::move(stored.bytes), std::move(stored.error)};
        },
        [&](std::vector<std::uint8_t> bytes) { writer.write(std::move(bytes)); },
        [&] { return writer.outcome(); },
        [&] { writer.finish(); },
        [&](std::span<const std::uint8_t> png, std::string& error) {
            const std::string copy = desktop::copyPathFor(path, named, kCopyScale);
            error = desktop::writeFileAtomically(copy, png, false);
            return error.empty() ? copy : std::string();
        },
    };
    DocumentKeeper keeper(*launch.program->artwork, std::move(store),
                          [](const Notice& notice) { report(notice.line); });
    const DocumentKeeper::Restored restored = keeper.restore();
    if (restored == DocumentKeeper::Restored::unreadable ||
        (restored == DocumentKeeper::Restored::unopenable && named)) {
        return 1;
    }
    if (restored == DocumentKeeper::Restored::unopenable) {
        const std::string aside = desktop::setAside(path);
        if (aside.empty()) {
            report(texts::cannotSetAside(std::strerror(errno)));
            return 1;
        }
        report(texts::keptAside(aside));
    }
    ui::Host host(application);
    host.setChore([&keeper](double now, bool ending) { return keeper.tick(now, ending); });
    const auto quit = [&host] { host.requestQuit(); };
    connectInput(host, *launch.program->screen,
                 {quit, quit,
                  [&keeper] {
                      if (keeper.saveNow()) {
                          report(texts::savedIn(keeper.name()));
                      }
                  },
                  [&keeper] { keeper.exportCopy(); }});
    window->run(host, renderer);
    return keeper.isSaved() ? 0 : 1;
}

// The desktop window, --export or, with --replay, the headless replay driver.
int runNative(const Options& options) {
    if (!options.exportPath.empty()) {
        return exportDocument(options);
    }
    // The fonts are read when the alert first shows; a missing one is still reported at start.
    render::FontFiles fonts(kRegularFont, kBoldFont);
    if (std::string error; !fonts.exist(error)) {
        report(error);
        return 1;
    }
    const render::Renderer renderer(fonts);
    return options.replayScript.empty() ? runDesktop(options, renderer)
                                        : runReplay(options, renderer);
}
}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        return 2;
    }
    try {
        return runNative(options);
    } catch (const std::exception& failure) {
        // Nothing is expected to throw this far; if anything does, say what instead of aborting.
        report(failure.what());
        return 1;
    }
}

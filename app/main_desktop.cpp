#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/document_keeper.h"
#include "app/keys.h"
#include "app/program.h"
#include "app/quit_question.h"
#include "app/replay_program.h"
#include "backends/desktop/desktop.h"
#include "backends/desktop/files.h"
#include "backends/desktop/library_folder.h"
#include "backends/desktop/library_migration.h"
#include "backends/desktop/named_document.h"
#include "backends/desktop/storage.h"
#include "backends/replay/replay.h"
#include "document/document.h"
#include "document/history.h"
#include "document/timelapse_export.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "render/renderer.h"
#include "render/text.h"
#include "texts/texts.h"

// The program on a computer: a window, an export without one, or the headless replay driver.

namespace {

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

void report(std::string_view message) {
    std::fputs(texts::line(message).c_str(), stderr);
}

// Ctrl+E's copy and --export without --export-scale: 320 x 480 pixels.
constexpr int kCopyScale = 8;

// The document --export reads: the file named, else the library's artwork last worked on (or its
// most recently changed one), else the document of earlier versions in the state folder. Empty
// when there is none (reported).
std::string documentPath(const Options& options) {
    if (!options.document.empty()) {
        return options.document;
    }
    desktop::LibraryFolder folder;
    std::string id = folder.lastOpened();
    if (id.empty()) {
        library::Listing listing = folder.list();
        const auto latest = std::max_element(
            listing.entries.begin(), listing.entries.end(),
            [](const library::Entry& a, const library::Entry& b) { return a.changed < b.changed; });
        if (latest != listing.entries.end()) {
            id = latest->id;
        }
    }
    if (!id.empty()) {
        return folder.documentPath(id);
    }
    std::string error;
    std::string path = desktop::stateDocumentPath(error);
    if (path.empty()) {
        report(texts::noPlaceForArtwork(error));
    }
    return path;
}

// --export and --timelapse: the document, enlarged or as its timelapse, written without opening
// a window.
int exportDocument(const Options& options) {
    const std::string path = documentPath(options);
    if (path.empty()) {
        return 1;
    }
    const desktop::ReadResult stored = desktop::readDocumentFile(path);
    if (!stored.error.empty() || !stored.bytes) {
        report(texts::cannotOpen(path,
                                 stored.error.empty() ? desktop::whyMissing(path) : stored.error));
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
    const bool timelapse = !options.timelapsePath.empty();
    std::vector<std::uint8_t> bytes;
    if (timelapse) {
        document::HistoryRead read = document::readHistory(*stored.bytes);
        if (!read.problem.empty()) {
            report(texts::historyDropped(path, read.problem));
        }
        // A document without a history (or changed elsewhere) ends in its own picture.
        read.history.addDifference(read.history.empty() ? 0 : document::History::kLongestPauseMs,
                                   opened.cells);
        const document::AnimationFormat wanted = document::formatForName(options.timelapsePath);
        document::Animation animation = document::exportTimelapse(read.history, scale, wanted);
        if (animation.format != wanted) {
            report(texts::cannotWrite(options.timelapsePath, texts::kTimelapseNeedsApng));
            return 1;
        }
        bytes = std::move(animation.bytes);
    } else {
        bytes = document::exportScaled(opened.cells, scale);
    }
    const std::string& out = timelapse ? options.timelapsePath : options.exportPath;
    const std::string error = desktop::writeFileAtomically(out, bytes, false);
    if (!error.empty()) {
        report(texts::cannotWrite(out, error));
        return 1;
    }
    return 0;
}

// Ctrl+T's file: beside a file the user named, NAME-timelapse.gif; else in the pictures folder as
// Ctrl+E's copy, never over an earlier file.
std::string writeTimelapse(const Library& library, const std::string& namedPath,
                           std::span<const std::uint8_t> bytes, std::string_view ending,
                           std::string& error) {
    std::string path;
    if (!namedPath.empty()) {
        path = desktop::files::folderOf(namedPath) + "/" +
               std::filesystem::path(namedPath).stem().string();
    } else {
        const std::string folder = desktop::picturesFolder();
        if (folder.empty()) {
            error = texts::kNoPlaceForCopy;
            return {};
        }
        path = folder + "/vorlane-" + library.openId();
    }
    path += "-timelapse";
    path += ending;
    error = desktop::files::writeUnderFreeName(path, bytes).error;
    return error.empty() ? path : std::string();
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
    const replay::Program program = replayProgram(
        *launch.program, host,
        [](const std::string& folder, std::string&) -> std::unique_ptr<library::Store> {
            return std::make_unique<desktop::LibraryFolder>(folder);
        });
    replay::Stage stage{clock, host, renderer, program};
    stage.scale = options.scale > 0 ? options.scale : 1;
    return replay::run(options.replayScript, stage);
}

// A document the user named, written back only while it is the file that was read; a refused
// save moves the artwork into the library (see Library::moveIntoLibrary).
DocumentStore namedStore(desktop::NamedDocument& named, Library& library) {
    return {
        named.path(),
        [] { return DocumentStore::Stored{}; },
        [&named](std::vector<std::uint8_t> bytes) { named.write(std::move(bytes)); },
        [&named, &library]() -> std::optional<std::string> {
            const std::optional<desktop::NamedDocument::Saved> saved = named.outcome();
            if (!saved) {
                return std::nullopt;
            }
            using Refusal = desktop::NamedDocument::Refusal;
            if (saved->refusal != Refusal::none && saved->refusal != Refusal::failed) {
                library.moveIntoLibrary();
            }
            return saved->error;
        },
        [&named] { named.finish(); },
        [&named](std::span<const std::uint8_t> png, std::string& error) {
            const std::string copy = desktop::copyPathFor(named.path(), true, kCopyScale);
            error = desktop::writeFileAtomically(copy, png, false);
            return error.empty() ? copy : std::string();
        },
    };
}

// `vorlane FILE`: a document of this program opens as itself and is saved back to its file; any
// other picture becomes a new artwork in the library and the file is never written. A file that
// cannot be read or opened stops the program (false).
bool openNamed(desktop::NamedDocument& named, Library& library) {
    const desktop::ReadResult read = named.read();
    if (!read.error.empty()) {
        report(texts::cannotRead(named.path(), read.error));
        return false;
    }
    if (!read.bytes) {
        // A new file of that name, made at the first change.
        library.openOutside(std::vector<ui::Color>(document::kCellCount, ui::Color::clearColor()),
                            {}, namedStore(named, library));
        return true;
    }
    const document::Result opened = document::decode(*read.bytes);
    if (!opened.ok()) {
        report(texts::cannotOpen(named.path(), opened.error));
        return false;
    }
    if (opened.exact) {
        library.openOutside(opened.cells, *read.bytes, namedStore(named, library));
        return true;
    }
    return library.importPicture(*read.bytes, named.path());
}

// The desktop window, its artworks kept in the library (and a file the user named in that file).
int runDesktop(const Options& options, const render::Renderer& renderer) {
    // 1. The window, which is on its way to the screen while the program launches.
    // 2. The library: its folder cleaned of interrupted writes, the document of earlier versions
    //    moved into it, the artwork last worked on opened; or the file named on the command line.
    // 3. Keys: Ctrl+S saves now, Ctrl+E writes an enlarged copy, Ctrl+O shows the gallery,
    //    Ctrl+Q, Ctrl+W and the close box end the program, asking first when the last change
    //    could not be saved.
    const bool named = !options.document.empty();
    const std::string title =
        named ? texts::windowTitle(std::filesystem::path(options.document).filename().string())
              : std::string(texts::kProgramTitle);
    std::string error;
    const std::unique_ptr<desktop::Window> window =
        desktop::Window::open(options.scale, title, error);
    if (!window) {
        report(error);
        return 1;
    }
    if (!window->shrunk().empty()) {
        report(window->shrunk());
    }
    ui::SteadyClock clock;
    ui::Application application(clock, resourceDirectory());
    const Launch launch = launchApplication(application);
    if (!launch.program) {
        report(launch.error);
        return 1;
    }
    Program& program = *launch.program;
    ui::Host host(application);

    auto folder = std::make_unique<desktop::LibraryFolder>();
    folder->removeLeftovers();
    const desktop::MovedDocument moved = desktop::moveStateDocumentIntoLibrary(*folder);
    if (!moved.message.empty()) {
        report(moved.message);
    }
    Library& library = useLibrary(program, host, std::move(folder),
                                  [](const Notice& notice) { report(notice.line); });
    std::optional<desktop::NamedDocument> namedDocument;
    if (named) {
        namedDocument.emplace(options.document);
        if (!openNamed(*namedDocument, library)) {
            return 1;
        }
    }

    // A notice about the artwork matters more than the one about the window's size.
    if (!window->shrunk().empty() && application.visibleNotice() == nullptr) {
        application.showNotice(std::string(texts::kShortWindowShrunk), kNoticeSeconds);
    }

    QuitQuestion quitQuestion(host, [&host, &library] {
        host.flush();
        return library.isSaved();
    });
    host.setQuitGuard([&quitQuestion] { return quitQuestion.mayQuit(); });
    const auto quit = [&host] { host.requestQuit(); };
    connectInput(host, *program.screen,
                 {quit, quit,
                  [&library] {
                      if (library.saveNow()) {
                          report(texts::savedIn(library.openName()));
                      }
                  },
                  [&library] { library.exportThroughStore(); },
                  [&program] { showGallery(program, !program.galleryShown()); },
                  [&library, &options, &namedDocument] {
                      // A named file stops being the open artwork once it moved into the library.
                      const std::string namedPath =
                          namedDocument && library.openId().empty() ? options.document : "";
                      library.exportTimelapse(
                          kCopyScale, [&](std::span<const std::uint8_t> bytes,
                                          std::string_view ending, std::string& error) {
                              return writeTimelapse(library, namedPath, bytes, ending, error);
                          });
                  }});
    window->run(host, renderer);
    return library.isSaved() ? 0 : 1;
}

// The desktop window, --export or, with --replay, the headless replay driver.
int runNative(const Options& options) {
    if (!options.exportPath.empty() || !options.timelapsePath.empty()) {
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
    const CommandLine line = readCommandLine({argv + 1, static_cast<std::size_t>(argc - 1)});
    switch (line.action) {
        case CommandLine::Action::showHelp:
            std::fwrite(texts::kUsage.data(), 1, texts::kUsage.size(), stdout);
            return 0;
        case CommandLine::Action::showVersion:
            std::fputs(texts::versionLine(VORLANE_VERSION).c_str(), stdout);
            return 0;
        case CommandLine::Action::misuse:
            report(line.problem);
            std::fwrite(texts::kUsage.data(), 1, texts::kUsage.size(), stderr);
            return 2;
        case CommandLine::Action::run:
            break;
    }
    try {
        return runNative(line.options);
    } catch (const std::exception& failure) {
        // Nothing is expected to throw this far; if anything does, say what instead of aborting.
        report(failure.what());
        return 1;
    }
}

/*
 * Wires the program to a replay script as callbacks that dump text, produce and open documents,
 * export the timelapse and, given `folders`, set up and use a library. Callbacks that behave
 * differently with a library look for it when they are called, because a script line can add it
 * after the wiring is done. They hold the program and the host by address, so both must outlive
 * the returned value. The library lines answer with a text: empty for success, else the reason.
 */
#include "app/replay_program.h"

#include <cstdio>
#include <utility>

#include "app/document_keeper.h"
#include "app/dumps.h"
#include "app/keys.h"
#include "document/document.h"
#include "document/history.h"
#include "document/timelapse_export.h"
#include "texts/texts.h"

namespace {

// `library DIR`: the folder's library becomes the program's, its last artwork is opened; a
// second `library` line is refused, so that the artwork open in the first stays whole.
std::string chooseLibrary(Program& program, ui::Host& host, const LibraryFolders& folders,
                          const std::string& folder) {
    if (program.library) {
        return std::string(texts::kOneLibrary);
    }
    std::string error;
    std::unique_ptr<library::Store> store = folders(folder, error);
    // A null store ends the line with the reason from `folders`; the program stays without a
    // library, so a later line can try again.
    if (!store) {
        return error;
    }
    useLibrary(program, host, std::move(store),
               [](const Notice& notice) { std::fputs(texts::line(notice.line).c_str(), stderr); });
    return {};
}

// The screen as the `state` dump names it.
const char* screenName(Program::Screen screen) {
    switch (screen) {
        case Program::Screen::gallery:
            return "gallery";
        case Program::Screen::timelapse:
            return "timelapse";
        case Program::Screen::painting:
            break;
    }
    return "painting";
}

}  // namespace

replay::Program replayProgram(Program& program, ui::Host& host, LibraryFolders folders) {
    const auto quit = [&host] { host.requestQuit(); };
    Program* const p = &program;
    connectInput(host, *program.screen,
                 {quit,
                  quit,
                  {},
                  {},
                  [p] {
                      if (p->library) {
                          // From the timelapse player this leads to the gallery, not to the
                          // painting screen, since galleryShown() is true for the gallery alone.
                          showGallery(*p, !p->galleryShown());
                      }
                  },
                  {}});
    artwork::Artwork& artwork = *program.artwork;
    const painting::PaintingScreen& screen = *program.screen;
    replay::Program result{
        [&artwork](std::ostream& out) { writeCells(artwork, out); },
        [p, &screen](std::ostream& out) {
            writeState(screen, out);
            // Without a library the line is left out: showScreen then changes nothing, so the
            // painting screen is the one shown.
            if (p->library) {
                out << "screen " << screenName(p->shown) << '\n';
            }
        },
        [p, &artwork](int scale) {
            return p->library ? p->library->openDocumentPng(scale) : documentPng(artwork, scale);
        },
        [p, &artwork](std::span<const std::uint8_t> bytes, const std::string& name,
                      std::string& message) {
            if (p->library) {
                // Decoded here just to explain a failure by name; importPicture gets the raw
                // bytes, and if it returns false, `message` is left as it was.
                const document::Result result = document::decode(bytes);
                if (!result.ok()) {
                    message = texts::cannotOpen(name, result.error);
                    return false;
                }
                return p->library->importPicture(bytes, name);
            }
            const OpenOutcome outcome = openDocument(artwork, bytes, name);
            message = outcome.message;
            return outcome.opened;
        },
        {},  // the library's lines, given a way to make the library's store (below)
        {},
        {},
        [p, &artwork](int scale, const std::string& name, std::string& error) {
            // Without a library nothing records the steps: the artwork is its only one.
            document::History history = p->library ? p->library->history() : document::History();
            if (!p->library) {
                history.addDifference(0, artwork.cells());
            }
            const document::AnimationFormat wanted = document::formatForName(name);
            document::Animation animation = document::exportTimelapse(history, scale, wanted);
            // The export may come back in another format than the name calls for; it is then
            // refused, so that a file's contents match its name.
            if (animation.format != wanted) {
                error = texts::kTimelapseNeedsApng;
                return std::vector<std::uint8_t>();
            }
            return std::move(animation.bytes);
        },
    };
    // Without `folders` the three library callbacks stay empty. The test has to come before
    // `folders` is moved into the first of them.
    if (!folders) {
        return result;
    }
    result.useLibrary = [p, &host, folders = std::move(folders)](const std::string& folder) {
        return chooseLibrary(*p, host, folders, folder);
    };
    result.newArtwork = [p]() -> std::string {
        if (!p->library) {
            return std::string(texts::kLibraryFirst);
        }
        p->library->createArtwork();
        return {};
    };
    result.showGallery = [p]() -> std::string {
        if (!p->library) {
            return std::string(texts::kLibraryFirst);
        }
        showGallery(*p, true);
        return {};
    };
    return result;
}

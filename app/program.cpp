/*
 * Builds the program in two stages and switches what its window shows. launchApplication makes the
 * window, the artwork and the painting screen; useLibrary later adds the store, the library and
 * the gallery and ties them together through hooks. Screen changes run through showScreen, which
 * ends an open stroke, swaps the views and drops the player when another screen takes over. The
 * callbacks hold the program, the host and the application by address, so these must stay in place
 * as long as a callback can run.
 */
#include "app/program.h"

#include <chrono>
#include <utility>

#include "screens/gallery/gallery_screen.h"
#include "screens/timelapse/timelapse_screen.h"

// Defined here, where the gallery and timelapse screens are complete types: the header just
// declares them, and deleting them through unique_ptr needs the full definition.
Program::Program() = default;
Program::~Program() {
    // The screens listen to the library and the artwork: they go first.
    player.reset();
    playback.reset();
    gallery.reset();
    library.reset();
}

Launch launchApplication(ui::Application& application) {
    auto program = std::make_unique<Program>();
    program->window =
        std::make_unique<ui::Window>(application, ui::Application::applicationFrame());
    program->artwork = std::make_unique<artwork::Artwork>();
    program->screen = std::make_unique<painting::PaintingScreen>(application, *program->artwork);
    program->window->addSubview(program->screen->view());
    program->window->makeKeyAndVisible();
    if (!application.images().error().empty()) {
        return {nullptr, application.images().error()};
    }
    return {std::move(program), {}};
}

Library& useLibrary(Program& program, ui::Host& host, std::unique_ptr<library::Store> store,
                    DocumentKeeper::Report report, std::function<void()> exportArtwork) {
    Program* const p = &program;
    ui::Application& application = host.application();
    Library::Hooks hooks;
    hooks.report = [report = std::move(report), &application](const Notice& notice) {
        // An empty std::function throws when called, so a missing report is skipped and the notice
        // can still appear on the screen.
        if (report) {
            report(notice);
        }
        const std::string_view line = screenNotice(notice.kind);
        if (!line.empty()) {
            application.showNotice(std::string(line), kNoticeSeconds);
        }
    };
    hooks.wallClock = libraryClock;
    // The gallery's commands run inside its touches: the screen changes once they are over.
    hooks.showGallery = [p, &application](bool shown) {
        application.afterInput([p, shown] { showGallery(*p, shown); });
    };
    hooks.playTimelapse = [p, &application] {
        application.afterInput([p, &application] { playTimelapse(*p, application); });
    };
    hooks.exportArtwork = std::move(exportArtwork);
    hooks.redraw = [&host] { host.setNeedsDisplay(); };
    program.store = std::move(store);
    program.library = std::make_unique<Library>(*program.artwork, *program.store, std::move(hooks));
    program.screen->setNewArtworkHandler([p] { p->library->beginNewArtwork(); });
    host.setChore([p](double now, bool ending) { return p->library->tick(now, ending); });
    program.gallery = std::make_unique<gallery::GalleryScreen>(application, *program.library);
    // Started last: the hooks can ask for the gallery, which showScreen refuses while there is
    // none.
    program.library->start();
    return *program.library;
}

namespace {

// The gallery and the player are dereferenced unchecked, so the caller makes sure that the one
// asked for exists; showScreen's first test does so.
ui::View& viewOf(Program& program, Program::Screen screen) {
    switch (screen) {
        case Program::Screen::gallery:
            return program.gallery->view();
        case Program::Screen::timelapse:
            return program.player->view();
        case Program::Screen::painting:
            break;
    }
    return program.screen->view();
}

}  // namespace

void showScreen(Program& program, Program::Screen screen) {
    if (!program.gallery || screen == program.shown ||
        (screen == Program::Screen::timelapse && !program.player)) {
        return;
    }
    program.artwork->commit();
    // Both views are looked up before `shown` changes, and an old player is dropped only after its
    // view has been replaced in the window.
    program.window->replaceSubview(viewOf(program, program.shown), viewOf(program, screen));
    program.shown = screen;
    if (screen != Program::Screen::timelapse) {
        program.player.reset();
        program.playback.reset();
    }
}

void showGallery(Program& program, bool shown) {
    showScreen(program, shown ? Program::Screen::gallery : Program::Screen::painting);
}

void playTimelapse(Program& program, ui::Application& application) {
    if (!program.library) {
        return;
    }
    program.artwork->commit();  // a stroke still open is part of the history
    // The player is left through the gallery; its buttons run inside its touches, so the
    // screen changes once they are over.
    Program* const p = &program;
    auto playback = std::make_unique<TimelapsePlayback>(*program.library, [p, &application] {
        application.afterInput([p] { showGallery(*p, true); });
    });
    auto player = std::make_unique<timelapse::TimelapseScreen>(application, *playback);
    // With a player already showing, showScreen below returns at once because the screen stays the
    // same, so the new view is swapped in here while the old one still exists.
    if (program.shown == Program::Screen::timelapse) {
        program.window->replaceSubview(program.player->view(), player->view());
    }
    // The old player goes before the playback it plays.
    program.player = std::move(player);
    program.playback = std::move(playback);
    showScreen(program, Program::Screen::timelapse);
}

// Read from the wall clock, so a value can be smaller than an earlier one after the system time is
// set back.
std::int64_t libraryClock() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

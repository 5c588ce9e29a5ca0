#include "app/program.h"

#include <chrono>
#include <utility>

#include "screens/gallery/gallery_screen.h"

namespace {

// How long a notice about the artwork stays over the screen.
constexpr double kNoticeSeconds = 4;

}  // namespace

Program::Program() = default;
Program::~Program() {
    // The screens listen to the library and the artwork: they go first.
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
    hooks.exportArtwork = std::move(exportArtwork);
    hooks.redraw = [&host] { host.setNeedsDisplay(); };
    program.store = std::move(store);
    program.library = std::make_unique<Library>(*program.artwork, *program.store, std::move(hooks));
    program.screen->setNewArtworkHandler([p] { p->library->beginNewArtwork(); });
    host.setChore([p](double now, bool ending) { return p->library->tick(now, ending); });
    program.gallery = std::make_unique<gallery::GalleryScreen>(application, *program.library);
    program.library->start();
    return *program.library;
}

void showGallery(Program& program, bool shown) {
    if (!program.gallery || shown == program.galleryShown) {
        return;
    }
    program.artwork->commit();
    ui::View& leaving = shown ? program.screen->view() : program.gallery->view();
    ui::View& coming = shown ? program.gallery->view() : program.screen->view();
    program.window->replaceSubview(leaving, coming);
    program.galleryShown = shown;
}

std::int64_t libraryClock() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

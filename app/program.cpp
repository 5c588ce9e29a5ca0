#include "app/program.h"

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

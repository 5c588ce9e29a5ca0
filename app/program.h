#pragma once

#include <memory>
#include <string>

#include "artwork/artwork.h"
#include "platform/application.h"
#include "platform/window.h"
#include "screens/painting/painting_screen.h"

// The program as it runs: the window, the artwork, and the painting screen that shows it.
struct Program {
    std::unique_ptr<ui::Window> window;
    std::unique_ptr<artwork::Artwork> artwork;
    std::unique_ptr<painting::PaintingScreen> screen;
};

// Makes the window, the artwork and the painting screen, and puts the screen into the window. On
// failure (a picture that cannot be loaded) the program is null and the error names the file.
struct Launch {
    std::unique_ptr<Program> program;
    std::string error;
};
Launch launchApplication(ui::Application& application);

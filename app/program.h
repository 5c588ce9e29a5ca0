#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/library.h"
#include "app/timelapse_playback.h"
#include "artwork/artwork.h"
#include "library/store.h"
#include "platform/application.h"
#include "platform/host.h"
#include "platform/window.h"
#include "screens/painting/painting_screen.h"

namespace gallery {
class GalleryScreen;
}
namespace timelapse {
class TimelapseScreen;
}

// The program as it runs: the window, the artwork, and the painting screen that shows it; once it
// has a library, the library and its gallery screen too, and while the timelapse plays, its
// player.
struct Program {
    // What the window shows.
    enum class Screen { painting, gallery, timelapse };

    Program();
    ~Program();

    bool galleryShown() const { return shown == Screen::gallery; }

    std::unique_ptr<ui::Window> window;
    std::unique_ptr<artwork::Artwork> artwork;
    std::unique_ptr<painting::PaintingScreen> screen;

    std::unique_ptr<library::Store> store;
    std::unique_ptr<Library> library;
    std::unique_ptr<gallery::GalleryScreen> gallery;
    // Made when the gallery's "Zeitraffer" is tapped, dropped when another screen is shown.
    std::unique_ptr<TimelapsePlayback> playback;
    std::unique_ptr<timelapse::TimelapseScreen> player;
    Screen shown = Screen::painting;
};

// How long a notice about the artwork or the window stays over the screen.
inline constexpr double kNoticeSeconds = 4;

// Makes the window, the artwork and the painting screen, and puts the screen into the window. On
// failure (a picture that cannot be loaded) the program is null and the error names the file.
struct Launch {
    std::unique_ptr<Program> program;
    std::string error;
};
Launch launchApplication(ui::Application& application);

// Gives the program its library over the store: "Ja" begins a new artwork in it, the gallery can
// be shown, and the run loop's chore keeps the open artwork (the host's chore is set here).
// `report` tells the user a line; the notice on the screen is shown here. Returns the library,
// started (the open artwork shown).
Library& useLibrary(Program& program, ui::Host& host, std::unique_ptr<library::Store> store,
                    DocumentKeeper::Report report, std::function<void()> exportArtwork = {});

// Shows a screen in the window: the painting screen and the gallery once there is a library, the
// player only while there is one. Leaving the player drops it.
void showScreen(Program& program, Program::Screen screen);
// Shows the gallery, or (false) the painting screen.
void showGallery(Program& program, bool shown);
// Makes a player of the open artwork's history and shows it; one playing already starts anew.
void playTimelapse(Program& program, ui::Application& application);

// Milliseconds since 1970, when an artwork changed.
std::int64_t libraryClock();

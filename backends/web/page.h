#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// What lies around the program's screen on the page: a line over the top edge, and the page's
// buttons (Bilder, Teilen, Zeitraffer teilen, Herunterladen, Öffnen, Alle sichern, and a file
// dropped on the page).
// The page's side is in library_page.js and index.html.
namespace web {

// Shows one line on the page, outside the screen where there is room (empty: none).
void showNote(const std::string& text);

// Shares the open artwork as the page's Teilen does (or downloads it where the browser cannot
// share files). Called while the page handles a touch or a click, which lets it share.
void shareArtwork();

// What the page's buttons ask of the program. Offering them shows the buttons.
struct PageActions {
    // The open artwork as a PNG file, enlarged `scale` times (1: its document).
    std::function<std::vector<std::uint8_t>(int scale)> documentPng;
    // The id of the open artwork.
    std::function<std::string()> openId;
    // Opens a picture the user chose or dropped, or one of a ZIP file (`name` names it); true
    // when it became an artwork.
    std::function<bool(std::span<const std::uint8_t> bytes, const std::string& name,
                       bool fromArchive)>
        open;
    // Shows the gallery.
    std::function<void()> showGallery;
    // The open artwork's timelapse enlarged `scale` times: a GIF (`gif` true) where it can be
    // one, else an APNG.
    std::function<std::vector<std::uint8_t>(int scale, bool& gif)> timelapse;
};
void offerPageActions(PageActions actions);

}  // namespace web

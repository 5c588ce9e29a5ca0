// What lies around the program's screen on the page (page.h).
#include "backends/web/page.h"

#include <emscripten/emscripten.h>

#include <utility>

#include "backends/web/web.h"

// The page's side, in library_page.js.
extern "C" {
void vorlane_show_note(const char* text);
void vorlane_share();
// Shows the page's buttons, which call the vorlane_page_* functions below.
void vorlane_offer_page_actions();
}

namespace web {

namespace {

// The page's buttons call back after main has returned: what they ask for lives as long as the
// page.
PageActions& pageActions() {
    static PageActions actions;
    return actions;
}

// The last PNG and id handed to the page, kept until the next one is asked for.
std::vector<std::uint8_t>& pagePng() {
    static std::vector<std::uint8_t> png;
    return png;
}

bool& pageTimelapseIsGif() {
    static bool gif = false;
    return gif;
}

std::string& pageOpenId() {
    static std::string id;
    return id;
}

}  // namespace

void showNote(const std::string& text) {
    vorlane_show_note(text.c_str());
}

void shareArtwork() {
    vorlane_share();
}

void offerPageActions(PageActions actions) {
    pageActions() = std::move(actions);
    vorlane_offer_page_actions();
}

}  // namespace web

// Called by the page's buttons (library_page.js).
extern "C" {

EMSCRIPTEN_KEEPALIVE const std::uint8_t* vorlane_page_png(int scale) {
    const web::PageActions& actions = web::pageActions();
    web::pagePng() = actions.documentPng ? actions.documentPng(scale) : std::vector<std::uint8_t>();
    return web::pagePng().data();
}

// The timelapse, kept where the PNG is (its length is vorlane_page_png_length's); whether it is a
// GIF says vorlane_page_timelapse_is_gif.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vorlane_page_timelapse(int scale) {
    const web::PageActions& actions = web::pageActions();
    bool gif = false;
    web::pagePng() =
        actions.timelapse ? actions.timelapse(scale, gif) : std::vector<std::uint8_t>();
    web::pageTimelapseIsGif() = gif;
    return web::pagePng().data();
}

EMSCRIPTEN_KEEPALIVE int vorlane_page_timelapse_is_gif() {
    return web::pageTimelapseIsGif() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int vorlane_page_png_length() {
    return static_cast<int>(web::pagePng().size());
}

EMSCRIPTEN_KEEPALIVE const char* vorlane_page_open_id() {
    const web::PageActions& actions = web::pageActions();
    web::pageOpenId() = actions.openId ? actions.openId() : std::string();
    return web::pageOpenId().c_str();
}

EMSCRIPTEN_KEEPALIVE int vorlane_page_open(const std::uint8_t* bytes, int length, const char* name,
                                           int fromArchive) {
    const web::PageActions& actions = web::pageActions();
    bool opened = false;
    if (actions.open && length >= 0) {
        opened = actions.open({bytes, static_cast<std::size_t>(length)}, name, fromArchive != 0);
    }
    web::wake();  // the artwork may have changed: draw it, and save it in time
    return opened ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void vorlane_page_gallery() {
    const web::PageActions& actions = web::pageActions();
    if (actions.showGallery) {
        actions.showGallery();
    }
    web::wake();
}

}  // extern "C"

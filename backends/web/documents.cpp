// The browser's side of the artwork's document: the page's storage and buttons (documents.h).
#include "backends/web/documents.h"

#include <emscripten/emscripten.h>

#include <array>
#include <memory>
#include <utility>

#include "backends/web/web.h"

// The page's side, in library_documents.js.
extern "C" {
// Calls callback(argument) once the page has read its storage.
void vorlane_when_stored_read(void (*callback)(void*), void* argument);
// The length of the record the page read; -1 when there is none,
// -2 when the storage could not be read (vorlane_stored_error tells why).
int vorlane_stored_length();
void vorlane_stored_copy(std::uint8_t* to);
void vorlane_stored_error(char* text, int capacity);
void vorlane_store_document(const std::uint8_t* bytes, int length);
// 0 while the write runs, 1 when it is written, 2 when it failed (why, in text).
int vorlane_store_outcome(char* text, int capacity);
void vorlane_set_stored_aside();
void vorlane_show_note(const char* text);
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

// The last PNG handed to the page, kept until the next one is asked for.
std::vector<std::uint8_t>& pagePng() {
    static std::vector<std::uint8_t> png;
    return png;
}

constexpr int kMessageCapacity = 512;

std::string message(void (*read)(char*, int)) {
    std::array<char, kMessageCapacity> text{};
    read(text.data(), kMessageCapacity);
    return text.data();
}

}  // namespace

void whenStoredDocumentRead(std::function<void()> then) {
    // Called once, after main has returned: the page owns the call from then on.
    auto* pending = new std::function<void()>(std::move(then));
    vorlane_when_stored_read(
        [](void* argument) {
            const std::unique_ptr<std::function<void()>> call(
                static_cast<std::function<void()>*>(argument));
            (*call)();
        },
        pending);
}

StoredDocument storedDocument() {
    const int length = vorlane_stored_length();
    if (length == -2) {
        return {std::nullopt, message(&vorlane_stored_error)};
    }
    if (length < 0) {
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    vorlane_stored_copy(bytes.data());
    return {std::move(bytes), {}};
}

void storeDocument(std::span<const std::uint8_t> bytes) {
    vorlane_store_document(bytes.data(), static_cast<int>(bytes.size()));
}

std::optional<std::string> storeOutcome() {
    std::array<char, kMessageCapacity> text{};
    switch (vorlane_store_outcome(text.data(), kMessageCapacity)) {
        case 0:
            return std::nullopt;
        case 1:
            return std::string();
        default:
            return std::string(text.data()).empty() ? std::string("the browser refused it")
                                                    : std::string(text.data());
    }
}

void setStoredDocumentAside() {
    vorlane_set_stored_aside();
}

void showNote(const std::string& text) {
    vorlane_show_note(text.c_str());
}

void offerPageActions(PageActions actions) {
    pageActions() = std::move(actions);
    vorlane_offer_page_actions();
}

}  // namespace web

// Called by the page's buttons (library_documents.js).
extern "C" {

EMSCRIPTEN_KEEPALIVE const std::uint8_t* vorlane_page_png(int scale) {
    const web::PageActions& actions = web::pageActions();
    web::pagePng() = actions.documentPng ? actions.documentPng(scale) : std::vector<std::uint8_t>();
    return web::pagePng().data();
}

EMSCRIPTEN_KEEPALIVE int vorlane_page_png_length() {
    return static_cast<int>(web::pagePng().size());
}

EMSCRIPTEN_KEEPALIVE void vorlane_page_open(const std::uint8_t* bytes, int length,
                                            const char* name) {
    const web::PageActions& actions = web::pageActions();
    if (actions.open && length >= 0) {
        actions.open({bytes, static_cast<std::size_t>(length)}, name);
    }
    web::wake();  // the artwork may have changed: draw it, and save it in time
}

}  // extern "C"

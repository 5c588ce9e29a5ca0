#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The artwork's document in the browser: one record in the page's storage (IndexedDB), which the
// page reads while the program starts and replaces whole at each save, and the page's buttons
// around the screen (share, download, open, a file dropped on the page). The page's side is in
// library_documents.js and index.html.
namespace web {

struct StoredDocument {
    std::optional<std::vector<std::uint8_t>> bytes;  // none: nothing is stored yet
    std::string error;                               // why the storage cannot be read
};
// Calls `then` once the page has read its storage (the page reads it while the program starts).
void whenStoredDocumentRead(std::function<void()> then);
// What the page found in its storage; known once whenStoredDocumentRead has called back.
StoredDocument storedDocument();

// Starts replacing the stored record with these bytes and returns at once.
void storeDocument(std::span<const std::uint8_t> bytes);
// The last write's outcome once it has ended: empty when written, else why not; nothing while
// it runs.
std::optional<std::string> storeOutcome();
// Keeps a stored record that cannot be opened under another name, so that a new artwork can be
// stored without losing it.
void setStoredDocumentAside();

// Shows one line on the page, outside the screen where there is room (empty: none).
void showNote(const std::string& text);

// What the page's buttons ask of the program. Offering them shows the buttons.
struct PageActions {
    // The artwork as a PNG file, enlarged `scale` times.
    std::function<std::vector<std::uint8_t>(int scale)> documentPng;
    // Opens a file the user chose or dropped (`name` is its file name).
    std::function<void(std::span<const std::uint8_t> bytes, const std::string& name)> open;
};
void offerPageActions(PageActions actions);

}  // namespace web

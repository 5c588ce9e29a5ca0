#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/document_keeper.h"
#include "app/keys.h"
#include "app/program.h"
#include "backends/web/documents.h"
#include "backends/web/page_clock.h"
#include "backends/web/web.h"
#include "platform/application.h"
#include "platform/host.h"
#include "texts/texts.h"

// The program in a browser page: the pictures and fonts come packed with the page, the artwork
// is kept in the page's storage, and the page calls the program back for every event and frame.

namespace {

const char* const kResourceDirectory = "/resources";
const char* const kRegularFont = "/fonts/DejaVuSans.ttf";
const char* const kBoldFont = "/fonts/DejaVuSans-Bold.ttf";

// The page's line for each notice, in the program's language; the console gets the details.
std::string_view pageNote(const Notice& notice) {
    switch (notice.kind) {
        case Notice::Kind::cannotRead:
            return texts::kNoteCannotRead;
        case Notice::Kind::cannotOpen:
            return texts::kNoteCannotOpen;
        case Notice::Kind::openedAsPixels:
            return texts::kNoteOpenedAsPixels;
        case Notice::Kind::cannotSave:
            return texts::kNoteCannotSave;
        case Notice::Kind::savedAgain:
            return texts::kNoteSavedAgain;
        case Notice::Kind::exported:
        case Notice::Kind::cannotExport:
        case Notice::Kind::openedCopy:
        case Notice::Kind::imported:
        case Notice::Kind::cannotList:
        case Notice::Kind::movedIntoLibrary:
            return {};
    }
    return {};
}

// The artwork kept in the browser's storage, shown before the first frame and saved as it
// changes; the page's buttons share, download and open it.
//   1. Show what the page read from its storage. If the storage cannot be read, nothing is saved
//      (a write could replace an artwork that is still there). A record that cannot be opened is
//      kept under another name and a new artwork begins.
//   2. Save from the host's chore; offer the page's buttons.
void keepInBrowser(artwork::Artwork& artwork, ui::Host& host) {
    DocumentStore store{
        std::string(texts::kBrowserDocument),
        [] {
            web::StoredDocument stored = web::storedDocument();
            return DocumentStore::Stored{std::move(stored.bytes), std::move(stored.error)};
        },
        [](std::vector<std::uint8_t> bytes) { web::storeDocument(bytes); },
        [] { return web::storeOutcome(); },
        [] {},  // a page cannot wait: the outcome is read at a later tick
        nullptr,
    };
    auto* keeper = new DocumentKeeper(artwork, std::move(store), [](const Notice& notice) {
        std::fputs(texts::line(notice.line).c_str(), stdout);
        const std::string_view note = pageNote(notice);
        if (!note.empty()) {
            web::showNote(std::string(note));
        }
    });
    const DocumentKeeper::Restored restored = keeper->restore();
    if (restored == DocumentKeeper::Restored::unopenable) {
        web::setStoredDocumentAside();
        web::showNote(std::string(texts::kNoteSetAside));
    }
    if (restored != DocumentKeeper::Restored::unreadable) {
        host.setChore([keeper](double now, bool ending) { return keeper->tick(now, ending); });
    }
    web::offerPageActions({
        [&artwork](int scale) { return documentPng(artwork, scale); },
        [keeper, &host](std::span<const std::uint8_t> bytes, const std::string& name) {
            keeper->open(bytes, name);
            host.setNeedsDisplay();  // no input marked the screen changed
        },
    });
}
}  // namespace

int main() {
    // The page calls the program back after main has returned, so all it needs lives on the
    // heap for as long as the page does.
    auto* clock = new web::PageClock;
    auto* application = new ui::Application(*clock, kResourceDirectory);
    const auto* launch = new Launch(launchApplication(*application));
    if (!launch->program) {
        std::fputs(texts::line(launch->error).c_str(), stderr);
        return 1;
    }
    auto* host = new ui::Host(*application);
    // The browser keeps its own Ctrl+Q, Ctrl+W, Ctrl+S and Ctrl+E.
    connectInput(*host, *launch->program->screen, {});
    web::prepare(*host, *clock, kRegularFont, kBoldFont);
    // The page has been reading its storage meanwhile; the first frame shows what it holds.
    web::whenStoredDocumentRead([launch, host] {
        keepInBrowser(*launch->program->artwork, *host);
        web::start();
    });
    return 0;
}

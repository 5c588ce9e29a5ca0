#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/document_keeper.h"
#include "app/keys.h"
#include "app/library.h"
#include "app/program.h"
#include "backends/web/library_store.h"
#include "backends/web/page.h"
#include "backends/web/page_clock.h"
#include "backends/web/web.h"
#include "document/document.h"
#include "document/timelapse_export.h"
#include "platform/application.h"
#include "platform/host.h"
#include "png/chunks.h"
#include "png/header.h"
#include "texts/texts.h"

// The program in a browser page: the pictures and fonts come packed with the page, the artworks
// are kept in the page's storage, and the page calls the program back for every event and frame.

namespace {

const char* const kResourceDirectory = "/resources";
const char* const kRegularFont = "/fonts/DejaVuSans.ttf";
const char* const kBoldFont = "/fonts/DejaVuSans-Bold.ttf";

// The page's line for each notice, in the program's language; the console gets the details.
std::string_view pageNote(const Notice& notice) {
    switch (notice.kind) {
        case Notice::Kind::cannotRead:
            return texts::kNoteCannotReadArtwork;
        case Notice::Kind::cannotOpen:
            return texts::kNoteCannotOpen;
        case Notice::Kind::openedAsPixels:
            return texts::kNoteOpenedAsPixels;
        case Notice::Kind::cannotSave:
            return texts::kNoteCannotSave;
        case Notice::Kind::savedAgain:
            return texts::kNoteSavedAgain;
        case Notice::Kind::openedCopy:
            return texts::kNoteOpenedCopy;
        case Notice::Kind::imported:
            return texts::kNoteImported;
        case Notice::Kind::cannotList:
            return texts::kNoteCannotList;
        case Notice::Kind::historyDropped:
            return texts::kNoteHistoryDropped;
        case Notice::Kind::exported:
        case Notice::Kind::cannotExport:
        case Notice::Kind::timelapseExported:
        case Notice::Kind::cannotExportTimelapse:
        case Notice::Kind::movedIntoLibrary:
            return {};
    }
    return {};
}

// A picture the page's Öffnen hands over, while the program opens it.
struct OpenedPicture {
    std::span<const std::uint8_t> bytes;
    std::string name;
    bool fromArchive = false;
};

// The page's line for a picture that does not open for its size alone, in the program's
// language: its size and the sizes that open; empty when its size is not why (or it is no PNG
// picture at all).
std::string wrongSizeNote(const OpenedPicture& picture) {
    static_assert(document::kColumns == 40 && document::kRows == 60 &&
                      document::kMaxScale == 64,  // as texts::noteWrongSize says
                  "the sizes that open are told in texts::noteWrongSize");
    if (!png::signatureError(picture.bytes).empty()) {
        return {};
    }
    png::ChunkReader chunks(picture.bytes);
    const std::optional<png::Chunk> first = chunks.next();
    png::Header header;
    if (!first || first->type != "IHDR" || !png::readHeader(*first, header).empty()) {
        return {};
    }
    const std::uint32_t scale = header.width / document::kColumns;
    if (header.width % document::kColumns == 0 && scale >= 1 && scale <= document::kMaxScale &&
        header.height == scale * document::kRows) {
        return {};
    }
    return texts::noteWrongSize(picture.name, static_cast<int>(header.width),
                                static_cast<int>(header.height));
}

// Tells the user a line: the console gets it as the desktop prints it, the page its line in
// the program's language (the screen's notice is the library's). What became of the pictures of
// a ZIP file is told once for the whole file, by the page. `opening` is the picture being
// opened, if any.
void reportOnPage(const Notice& notice, const OpenedPicture* opening) {
    std::fputs(texts::line(notice.line).c_str(), stdout);
    if (opening != nullptr && opening->fromArchive) {
        return;
    }
    std::string note(pageNote(notice));
    if (notice.kind == Notice::Kind::cannotOpen && opening != nullptr) {
        if (std::string size = wrongSizeNote(*opening); !size.empty()) {
            note = std::move(size);
        }
    }
    if (!note.empty()) {
        web::showNote(note);
    }
}

// The artwork the page kept before it had a library becomes the library's newest artwork and
// the one that opens, if this program can open it; one that it cannot open is set aside as
// before, and the library opens as it is.
void takeInEarlierDocument(web::LibraryStore& store) {
    const std::optional<std::vector<std::uint8_t>> earlier = store.earlierDocument();
    if (!earlier) {
        return;
    }
    const document::Result opened = document::decode(*earlier);
    if (opened.ok()) {
        store.takeInEarlierDocument();
        return;
    }
    std::fputs(texts::line(texts::cannotOpen(texts::kBrowserDocument, opened.error)).c_str(),
               stdout);
    store.setEarlierDocumentAside();
    web::showNote(std::string(texts::kNoteSetAside));
}

// The library in the browser's storage, its open artwork shown before the first frame and kept
// as it changes; the page's buttons show the gallery, share, download and open pictures.
//   1. Take in the artwork the page kept before it had a library, or set it aside.
//   2. Start the library over the page's store: the open artwork is the one the page read.
//      If the storage cannot be read, a new artwork begins, kept under a new id, so that no
//      write can replace an artwork that is still there.
//   3. Save each finished step at once: the chore runs as the finger lifts, and the page may
//      be gone a moment later.
//   4. Offer the page's buttons; an opened picture (or each of a ZIP file) is a new artwork.
void keepInBrowser(Program& program, ui::Host& host) {
    auto store = std::make_unique<web::LibraryStore>();
    takeInEarlierDocument(*store);
    // The picture being opened, if any; the page asks after main has returned, so this lives as
    // long as the page.
    static const OpenedPicture* opening = nullptr;
    Library& library = useLibrary(
        program, host, std::move(store),
        [](const Notice& notice) { reportOnPage(notice, opening); }, [] { web::shareArtwork(); });
    library.saveFinishedStepsAtOnce();
    Program* const p = &program;
    web::offerPageActions({
        [p](int scale) { return p->library->openDocumentPng(scale); },
        [p] { return p->library->openId(); },
        [p, &host](std::span<const std::uint8_t> bytes, const std::string& name, bool archived) {
            const OpenedPicture picture{bytes, name, archived};
            opening = &picture;
            const bool opened = p->library->importPicture(bytes, name);
            opening = nullptr;
            host.setNeedsDisplay();  // no input marked the screen changed
            return opened;
        },
        [p] { showGallery(*p, true); },
        [p](int scale, bool& gif) {
            const document::Animation animation = document::exportTimelapse(
                p->library->history(), scale, document::AnimationFormat::gif);
            gif = animation.format == document::AnimationFormat::gif;
            return animation.bytes;
        },
    });
}
}  // namespace

int main() {
    // The page calls the program back after main has returned, so all it needs lives on the
    // heap for as long as the page does.
    auto* clock = new web::PageClock;
    auto* application = new ui::Application(*clock, kResourceDirectory);
    // The colour picker's palette is most of the pictures' pixels and not shown at start: it is
    // decoded after the first frame (web::start).
    application->images().putOffDecoding("palette.png");
    const auto* launch = new Launch(launchApplication(*application));
    if (!launch->program) {
        std::fputs(texts::line(launch->error).c_str(), stderr);
        return 1;
    }
    auto* host = new ui::Host(*application);
    // The browser keeps its own Ctrl+Q, Ctrl+W, Ctrl+S and Ctrl+E.
    connectInput(*host, *launch->program->screen, {});
    web::prepare(*host, *clock, kRegularFont, kBoldFont);
    // The page has been reading its library meanwhile; the first frame shows its artwork.
    web::whenLibraryRead([launch, host] {
        keepInBrowser(*launch->program, *host);
        web::start();
    });
    return 0;
}

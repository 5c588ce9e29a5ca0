/*
 * Follows artworks across inputs and compares what the program shows, what the library lists and
 * what the store holds. check runs after an input: it judges the window, the deletion's notice and
 * whatever left the store against the artwork open before, then moves the record on to the one
 * open now. willFlush goes before a flush, to allow the deleted artwork to leave, and checkFlushed
 * after it, to demand that library and store agree. An id passes from m_held to m_gone when its
 * document disappears, and it may not return.
 */
#include "tests/fuzz/library_invariants.h"

#include <algorithm>
#include <sstream>

#include "app/library.h"
#include "platform/notice.h"
#include "screens/gallery/gallery_screen.h"
#include "screens/timelapse/timelapse_screen.h"
#include "tests/fuzz/invariants.h"
#include "tests/support/memory_store.h"
#include "tests/support/test_program.h"

namespace fuzz {

namespace {

template <class... Parts>
[[noreturn]] void broken(const Parts&... parts) {
    std::ostringstream message;
    (message << ... << parts);
    throw Broken(message.str());
}

bool isWhite(std::span<const ui::Color> cells) {
    return std::all_of(cells.begin(), cells.end(),
                       [](const ui::Color& cell) { return cell == ui::Color::clearColor(); });
}

int positionIn(const Library& library, const std::string& id) {
    for (int i = 0; i < library.count(); ++i) {
        if (library.idAt(i) == id) {
            return i;
        }
    }
    return -1;
}

// The form of std::equal with both ends also compares lengths, so spans of different size are
// unequal and nothing is read past the shorter one.
bool same(std::span<const ui::Color> a, std::span<const ui::Color> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

void LibraryInvariants::check(TestProgram& program) {
    // The order matters: the notice and the departures are judged by the artwork that was open
    // before the input, which followOpenArtwork then moves on.
    checkScreens(program);
    followDeletionNotice(program);
    checkDepartures(program);
    followOpenArtwork(program);
}

void LibraryInvariants::willFlush() {
    // A flush may carry out the deletion, so the id is allowed to go. The offer itself stays, as
    // the notice may still be visible and would otherwise be taken for a new deletion; the cleared
    // id and mustComeBack keep the later tests from demanding the artwork back.
    if (m_offer) {
        m_mayGo.insert(m_offer->id);
        m_offer->id.clear();
        m_offer->mustComeBack = false;
    }
}

void LibraryInvariants::checkScreens(TestProgram& program) {
    Program& p = *program.launched;
    const std::vector<ui::View*>& shown = p.window->subviews();
    const ui::View* expected = &p.screen->view();
    const char* name = "painting screen";
    switch (p.shown) {
        case Program::Screen::gallery:
            expected = p.gallery->viewIfLoaded();
            name = "gallery";
            break;
        case Program::Screen::timelapse:
            expected = p.player ? p.player->viewIfLoaded() : nullptr;
            name = "timelapse player";
            break;
        case Program::Screen::painting:
            break;
    }
    // The size is tested first, so front is not called on an empty list. A view that is not loaded
    // leaves expected null and counts as broken too.
    if (shown.size() != 1 || shown.front() != expected || expected == nullptr) {
        broken("the window does not show the ", name, " alone, as the program says it does");
    }
    // Player, playback and the timelapse screen have to come and go together. A player kept while
    // the gallery is shown gives true != false in the first test.
    if ((p.player != nullptr) != (p.shown == Program::Screen::timelapse) ||
        (p.player != nullptr) != (p.playback != nullptr)) {
        broken("a timelapse player is kept while another screen is shown, or none while it is");
    }
    const float offset = p.gallery->scrollOffset();
    // Written as a negated range so that a NaN offset, for which both comparisons are false, is
    // reported as well.
    if (!(offset >= 0 && offset <= p.gallery->maxScrollOffset())) {
        broken("the gallery is scrolled to ", offset, ", outside 0 to ",
               p.gallery->maxScrollOffset());
    }
    const std::string& open = p.library->openId();
    if (open.empty()) {
        broken("no artwork is open");
    }
    if (p.library->currentPosition() < 0) {
        broken("the open artwork ", open, " is not listed in the gallery");
    }
    if (m_store.claims.count(open) == 0) {
        broken("the open artwork ", open, " is not claimed");
    }
}

void LibraryInvariants::followDeletionNotice(TestProgram& program) {
    const Library& library = *program.launched->library;
    // Only the deletion's notice takes a tap.
    const ui::Notice* notice = program.application.visibleNotice();
    const bool offered = notice != nullptr && notice->takesTouches();
    // An offer is known by its notice and its end time together. If the same notice object now
    // ends at 12.5 instead of 10, the first offer is over: its id goes to m_mayGo, and the block
    // below opens a second offer.
    if (m_offer && !(offered && notice == m_offer->notice && notice->until() == m_offer->until)) {
        // A tap is inferred: the notice has vanished before its time. With an end at 10, no notice
        // at 7 means a tap, at 10 a timeout.
        const bool tappedInTime = notice == nullptr && program.application.now() < m_offer->until;
        if (!tappedInTime) {
            // Timed out, or another notice took its place and with it the offer.
            m_mayGo.insert(m_offer->id);
        } else if (m_offer->mustComeBack &&
                   (library.openId() != m_offer->id || library.currentPosition() < 0)) {
            broken("the tap on \"Rückgängig\" did not bring back artwork ", m_offer->id,
                   " (open now: ", library.openId(), ")");
        }
        // Reset before the next block, which takes up a new offer only when none is being
        // followed.
        m_offer.reset();
    }
    if (offered && !m_offer) {
        // "Löschen" acts on the artwork that was open; a new one nobody painted on is dropped,
        // with nothing to bring back.
        if (library.openId() == m_open || positionIn(library, m_open) >= 0) {
            broken("\"Löschen\" left artwork ", m_open, " in the gallery");
        }
        const bool kept = m_store.documents.count(m_open) != 0 || !isWhite(m_openCells);
        m_offer = Offer{notice, notice->until(), m_open, kept};
    }
}

void LibraryInvariants::checkDepartures(TestProgram& program) {
    const Library& library = *program.launched->library;
    const artwork::Artwork& artwork = program.artwork();
    for (const std::string& id : m_held) {
        // The insertion into m_gone also serves as the test for the first time, so each departure
        // is judged once, although the id stays in m_held.
        if (m_store.documents.count(id) != 0 || !m_gone.insert(id).second) {
            continue;
        }
        if (m_offer && m_offer->id == id) {
            broken("artwork ", id,
                   " left the store while its notice still offers to bring it back");
        }
        // Erasing uses the permission up: it covers a single departure.
        if (m_mayGo.erase(id) != 0) {
            continue;
        }
        // Undo gives back the snapshot's cells, which a stroke never leaves behind.
        const auto begun = m_begun.find(id);
        // m_open is still the artwork from before the input. If B was begun from A, B may leave
        // when B was open, A is open now, and A shows the very cells that B's first snapshot held.
        const bool undone =
            begun != m_begun.end() && id == m_open && library.openId() == begun->second.from &&
            same(artwork.cells(), begun->second.cells) && same(artwork.cells(), artwork.snapshot());
        if (!undone) {
            broken("artwork ", id, " left the store, neither deleted nor taken back by undo");
        }
    }
    for (const auto& stored : m_store.documents) {
        if (m_gone.count(stored.first) != 0) {
            broken("artwork ", stored.first, " is written again after it left the store");
        }
        // Held from now on, so a document first seen in this call can be missed by the next one at
        // the earliest.
        m_held.insert(stored.first);
    }
    for (const library::Entry& entry : library.entries()) {
        if (m_gone.count(entry.id) != 0) {
            broken("the gallery lists artwork ", entry.id, ", which has left the store");
        }
    }
}

void LibraryInvariants::followOpenArtwork(TestProgram& program) {
    const std::string open = program.launched->library->openId();
    const artwork::Artwork& artwork = program.artwork();
    if (open != m_open) {
        if (!m_open.empty()) {
            // m_openCells was copied by the previous check, so it is the last sight of the artwork
            // being left; checkFlushed compares it with the stored one.
            m_lastShown[m_open] = m_openCells;
        }
        // The open artwork can still change, so an old record of it would be wrong; checkFlushed
        // compares its live cells instead.
        m_lastShown.erase(open);
        // "Ja" and an opened picture begin a new artwork as a step, whose snapshot holds the
        // cells before; "Neu", "Kopie" and opening one leave no snapshot.
        if (m_known.insert(open).second && !artwork.snapshot().empty()) {
            m_begun[open] = Begun{m_open, artwork.snapshot()};
        }
    }
    // The id is tested besides the count, as two artworks could have the same number of changes.
    if (open != m_open || artwork.revision() != m_openRevision) {
        m_openCells = artwork.copyOfCells();
        m_openRevision = artwork.revision();
    }
    m_open = open;
}

// Needs check to have followed the latest input: otherwise m_lastShown may still hold outdated
// cells of the artwork that is open now.
void LibraryInvariants::checkFlushed(TestProgram& program) {
    const Library& library = *program.launched->library;
    const std::string& open = library.openId();
    const std::span<const ui::Color> cells = program.artwork().cells();
    const bool openStored = m_store.documents.count(open) != 0;
    if (openStored && !same(m_store.cellsOf(open), cells)) {
        broken("after a flush the open artwork ", open, " is stored otherwise than it is shown");
    }
    if (!openStored && !isWhite(cells)) {
        broken("after a flush the open artwork ", open, " is painted on but not stored");
    }
    std::set<std::string> listed;
    for (const library::Entry& entry : library.entries()) {
        // The set finds duplicates here and answers the lookups in both loops below.
        if (!listed.insert(entry.id).second) {
            broken("the gallery lists artwork ", entry.id, " twice");
        }
        if ((entry.id != open || openStored) && m_store.documents.count(entry.id) == 0) {
            broken("after a flush the gallery lists artwork ", entry.id, ", which is not stored");
        }
    }
    for (const auto& stored : m_store.documents) {
        if (listed.count(stored.first) == 0) {
            broken("after a flush the store holds artwork ", stored.first,
                   ", which the gallery does not list");
        }
    }
    for (const auto& [id, shown] : m_lastShown) {
        // Deleted artworks keep their record in m_lastShown but are not listed, so they are
        // skipped. For the others the loop over the entries has already shown that a document
        // exists to read.
        if (listed.count(id) != 0 && !same(m_store.cellsOf(id), shown)) {
            broken("after a flush artwork ", id, " is not stored as it was last shown");
        }
    }
    // What a flush leaves claimed: the open artwork, and the one "Ja" left while undo may still
    // go back to it.
    const auto begun = m_begun.find(open);
    for (const std::string& claim : m_store.claims) {
        // With B open and begun from A, claims on A and B pass and one on C is broken. If B has no
        // such beginning, only B may be claimed.
        if (claim != open && (begun == m_begun.end() || claim != begun->second.from)) {
            broken("after a flush artwork ", claim, " is still claimed, though not open");
        }
    }
}

}  // namespace fuzz

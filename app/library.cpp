/*
 * Keeps one artwork open at a time out of a store of many, and carries its saving, history,
 * thumbnail and claim along when another takes its place. A DocumentKeeper per open artwork
 * decides when to save; its writes pass through m_queue and report back over a KeeperChannel,
 * which may outlive the keeper. Switching closes the old artwork first, so that its last changes
 * are written or kept in m_unsaved. tick drives the keeper, the retries, the queue and the release
 * of claims, in that order, while committed steps arrive through stepCommitted, which records them
 * and notices an undo that leads back to the previous artwork.
 */
#include "app/library.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "document/document.h"
#include "document/timelapse_export.h"
#include "texts/texts.h"

namespace {

// What tick starts from without a keeper, so that any real time wins in std::min.
constexpr double kNever = std::numeric_limits<double>::infinity();
// Thumbnails kept decoded (48 KiB each): well over the gallery's views (18 at most), whose cells
// must stay while they are shown, so that memory stays the same for a library of any size.
constexpr std::size_t kThumbnailsKept = 48;

std::vector<ui::Color> whiteArtwork() {
    return std::vector<ui::Color>(artwork::kCells, ui::Color::clearColor());
}

}  // namespace

// What one open artwork's keeper hears of its writes, shared with the queued jobs, which may end
// after the keeper is gone.
struct KeeperChannel {
    // True from the moment a write is queued until its job has ended.
    bool pending = false;
    // Handed to the keeper once, then empty again.
    std::optional<std::string> outcome;
    bool orphaned = false;  // the artwork was closed: a failure is reported by the job itself
    // The closed artwork's document, while its last write is still on its way (a page's storage
    // answers later): kept again as unsaved only when that write fails.
    std::optional<std::vector<std::uint8_t>> closedDocument;
};

// The artwork and the store are held by reference and must outlive the library, whose destructor
// still calls the artwork.
Library::Library(artwork::Artwork& artwork, library::Store& store, Hooks hooks)
    : m_artwork(artwork), m_store(store), m_hooks(std::move(hooks)), m_queue(store) {
    m_artwork.addStepListener(this);
}

Library::~Library() {
    m_artwork.removeStepListener(this);
}

std::string Library::openName() const {
    return m_store.name() + "/" + m_openId + ".png";
}

void Library::report(Notice::Kind kind, std::string line) {
    if (m_hooks.report) {
        m_hooks.report({kind, std::move(line)});
    }
}

// --- Start ---

bool Library::start() {
    library::Listing listing = m_store.list();
    if (!listing.error.empty()) {
        report(Notice::Kind::cannotList, texts::cannotReadLibrary(m_store.name(), listing.error));
    }
    m_entries = std::move(listing.entries);
    for (const library::Entry& entry : m_entries) {
        // Starts from the newest stored time, so that changeTime goes beyond it even when the
        // clock is behind.
        m_lastChangeTime = std::max(m_lastChangeTime, entry.changed);
    }
    sortEntries();
    // The artwork last opened may have been removed since; then the most recently changed one is
    // taken, which sorting has put first.
    const std::string last = m_store.lastOpened();
    const std::string first = positionOf(last) >= 0 ? last
                              : m_entries.empty()   ? std::string()
                                                    : m_entries.front().id;
    if (!first.empty()) {
        openId(first);
    }
    // Still empty when nothing is listed, when the document could not be opened, or when the store
    // has not answered yet. In the last case the answer closes this new artwork again, and it
    // vanishes if nobody painted on it.
    if (m_openId.empty()) {
        createUnstored();
    }
    return listing.error.empty();
}

// --- The open artwork ---

std::unique_ptr<DocumentKeeper> Library::makeKeeper(const std::string& id) {
    // The functions below capture the id and the channel by value, so a job that ends after a
    // switch still speaks of its own artwork. The keeper's read gives nothing, because openId
    // reads the documents itself.
    auto channel = std::make_shared<KeeperChannel>();
    m_channel = channel;
    DocumentStore store{
        m_store.name() + "/" + id + ".png",
        [] { return DocumentStore::Stored{}; },
        [this, id, channel](std::vector<std::uint8_t> bytes) {
            // Set before the push: if the job ended inside it, setting these afterwards would wipe
            // out its result.
            channel->pending = true;
            channel->outcome.reset();
            touchEntry(id);
            m_queue.push(
                {id, std::move(bytes), [this, id, channel](const std::string& outcome) {
                     channel->pending = false;
                     channel->outcome = outcome;
                     // No keeper is left to report the failure or to try again, so the job does
                     // the one and m_unsaved takes over the other. A document already waiting
                     // there is not replaced.
                     if (channel->orphaned && !outcome.empty()) {
                         report(Notice::Kind::cannotSave,
                                texts::cannotSave(m_store.name() + "/" + id + ".png", outcome));
                         if (channel->closedDocument && !m_unsaved.contains(id)) {
                             m_unsaved[id] = std::move(*channel->closedDocument);
                         }
                     }
                     channel->closedDocument.reset();
                 }});
        },
        [this, channel]() -> std::optional<std::string> {
            // Lets the queue move on without waiting, so that a write that has just ended is seen
            // in this same call.
            m_queue.poll(false);
            if (channel->pending) {
                return std::nullopt;
            }
            return std::exchange(channel->outcome, std::nullopt);
        },
        [this] { m_queue.poll(true); },
        [this, id](std::span<const std::uint8_t> png, std::string& error) {
            return m_store.writeCopy(id, png, error);
        },
    };
    auto keeper =
        std::make_unique<DocumentKeeper>(m_artwork, std::move(store), [this](const Notice& notice) {
            if (m_hooks.report) {
                m_hooks.report(notice);
            }
        });
    // The keeper holds a pointer to the member itself. Switching artworks replaces the member's
    // contents, so the pointer stays good.
    keeper->keepHistory(&m_history);
    // The setting belongs to a keeper, and each artwork gets a new one.
    if (m_finishedStepsAtOnce) {
        keeper->saveFinishedStepsAtOnce();
    }
    return keeper;
}

// With keepClaim the store's claim on the artwork is not given up, for callers that may come back
// to it: a new artwork that undo can take back, and a deletion.
void Library::closeOpenArtwork(bool keepClaim) {
    // First: a stroke that ends here is no undo of "Ja", and must not switch artworks while
    // this one closes.
    if (m_previous) {
        m_releaseWhenIdle.push_back(m_previous->id);
        m_previous.reset();
    }
    m_artwork.commit();
    if (m_keeper) {
        // Told that it is ending, the keeper writes pending changes without waiting for a quiet
        // moment.
        m_keeper->tick(m_now, true);
        if (const auto channel = m_channel.lock()) {
            // Set only after that tick, so that a failure the keeper has already reported is not
            // reported again by the job.
            channel->orphaned = true;
        }
        // Queuing a write clears m_openUnstored through touchEntry. If it is still set and the
        // keeper has nothing to save, the artwork was never changed.
        const bool untouched = m_openUnstored && m_keeper->isSaved();
        // An outside file has no id to keep a document under, so it is left out.
        if (!m_outside && !m_keeper->isSaved()) {
            // A write still on its way is no failure yet: its outcome decides (see makeKeeper).
            const auto channel = m_channel.lock();
            if (channel && channel->pending && m_keeper->isWritingLatest()) {
                channel->closedDocument = documentPng(m_artwork, 1, &m_history);
            } else {
                m_unsaved[m_openId] = documentPng(m_artwork, 1, &m_history);
            }
        }
        m_keeper.reset();
        if (m_outside) {
            m_outside = false;
        } else if (untouched) {
            // A new artwork nobody painted on: it was never stored and leaves no trace.
            std::erase_if(m_entries,
                          [this](const library::Entry& entry) { return entry.id == m_openId; });
            m_thumbnails.erase(m_openId);
        } else {
            // The cells are at hand, so the thumbnail is marked as requested and the gallery need
            // not read the document back.
            m_thumbnails[m_openId] = {m_artwork.copyOfCells(), true, ++m_thumbnailUse};
        }
    }
    // Writes for this id may still be queued; tick gives up the claim once the queue is idle.
    if (!keepClaim && !m_openId.empty()) {
        m_releaseWhenIdle.push_back(m_openId);
    }
    m_openId.clear();
    m_openUnstored = false;
    listChanged();
}

// Needs m_openId to be set. Call it before makeKeeper: the keeper takes the revision it finds as
// saved, which must be the one after this load.
void Library::showOpened(std::span<const ui::Color> cells, document::History history) {
    beginHistory(std::move(history), cells);
    m_artwork.load(cells);
    // Undo must not bring back cells of the artwork shown before.
    m_artwork.clearSnapshot();
    m_store.setLastOpened(m_openId);
    if (m_hooks.redraw) {
        m_hooks.redraw();
    }
    listChanged();
}

// A document whose write failed is newer than what the store holds, so it goes first. The answer
// may come inside this call or later.
void Library::read(const std::string& id, std::function<void(library::Stored)> done) {
    if (const auto unsaved = m_unsaved.find(id); unsaved != m_unsaved.end()) {
        done({unsaved->second, {}});
    } else {
        m_store.read(id, std::move(done));
    }
}

// The open artwork is closed only after the new document has been read and decoded, so a failure
// leaves it in place.
void Library::openId(const std::string& id) {
    const std::weak_ptr<int> alive = m_alive;
    read(id, [this, id, alive](library::Stored stored) {
        if (alive.expired()) {
            return;
        }
        if (!stored.error.empty() || !stored.bytes) {
            report(Notice::Kind::cannotRead,
                   texts::cannotRead(m_store.name() + "/" + id + ".png",
                                     stored.error.empty() ? texts::kNoSuchFile : stored.error));
            return;
        }
        const document::Result result = document::decode(*stored.bytes);
        if (!result.ok()) {
            report(Notice::Kind::cannotOpen,
                   texts::cannotOpen(m_store.name() + "/" + id + ".png", result.error));
            return;
        }
        // The same artwork may have been opened while this read was under way; loading it again
        // would throw away what was painted since.
        if (id == m_openId) {
            return;
        }
        document::History history = historyIn(*stored.bytes, m_store.name() + "/" + id + ".png");
        closeOpenArtwork(false);
        // Refused when the artwork is open elsewhere. Painting then goes on in a copy under an id
        // of its own, so that the two do not overwrite each other.
        if (!m_store.claim(id)) {
            openCopyOf(result.cells, std::move(history));
            report(Notice::Kind::openedCopy, texts::openedCopy(id, m_openId));
            return;
        }
        m_openId = id;
        showOpened(result.cells, std::move(history));
        m_keeper = makeKeeper(id);
        // The bytes came from m_unsaved, so the store still lacks them, and the duty to write them
        // passes to the keeper.
        if (m_unsaved.erase(id) != 0) {
            m_keeper->treatAsUnsaved(m_now);
        }
    });
}

void Library::openCopyOf(std::span<const ui::Color> cells, document::History history) {
    m_openId = addEntry();
    showOpened(cells, std::move(history));
    m_keeper = makeKeeper(m_openId);
    m_keeper->treatAsUnsaved(m_now);
}

// The new artwork is listed but not marked unsaved, so nothing is written until someone paints.
// createArtwork, in contrast, has it written in any case.
void Library::createUnstored() {
    m_openId = addEntry();
    m_openUnstored = true;
    showOpened(whiteArtwork(), {});
    m_keeper = makeKeeper(m_openId);
}

std::string Library::addEntry() {
    std::string id = m_store.newId();
    m_store.claim(id);
    // The front is the right place without sorting, since changeTime is later than every time
    // handed out or listed before.
    m_entries.insert(m_entries.begin(), {id, changeTime()});
    return id;
}

// Runs when a write is queued, which moves the artwork to the front of the list. An id no longer
// listed is ignored.
void Library::touchEntry(const std::string& id) {
    const int position = positionOf(id);
    if (position < 0) {
        return;
    }
    m_entries[static_cast<std::size_t>(position)].changed = changeTime();
    sortEntries();
    // Only a write of the open artwork ends its unstored state; a late one of another artwork does
    // not.
    m_openUnstored = m_openUnstored && id != m_openId;
    listChanged();
}

// Each time is later than the last, so the order holds even if the clock is set back: after 1000,
// a clock at 990 gives 1001 and one at 5000 gives 5000. Without a clock it simply counts up.
std::int64_t Library::changeTime() {
    const std::int64_t now = m_hooks.wallClock ? m_hooks.wallClock() : 0;
    m_lastChangeTime = std::max(now, m_lastChangeTime + 1);
    return m_lastChangeTime;
}

void Library::sortEntries() {
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const library::Entry& a, const library::Entry& b) {
                         // Newest first; the id breaks ties, so that the order does not depend on
                         // how the store lists them.
                         return a.changed != b.changed ? a.changed > b.changed : a.id > b.id;
                     });
}

int Library::positionOf(const std::string& id) const {
    if (id.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The artwork stays out of the list and m_openId stays empty. The last opened id is not changed
// either, so the next start returns to the library's own artwork.
void Library::openOutside(std::span<const ui::Color> cells, std::span<const std::uint8_t> bytes,
                          DocumentStore store) {
    document::History history = historyIn(bytes, store.name);
    closeOpenArtwork(false);
    // Set after closing, because closeOpenArtwork reads and clears the flag for the artwork
    // before.
    m_outside = true;
    beginHistory(std::move(history), cells);
    m_artwork.load(cells);
    m_artwork.clearSnapshot();
    m_keeper =
        std::make_unique<DocumentKeeper>(m_artwork, std::move(store), [this](const Notice& notice) {
            if (m_hooks.report) {
                m_hooks.report(notice);
            }
        });
    m_keeper->keepHistory(&m_history);
    if (m_hooks.redraw) {
        m_hooks.redraw();
    }
}

void Library::takeIntoLibrary() {
    // Only the place of storage changes: cells and history stay, and a new keeper saves them under
    // a new id.
    m_moveIn = false;
    if (!m_outside) {
        return;
    }
    m_artwork.commit();
    m_keeper.reset();
    m_outside = false;
    m_openId = addEntry();
    m_keeper = makeKeeper(m_openId);
    m_keeper->treatAsUnsaved(m_now);
    m_store.setLastOpened(m_openId);
    report(Notice::Kind::movedIntoLibrary, texts::movedIntoLibrary(openName()));
    listChanged();
}

// --- New artworks that undo can take back ---

void Library::beginArtworkAfter(std::span<const ui::Color> newCells, document::History history) {
    // Prepares the new artwork but leaves the cells alone; the step that replaces them follows, as
    // in importPicture. The old cells and id are copied first, because closing clears the id.
    std::vector<ui::Color> previousCells = m_artwork.copyOfCells();
    const std::string previousId = m_openId;
    closeOpenArtwork(true);
    // Only after closing, which still writes the old document with this history.
    document::History previousHistory = std::exchange(m_history, std::move(history));
    m_lastStepTime.reset();
    // The new history does not start from the cells on screen, so the next step is recorded as a
    // difference to the whole picture.
    m_recordWhole = true;
    m_openId = addEntry();
    m_keeper = makeKeeper(m_openId);
    m_store.setLastOpened(m_openId);
    // When the cells differ, the replacing step must not be taken for the user's decision, so
    // stepCommitted skips it. When they are equal, the very next step decides.
    const bool changes =
        !std::equal(previousCells.begin(), previousCells.end(), newCells.begin(), newCells.end());
    m_previous =
        Previous{previousId, std::move(previousCells), std::move(previousHistory), changes};
    if (!changes) {
        // Cells that stay as they were make no step that the keeper would see: the new artwork
        // is written anyway, so that the gallery never lists one the store lacks.
        m_keeper->treatAsUnsaved(m_now);
    }
}

void Library::beginNewArtwork() {
    beginArtworkAfter(whiteArtwork(), {});
}

bool Library::importPicture(std::span<const std::uint8_t> bytes, const std::string& name) {
    const document::Result result = document::decode(bytes);
    if (!result.ok()) {
        report(Notice::Kind::cannotOpen, texts::cannotOpen(name, result.error));
        return false;
    }
    // A picture that carries a history (an export of ours) keeps it; any other begins with itself.
    beginArtworkAfter(result.cells, historyIn(bytes, name));
    // Made as a step and not loaded, so that undo can lead back to the artwork before.
    m_artwork.replaceWith(result.cells);
    report(Notice::Kind::imported, texts::imported(name, openName()));
    if (!result.note.empty()) {
        report(Notice::Kind::openedAsPixels, texts::openedAsPixels(name, result.note));
    }
    if (m_hooks.redraw) {
        m_hooks.redraw();
    }
    return true;
}

// The first step after the replacing one settles the matter: an undo returns to the previous
// artwork, and any other step keeps the new one and gives up the claim on the old.
void Library::stepCommitted(const artwork::Change& change) {
    record(change);
    if (!m_previous) {
        return;
    }
    if (m_previous->skipNextStep) {
        m_previous->skipNextStep = false;
        return;
    }
    Previous previous = std::move(*m_previous);
    m_previous.reset();
    // Only undo gives back the snapshot's cells; a stroke that paints the cells of before
    // again is painting on the new artwork.
    const std::span<const ui::Color> cells = m_artwork.cells();
    const std::vector<ui::Color>& snapshot = m_artwork.snapshot();
    // The id is empty when the previous artwork was an outside file; then there is no library
    // artwork to go back to.
    if (std::equal(cells.begin(), cells.end(), previous.cells.begin(), previous.cells.end()) &&
        std::equal(cells.begin(), cells.end(), snapshot.begin(), snapshot.end()) &&
        !previous.id.empty()) {
        goBackTo(std::move(previous));
    } else if (!previous.id.empty()) {
        m_releaseWhenIdle.push_back(previous.id);
    }
}

// The undo has already restored the cells, so only the id, the history and the keeper are changed
// back.
void Library::goBackTo(Previous previous) {
    // The new artwork goes without a trace: its writes end first, then it is removed.
    const std::string discarded = m_openId;
    if (const auto channel = m_channel.lock()) {
        channel->orphaned = true;
    }
    m_keeper.reset();
    // A job without bytes removes the document.
    m_queue.push({discarded, std::nullopt, {}});
    m_releaseWhenIdle.push_back(discarded);
    std::erase_if(m_entries,
                  [&discarded](const library::Entry& entry) { return entry.id == discarded; });
    m_thumbnails.erase(discarded);
    m_openId = previous.id;
    m_history = std::move(previous.history);
    m_lastStepTime.reset();
    // The restored history belongs to the cells now on screen, so the next step can be recorded
    // cell by cell again.
    m_recordWhole = false;
    m_keeper = makeKeeper(m_openId);
    if (m_unsaved.erase(m_openId) != 0) {
        m_keeper->treatAsUnsaved(m_now);
    }
    m_store.setLastOpened(m_openId);
    listChanged();
}

// --- The history ---

void Library::record(const artwork::Change& change) {
    // Pauses count up to their longest; the first step after an artwork opened follows one.
    const std::int64_t now = m_hooks.wallClock ? m_hooks.wallClock() : 0;
    // A first step on an empty history gets no delay, and on an existing one the longest. The
    // clamp also turns a negative pause, from a clock set back, into 0.
    const std::int64_t pause = m_lastStepTime
                                   ? now - *m_lastStepTime
                                   : (m_history.empty() ? 0 : document::History::kLongestPauseMs);
    const auto delay = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(pause, 0, document::History::kLongestPauseMs));
    m_lastStepTime = now;
    if (std::exchange(m_recordWhole, false)) {
        m_history.addDifference(delay, m_artwork.cells());
        return;
    }
    // Only the new colours are stored; the history knows the state before each step from the steps
    // that precede it.
    m_stepCells.clear();
    for (const artwork::CellChange& cell : change.cells) {
        m_stepCells.push_back({cell.index, cell.after});
    }
    m_history.addStep(delay, m_stepCells);
}

void Library::beginHistory(document::History history, std::span<const ui::Color> cells) {
    m_history = std::move(history);
    // A document without a history begins with its picture; one changed elsewhere gets that
    // change as a step.
    m_history.addDifference(m_history.empty() ? 0 : document::History::kLongestPauseMs, cells);
    m_lastStepTime.reset();
    m_recordWhole = false;
}

// Damage to the history is reported but does not stop the artwork from opening.
document::History Library::historyIn(std::span<const std::uint8_t> bytes, const std::string& name) {
    document::HistoryRead read = document::readHistory(bytes);
    if (!read.problem.empty()) {
        report(Notice::Kind::historyDropped, texts::historyDropped(name, read.problem));
    }
    return std::move(read.history);
}

std::vector<std::uint8_t> Library::openDocumentPng(int scale) {
    return documentPng(m_artwork, scale, &m_history);
}

// --- Saving ---

double Library::tick(double now, bool ending) {
    // Kept for methods that are given no time of their own, such as those that close or create
    // artworks.
    m_now = now;
    if (m_moveIn) {
        takeIntoLibrary();
    }
    // At the end a deletion can no longer be undone. Its removal is queued before the poll below,
    // which is told to wait.
    if (ending) {
        forgetDeleted();
    }
    double next = m_keeper ? m_keeper->tick(now, ending) : kNever;
    if (m_moveIn) {
        // The named file refused the write just now: the artwork is saved in the library at once.
        takeIntoLibrary();
        next = m_keeper->tick(now, ending);
    }
    if (!m_unsaved.empty() && (ending || now >= m_unsavedRetry)) {
        writeUnsaved();
        m_unsavedRetry = now + DocumentKeeper::kRetry;
    }
    const bool idle = m_queue.poll(ending);
    if (idle) {
        for (const std::string& id : m_releaseWhenIdle) {
            // An id listed here may be in use again. Skipping it for good is fine, because closing
            // it, settling m_previous or saving its document lists it anew.
            if (id != m_openId && (!m_previous || id != m_previous->id) &&
                !m_unsaved.contains(id)) {
                m_store.release(id);
            }
        }
        m_releaseWhenIdle.clear();
    } else {
        // Jobs still run, so look again soon, even if the keeper has nothing to do.
        next = std::min(next, now + DocumentKeeper::kPoll);
    }
    return m_unsaved.empty() ? next : std::min(next, m_unsavedRetry);
}

void Library::writeUnsaved() {
    // A write that ends at once takes its document out of m_unsaved: go through a copy.
    const std::map<std::string, std::vector<std::uint8_t>> unsaved = m_unsaved;
    for (const auto& document : unsaved) {
        m_queue.push(
            {document.first, document.second,
             [this, id = document.first, bytes = document.second](const std::string& outcome) {
                 const auto found = m_unsaved.find(id);
                 // The artwork may have been reopened and closed with newer bytes while this write
                 // ran; then success for the old bytes must not drop the new ones. A failed
                 // document stays and is tried again after kRetry.
                 if (outcome.empty() && found != m_unsaved.end() && found->second == bytes) {
                     m_unsaved.erase(found);
                     m_releaseWhenIdle.push_back(id);
                 }
             }});
    }
}

bool Library::saveNow() {
    return m_keeper && m_keeper->saveNow();
}

void Library::saveFinishedStepsAtOnce() {
    m_finishedStepsAtOnce = true;
    if (m_keeper) {
        m_keeper->saveFinishedStepsAtOnce();
    }
}

bool Library::isSaved() const {
    // Changes can wait in three places: with the keeper, in the queue, and among the documents
    // whose write failed.
    return (!m_keeper || m_keeper->isSaved()) && m_queue.idle() && m_unsaved.empty();
}

// --- The gallery ---

std::string Library::idAt(int position) const {
    if (position < 0 || position >= count()) {
        return {};
    }
    return m_entries[static_cast<std::size_t>(position)].id;
}

// Gives -1 for an outside file, which has no id.
int Library::currentPosition() const {
    return positionOf(m_openId);
}

// Empty while the document has not arrived or when it cannot be shown. Use the span at once: a
// later call may evict the cells behind it.
std::span<const ui::Color> Library::thumbnailCells(int position) {
    const std::string id = idAt(position);
    if (id.empty()) {
        return {};
    }
    if (id == m_openId) {
        return m_artwork.cells();
    }
    Thumbnail& thumbnail = m_thumbnails[id];
    thumbnail.used = ++m_thumbnailUse;
    if (!thumbnail.requested) {
        // Set before reading, so that repeated calls do not ask again. A document that cannot be
        // read is thus asked for once, until its entry is evicted.
        thumbnail.requested = true;
        // A store that reads at once answers inside this call: the gallery gets the cells as the
        // answer, and is told of a change only when they come later.
        const auto answering = std::make_shared<bool>(true);
        const std::weak_ptr<int> alive = m_alive;
        read(id, [this, id, answering, alive](library::Stored stored) {
            if (alive.expired()) {
                return;  // the library has gone while the page read
            }
            // Looked up anew, because the entry may have been evicted or erased before the answer
            // came.
            const auto found = m_thumbnails.find(id);
            if (found == m_thumbnails.end() || !stored.bytes) {
                return;
            }
            document::Result result = document::decode(*stored.bytes);
            if (result.ok()) {
                found->second.cells = std::move(result.cells);
                if (!*answering) {
                    listChanged();
                }
            }
        });
        *answering = false;
        // The entry just added has the highest use number, so it is not the one to go.
        evictThumbnails();
    }
    return m_thumbnails[id].cells;
}

void Library::evictThumbnails() {
    // Drops the entry whose last use lies furthest back: with 49 entries, one goes.
    while (m_thumbnails.size() > kThumbnailsKept) {
        auto oldest = m_thumbnails.begin();
        for (auto it = m_thumbnails.begin(); it != m_thumbnails.end(); ++it) {
            if (it->second.used < oldest->second.used) {
                oldest = it;
            }
        }
        m_thumbnails.erase(oldest);
    }
}

void Library::open(int position) {
    const std::string id = idAt(position);
    // Choosing the artwork that is already open only closes the gallery.
    if (!id.empty() && id != m_openId) {
        openId(id);
    }
    closeGallery();
}

void Library::createArtwork() {
    closeOpenArtwork(false);
    m_openId = addEntry();
    showOpened(whiteArtwork(), {});
    m_keeper = makeKeeper(m_openId);
    m_keeper->treatAsUnsaved(m_now);
    closeGallery();
}

void Library::copyCurrent() {
    if (m_openId.empty()) {
        return;
    }
    std::vector<ui::Color> cells = m_artwork.copyOfCells();
    // Copied and not moved, because closing still writes the original with its history.
    document::History history = m_history;
    closeOpenArtwork(false);
    openCopyOf(cells, std::move(history));
}

void Library::takeMomentAsNewArtwork(const document::History& whole, int steps) {
    // The shortened history supplies the picture too: its last state is the moment chosen. Both
    // are taken before closing, so this holds even if `whole` is the open artwork's own history.
    document::History history = whole.firstSteps(steps);
    const std::vector<ui::Color> cells(history.lastState().begin(), history.lastState().end());
    closeOpenArtwork(false);
    openCopyOf(cells, std::move(history));
    closeGallery();
}

void Library::deleteCurrent() {
    if (m_openId.empty()) {
        return;
    }
    // One deletion at a time can be undone; an earlier one becomes final here.
    forgetDeleted();
    const std::string id = m_openId;
    // Closing writes what was painted last, also on a new artwork not yet written, and drops a
    // new one nobody painted on: only what is still listed then is kept for undo, and claimed.
    closeOpenArtwork(true);
    // Only the list entry goes now. The document stays in the store until forgetDeleted, so
    // undoDelete can read it again.
    if (const int position = positionOf(id); position >= 0) {
        m_deleted = m_entries[static_cast<std::size_t>(position)];
        m_entries.erase(m_entries.begin() + position);
    } else {
        m_releaseWhenIdle.push_back(id);
    }
    if (!m_entries.empty()) {
        openId(m_entries.front().id);
    }
    // Empty when no artwork is left or the next one could not be opened; there must still be
    // something to paint on.
    if (m_openId.empty()) {
        createUnstored();
    }
    listChanged();
}

void Library::undoDelete() {
    if (!m_deleted) {
        return;
    }
    const library::Entry entry = *m_deleted;
    m_deleted.reset();
    // The entry keeps its old change time, so sorting puts it back in its former place.
    m_entries.push_back(entry);
    sortEntries();
    openId(entry.id);
    listChanged();
}

void Library::forgetDeleted() {
    if (!m_deleted) {
        return;
    }
    const std::string id = m_deleted->id;
    m_deleted.reset();
    m_thumbnails.erase(id);
    // Otherwise a retry would write the document again after its removal.
    m_unsaved.erase(id);
    m_queue.push({id, std::nullopt, [this, id](const std::string& outcome) {
                      if (!outcome.empty()) {
                          report(Notice::Kind::cannotSave, texts::cannotRemove(id, outcome));
                      }
                  }});
    m_releaseWhenIdle.push_back(id);
}

void Library::exportCurrent() {
    if (m_hooks.exportArtwork) {
        m_hooks.exportArtwork();
    } else {
        exportThroughStore();
    }
}

void Library::exportThroughStore() {
    if (m_keeper) {
        m_keeper->exportCopy();
    }
}

std::string Library::exportTimelapse(int scale, const AnimationWriter& write) {
    // Ends a stroke under way, so that it is recorded and appears in the timelapse.
    m_artwork.commit();
    const document::Animation animation =
        document::exportTimelapse(m_history, scale, document::AnimationFormat::gif);
    // GIF is what was asked for, but the result names its own format, and the file ending and the
    // message follow that.
    const bool gif = animation.format == document::AnimationFormat::gif;
    std::string error;
    const std::string path = write(animation.bytes, gif ? ".gif" : ".png", error);
    if (path.empty()) {
        report(Notice::Kind::cannotExportTimelapse, texts::cannotExportTimelapse(error));
    } else {
        report(Notice::Kind::timelapseExported,
               gif ? texts::timelapseExported(path) : texts::timelapseAsApng(path));
    }
    return path;
}

void Library::closeGallery() {
    if (m_hooks.showGallery) {
        m_hooks.showGallery(false);
    }
}

void Library::playTimelapse() {
    if (m_hooks.playTimelapse) {
        m_hooks.playTimelapse();
    }
}

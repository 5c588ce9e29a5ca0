/*
 * Keeps an artwork and its stored PNG in step by comparing revision numbers instead of listening
 * for changes. A tick holds the artwork's revision against the one last seen, the one stored and
 * the one that last failed, and from that picks a time to write. startWrite hands the bytes to the
 * store and collectOutcome settles the result later, so a write spans several ticks unless it is
 * waited for. One write runs at a time, and m_writing holds its revision until the outcome is
 * collected.
 */
#include "app/document_keeper.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "artwork/artwork.h"
#include "document/document.h"
#include "document/history.h"
#include "texts/texts.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

}  // namespace

OpenOutcome openDocument(artwork::Artwork& artwork, std::span<const std::uint8_t> bytes,
                         const std::string& name) {
    // Decoding comes before the artwork is touched, which is why a bad file leaves it as it was.
    const document::Result result = document::decode(bytes);
    if (!result.ok()) {
        return {false, texts::cannotOpen(name, result.error)};
    }
    artwork.replaceWith(result.cells);
    if (!result.note.empty()) {
        return {true, texts::openedAsPixels(name, result.note)};
    }
    return {true, {}};
}

// The history is not const because writing it may merge steps, so even a save can change it.
// Without one, the step bytes are empty.
std::vector<std::uint8_t> documentPng(const artwork::Artwork& artwork, int scale,
                                      document::History* history) {
    const std::vector<std::uint8_t> steps =
        history ? document::writeHistory(*history) : std::vector<std::uint8_t>();
    return document::exportScaled(artwork.cells(), scale, steps);
}

// Both revisions start at the artwork's present one: what it shows now counts as saved until it
// changes or treatAsUnsaved is called.
DocumentKeeper::DocumentKeeper(artwork::Artwork& artwork, DocumentStore store, Report report)
    : m_artwork(artwork),
      m_store(std::move(store)),
      m_report(std::move(report)),
      m_savedRevision(artwork.revision()),
      m_seenRevision(artwork.revision()) {}

DocumentKeeper::Restored DocumentKeeper::restore() {
    const DocumentStore::Stored stored = m_store.read();
    if (!stored.error.empty()) {
        m_report({Notice::Kind::cannotRead, texts::cannotRead(m_store.name, stored.error)});
        return Restored::unreadable;
    }
    if (!stored.bytes) {
        return Restored::shown;  // a new document: it is written at the first change
    }
    const document::Result result = document::decode(*stored.bytes);
    if (!result.ok()) {
        m_report({Notice::Kind::cannotOpen, texts::cannotOpen(m_store.name, result.error)});
        return Restored::unopenable;
    }
    m_artwork.load(result.cells);
    if (!result.note.empty()) {
        m_report({Notice::Kind::openedAsPixels, texts::openedAsPixels(m_store.name, result.note)});
    }
    // Taken after load, so that the cells just read do not look like a change and get written
    // straight back.
    m_savedRevision = m_seenRevision = m_artwork.revision();
    return Restored::shown;
}

void DocumentKeeper::noticeChanges(double now) {
    const std::uint64_t revision = m_artwork.revision();
    if (revision == m_seenRevision) {
        return;
    }
    // Each change moves m_lastChange and so restarts the quiet wait, while m_firstUnsaved stays at
    // the oldest one and bounds the total wait.
    m_seenRevision = revision;
    m_lastChange = now;
    if (!m_firstUnsaved) {
        m_firstUnsaved = now;
    }
}

double DocumentKeeper::tick(double now, bool ending) {
    // 1. See whether the cells changed since the last tick.
    // 2. While a write runs, wait for its outcome (at the end, until it is there).
    // 3. Nothing unsaved: nothing to do until the next change. Only what the last failed write
    //    held: try again kRetry after it (at the end at once).
    // 4. Write once the changes have been quiet for kQuiet, or kLongest after the first one (or
    //    at once when told to and no step is under way).
    m_now = now;
    // Changes are noted even while a write runs, so that their wait counts from when they were
    // seen and not from the end of that write.
    noticeChanges(now);
    if (m_writing && !collectOutcome(ending)) {
        return now + kPoll;
    }
    const std::uint64_t revision = m_artwork.revision();
    if (revision == m_savedRevision) {
        return kNever;
    }
    // This holds only while nothing has changed since the failure; a new change has another
    // revision and takes the normal path below. A failure collected at 20.0 is tried again at
    // 25.0.
    if (m_failedAt == revision && !ending) {
        if (now < m_failedTime + kRetry) {
            return m_failedTime + kRetry;
        }
        startWrite();
        return now + kPoll;
    }
    // With changes seen at 10.0, 10.2, 10.4 and 10.6, quiet would end at 10.9, but the first one
    // is due by 10.8, so the write starts at 10.8.
    const double due =
        m_finishedStepsAtOnce && !m_artwork.isStepUnderWay()
            ? now
            : std::min(m_lastChange + kQuiet, m_firstUnsaved.value_or(m_lastChange) + kLongest);
    if (!ending && now < due) {
        return due;
    }
    startWrite();
    if (ending) {
        collectOutcome(true);
        return kNever;
    }
    return now + kPoll;
}

void DocumentKeeper::startWrite() {
    // The bytes are made from the cells as they are now. A later change gets another revision and
    // stays unsaved, whatever becomes of this write.
    m_writing = m_seenRevision = m_artwork.revision();
    m_firstUnsaved.reset();
    m_store.write(documentPng(m_artwork, 1, m_history));
}

// Call it only with a write in flight: m_writing is read as soon as there is an outcome.
std::optional<std::string> DocumentKeeper::collectOutcome(bool wait) {
    if (wait) {
        m_store.finish();
    }
    std::optional<std::string> outcome = m_store.outcome();
    if (!outcome) {
        return outcome;
    }
    // The artwork may have moved on during the write, so the revision that was written is marked,
    // not the current one.
    const std::uint64_t written = *m_writing;
    m_writing.reset();
    if (outcome->empty()) {
        m_savedRevision = written;
        if (m_failedAt) {
            m_failedAt.reset();
            m_report({Notice::Kind::savedAgain, texts::savedAgain(m_store.name)});
        }
    } else {
        // m_failedAt doubles as the sign that saving is failing: it silences repeated failures and
        // lets the next success report savedAgain.
        if (!m_failedAt) {
            m_report({Notice::Kind::cannotSave, texts::cannotSaveGoingOn(m_store.name, *outcome)});
        }
        m_failedAt = written;
        m_failedTime = m_now;
    }
    return outcome;
}

bool DocumentKeeper::saveNow() {
    // An older write is settled first, so that startWrite does not overwrite its m_writing and the
    // outcome read below belongs to the new write.
    if (m_writing) {
        collectOutcome(true);
    }
    const bool wasFailing = m_failedAt.has_value();
    startWrite();
    const std::optional<std::string> outcome = collectOutcome(true);
    if (!outcome->empty() && wasFailing) {
        // The first failure was reported; a save the user asked for gets its answer anyway.
        m_report({Notice::Kind::cannotSave, texts::cannotSave(m_store.name, *outcome)});
    }
    return outcome->empty();
}

// Leaves the revisions alone: a copy does not make the document itself count as saved.
std::string DocumentKeeper::exportCopy() {
    if (!m_store.writeCopy) {
        m_report({Notice::Kind::cannotExport, std::string(texts::kNoPlaceForCopy)});
        return {};
    }
    std::string error;
    const std::string path = m_store.writeCopy(documentPng(m_artwork, 8, m_history), error);
    if (path.empty()) {
        m_report({Notice::Kind::cannotExport, texts::cannotExport(error)});
    } else {
        m_report({Notice::Kind::exported, texts::exported(path)});
    }
    return path;
}

bool DocumentKeeper::open(std::span<const std::uint8_t> bytes, const std::string& name) {
    const OpenOutcome outcome = openDocument(m_artwork, bytes, name);
    if (!outcome.message.empty()) {
        m_report({outcome.opened ? Notice::Kind::openedAsPixels : Notice::Kind::cannotOpen,
                  outcome.message});
    }
    return outcome.opened;
}

// At 3.0 this makes the write due at 3.3, or at once if finished steps are saved so. A successful
// write puts a real revision back.
void DocumentKeeper::treatAsUnsaved(double now) {
    // Revisions only grow, so no artwork ever reaches this one.
    m_savedRevision = std::numeric_limits<std::uint64_t>::max();
    m_lastChange = now;
    m_firstUnsaved = now;
}

bool DocumentKeeper::isWritingLatest() const {
    return m_writing && *m_writing == m_artwork.revision();
}

// False while a write is in flight, until its outcome has been collected.
bool DocumentKeeper::isSaved() const {
    return m_artwork.revision() == m_savedRevision && !m_writing;
}

// There is no default case, so a compiler can warn when a new kind lacks its text.
std::string_view screenNotice(Notice::Kind kind) {
    switch (kind) {
        case Notice::Kind::cannotRead:
            return texts::kShortCannotRead;
        case Notice::Kind::cannotOpen:
            return texts::kShortCannotOpen;
        case Notice::Kind::openedAsPixels:
            return texts::kShortOpenedAsPixels;
        case Notice::Kind::cannotSave:
            return texts::kShortCannotSave;
        case Notice::Kind::savedAgain:
            return texts::kShortSavedAgain;
        case Notice::Kind::exported:
            return texts::kShortExported;
        case Notice::Kind::cannotExport:
            return texts::kShortCannotExport;
        case Notice::Kind::openedCopy:
            return texts::kShortOpenedCopy;
        case Notice::Kind::imported:
            return texts::kShortImported;
        case Notice::Kind::cannotList:
            return texts::kShortCannotList;
        case Notice::Kind::movedIntoLibrary:
            return texts::kShortMovedIntoLibrary;
        case Notice::Kind::historyDropped:
            return texts::kShortHistoryDropped;
        case Notice::Kind::timelapseExported:
            return texts::kShortTimelapseExported;
        case Notice::Kind::cannotExportTimelapse:
            return texts::kShortCannotExportTimelapse;
    }
    return {};
}

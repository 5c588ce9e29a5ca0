#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace artwork {
class Artwork;
}
namespace document {
class History;
}

// Where the open document is kept, as the backend offers it: app/ decides when to read and write,
// the backend how (a file written atomically, a record in the browser's storage).
struct DocumentStore {
    struct Stored {
        std::optional<std::vector<std::uint8_t>> bytes;  // none: nothing is stored yet
        std::string error;                               // why it cannot be read
    };

    // How messages name the document: its path, or where the browser keeps it.
    std::string name;
    // The stored bytes.
    std::function<Stored()> read;
    // Starts writing the bytes in place of the stored ones and returns at once.
    std::function<void(std::vector<std::uint8_t> bytes)> write;
    // The outcome of the last write once it has finished: empty when written, else why not;
    // nothing while it runs.
    std::function<std::optional<std::string>()> outcome;
    // Waits until the last write has finished.
    std::function<void()> finish;
    // Writes an enlarged copy where the user finds it; returns its path, or empty with the
    // reason in `error`. May be empty where the backend offers no such place.
    std::function<std::string(std::span<const std::uint8_t> png, std::string& error)> writeCopy;
};

// What opening a file gave: whether the artwork changed, and what to tell the user (empty when
// all went well).
struct OpenOutcome {
    bool opened = false;
    std::string message;
};

// Opens the bytes of a PNG file as the artwork, in one undoable step like the answer "Ja". A
// file that cannot be opened changes nothing: not the artwork, not the undo snapshot. `name`
// names the file in the message.
OpenOutcome openDocument(artwork::Artwork& artwork, std::span<const std::uint8_t> bytes,
                         const std::string& name);

// The artwork as a PNG document; with a scale above 1, enlarged that many times (1...64). With a
// history, the document carries it (merged first where it has outgrown its budget).
std::vector<std::uint8_t> documentPng(const artwork::Artwork& artwork, int scale,
                                      document::History* history = nullptr);

// What the keeper tells the user: its kind, for a page that words it in the page's language, and
// the line as the desktop prints it.
struct Notice {
    enum class Kind {
        cannotRead,        // the stored document cannot be read
        cannotOpen,        // a document is no artwork this program can open
        openedAsPixels,    // opened, but from its pixels: the exact colours were damaged or absent
        cannotSave,        // a write failed: painting goes on, the next change tries again
        savedAgain,        // a write succeeded after one had failed
        exported,          // an enlarged copy is written
        cannotExport,      // it is not
        openedCopy,        // the artwork is open in another window or tab: this one paints a copy
        imported,          // a picture became a new artwork in the library; its file stays as it is
        cannotList,        // the library cannot be read: a new artwork begins
        movedIntoLibrary,  // a named file may not be written: the artwork is kept in the library
        historyDropped,    // the artwork opened, but its history was damaged and begins anew
        timelapseExported,      // the timelapse is written as an animation
        cannotExportTimelapse,  // it is not
    };
    Kind kind;
    std::string line;
};

// Keeps the artwork in its document: shows it at start and saves it after every change, from
// the run loop's chore (see ui::Host::setChore), never while a touch is handled.
//   1. A change to the cells (stroke, fill, undo, "Ja", open) is seen at the next tick.
//   2. The save waits for a quiet moment, kQuiet, but never longer than kLongest after the first
//      unsaved change, so that painting without a pause is saved too. Where told, a finished
//      step (the finger lifted) is saved at once instead: a page may be gone a moment later.
//   3. The store writes while painting goes on; its outcome is read at a later tick.
//   4. A failed write is reported once; saving is tried again kRetry after it (a disk that was
//      full may have room again), after the next change, and at the end.
class DocumentKeeper {
public:
    static constexpr double kQuiet = 0.3;
    static constexpr double kLongest = 0.8;
    // How often the outcome of a running write is looked at.
    static constexpr double kPoll = 0.05;
    static constexpr double kRetry = 5.0;

    // report tells the user one line (stderr on the desktop, a line on the page).
    using Report = std::function<void(const Notice&)>;
    DocumentKeeper(artwork::Artwork& artwork, DocumentStore store, Report report);

    // Shows the stored document, before the first frame; the undo snapshot stays as it is. When
    // it cannot be read or opened (reported) nothing changes, and the caller decides whether to
    // go on and save a new artwork in its place.
    enum class Restored { shown, unreadable, unopenable };
    Restored restore();

    // The chore: saves when a change has waited long enough, or at once when ending. Returns
    // when it wants to run again.
    double tick(double now, bool ending);

    // Ctrl+S: writes the document now and waits for the write. Returns true when it is saved.
    bool saveNow();
    // Ctrl+E: writes an enlarged copy (x8) where the store puts copies; returns its path (also
    // reported), or empty when it could not (the reason reported).
    std::string exportCopy();
    // Opens a document the user chose (a file, a picture dropped on the page); reports what
    // went wrong. The change is saved like any other.
    bool open(std::span<const std::uint8_t> bytes, const std::string& name);

    // The artwork on screen is not in the store yet (a new one): it is written as after a change
    // seen now.
    void treatAsUnsaved(double now);

    // From now on a change is saved at the next tick once no step is under way, without waiting
    // for kQuiet; while a finger paints, kQuiet and kLongest hold as before.
    void saveFinishedStepsAtOnce() { m_finishedStepsAtOnce = true; }

    // The artwork's history, which every document written from now on carries; it must outlive
    // the keeper.
    void keepHistory(document::History* history) { m_history = history; }

    // True while a write of the artwork as it is now is on its way (its outcome not yet known).
    bool isWritingLatest() const;

    // True when the artwork on screen is what the store holds (or would, once the write in
    // flight ends well).
    bool isSaved() const;
    const std::string& name() const { return m_store.name; }

private:
    void noticeChanges(double now);
    void startWrite();
    // Reads the outcome of the write in flight, if it has ended (waiting for it when told),
    // and reports a first failure. Returns the outcome, or nothing while the write runs.
    std::optional<std::string> collectOutcome(bool wait);

    artwork::Artwork& m_artwork;
    DocumentStore m_store;
    Report m_report;

    // The artwork's revisions: the one the store holds, the one at the last tick, the one being
    // written and the one the last failed write held.
    std::uint64_t m_savedRevision = 0;
    std::uint64_t m_seenRevision = 0;
    std::optional<std::uint64_t> m_writing;
    std::optional<std::uint64_t> m_failedAt;
    double m_failedTime = 0;               // when the last failed write ended
    double m_now = 0;                      // the time of the last tick
    std::optional<double> m_firstUnsaved;  // when the oldest change not yet written was seen
    double m_lastChange = 0;
    bool m_finishedStepsAtOnce = false;
    document::History* m_history = nullptr;
};

// The short line a notice shows on the program's screen.
std::string_view screenNotice(Notice::Kind kind);

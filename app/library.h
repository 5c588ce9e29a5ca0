#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/document_keeper.h"
#include "app/write_queue.h"
#include "artwork/artwork.h"
#include "document/history.h"
#include "library/store.h"
#include "screens/gallery/gallery_model.h"

struct KeeperChannel;

// Every artwork a person makes, kept until they delete it: which one is open, its keeper, the
// gallery's list and commands, new artworks ("Ja", "Neu", a picture opened), copies and deletions.
// The store says where the documents live; this class decides what is read and written, and
// when.
//   - One artwork is open at a time, in the one artwork model the painting screen shows; its
//     DocumentKeeper saves it as it changes. Opening another one first saves the open one.
//   - Each open artwork is claimed, so that a second window or tab never writes it too: one
//     that is claimed elsewhere opens as a copy, and the notice says so.
//   - "Ja" and an opened picture begin a new artwork and leave the previous one in the library.
//     Undo right after them brings the previous cells back as before; then the new artwork is
//     removed again and the previous one is the open one, so that no duplicate appears.
//   - A deleted artwork leaves the list at once and the store only when the "Rückgängig" notice
//     has gone (or the program ends), so that undo brings it back whole.
class Library : public gallery::GalleryModel, private artwork::StepListener {
public:
    struct Hooks {
        // Tells the user one line (a notice on the screen, stderr or the console).
        DocumentKeeper::Report report;
        // Milliseconds since 1970: when an artwork changed, to order the gallery.
        std::function<std::int64_t()> wallClock;
        // Shows the painting screen (false) or the gallery (true).
        std::function<void(bool gallery)> showGallery;
        // The export (desktop) or share (page) of the open artwork; empty: writeCopy of the store.
        std::function<void()> exportArtwork;
        // Shows the timelapse player over the open artwork's history.
        std::function<void()> playTimelapse;
        // The artwork model changed without input (an artwork was opened): draw again.
        std::function<void()> redraw;
    };

    Library(artwork::Artwork& artwork, library::Store& store, Hooks hooks);
    ~Library() override;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // At start: opens the artwork last worked on (a copy of it when another window has it open),
    // else the most recently changed one, else a new one. Returns false when the library cannot
    // be read; then a new artwork is painted and kept nowhere until it can be (reported once).
    bool start();

    // The run loop's chore: saves the open artwork as its keeper decides, collects finished
    // writes, and at the end waits for them and ends a pending deletion. Returns when it wants
    // to run again.
    double tick(double now, bool ending);

    // The painting screen's new-artwork answer "Ja", called before the cells are cleared.
    void beginNewArtwork();
    // A picture the user opened (a file named at start, Öffnen, a file dropped on the page)
    // becomes a new artwork in the library; the file itself is never written. Returns false
    // (reported, nothing changed) when it is no picture this program can open.
    bool importPicture(std::span<const std::uint8_t> bytes, const std::string& name);
    // A document the user named that is exactly one of this program's: it becomes the open
    // artwork, saved back to its file through `store` and not listed in the library. `bytes` are
    // the file's, for its history.
    void openOutside(std::span<const ui::Color> cells, std::span<const std::uint8_t> bytes,
                     DocumentStore store);
    // The named file may no longer be written (another program changed it, it is read-only):
    // at the next tick the open artwork becomes a new artwork of the library and is saved there.
    // Safe to call from inside a write.
    void moveIntoLibrary() { m_moveIn = true; }
    // Writes the open artwork now and waits as far as the store can; true when it is saved.
    bool saveNow();
    // From now on each finished step is saved at the next tick, not after a quiet moment (the
    // page, which may be gone a moment after the finger lifts).
    void saveFinishedStepsAtOnce();
    bool isSaved() const;

    const std::string& openId() const { return m_openId; }
    // How the open artwork was painted: every step since it began, ending in its cells.
    const document::History& history() const { return m_history; }
    // The open artwork as a document, with its history; with a scale above 1, enlarged.
    std::vector<std::uint8_t> openDocumentPng(int scale);
    // The open artwork as it was after its first `steps` steps becomes a new artwork (with that
    // part of the history), the open one; the painting screen shows it.
    void takeMomentAsNewArtwork(int steps) { takeMomentAsNewArtwork(m_history, steps); }
    // The same from a history the caller kept (the player's copy: a picture opened meanwhile
    // may have changed the open artwork).
    void takeMomentAsNewArtwork(const document::History& history, int steps);
    const std::vector<library::Entry>& entries() const { return m_entries; }
    // How messages name the open artwork.
    std::string openName() const;

    // --- The gallery's model ---
    int count() const override { return static_cast<int>(m_entries.size()); }
    std::string idAt(int position) const override;
    int currentPosition() const override;
    std::span<const ui::Color> thumbnailCells(int position) override;
    void open(int position) override;
    void createArtwork() override;
    void copyCurrent() override;
    void deleteCurrent() override;
    void undoDelete() override;
    void forgetDeleted() override;
    void exportCurrent() override;
    void closeGallery() override;
    void playTimelapse() override;

    // The export of the open artwork through the store (Ctrl+E on the desktop).
    void exportThroughStore();

    // Writes the file's bytes under a name with this ending (".gif", ".png") where the user finds
    // it: returns its path, or empty with the reason in `error`.
    using AnimationWriter = std::function<std::string(std::span<const std::uint8_t> bytes,
                                                      std::string_view ending, std::string& error)>;
    // The open artwork's timelapse enlarged `scale` times, a GIF where it can be one, else an
    // APNG, handed to `write`; the outcome is reported. Returns the path, or empty.
    std::string exportTimelapse(int scale, const AnimationWriter& write);

private:
    // What "Ja" or an opened picture left behind, until the next step shows whether it was
    // undone.
    struct Previous {
        std::string id;
        std::vector<ui::Color> cells;
        document::History history;
        bool skipNextStep = false;  // the new artwork's own first step is still to come
    };
    struct Thumbnail {
        std::vector<ui::Color> cells;  // empty while being read or when unreadable
        bool requested = false;
        std::uint64_t used = 0;
    };

    void stepCommitted(const artwork::Change& change) override;
    // Adds the step to the open artwork's history.
    void record(const artwork::Change& change);
    // The open artwork's history from now on: the one its document carried (reported when it
    // could not be read), brought up to its cells.
    void beginHistory(document::History history, std::span<const ui::Color> cells);
    // The history a document carries, or none (reported) when it is damaged.
    document::History historyIn(std::span<const std::uint8_t> bytes, const std::string& name);

    // Saves the open artwork's last change (waiting where the store can) and lets it go.
    void closeOpenArtwork(bool keepClaim);
    // Shows the open artwork's cells as they are stored: no step, no undo into another artwork.
    void showOpened(std::span<const ui::Color> cells, document::History history);
    // Reads an artwork's document: an unsaved one (below) as it was closed, else the store's.
    void read(const std::string& id, std::function<void(library::Stored)> done);
    // Reads an artwork and makes it the open one (a copy when it is claimed elsewhere).
    void openId(const std::string& id);
    // A new artwork with these cells, to be written soon, becomes the open one.
    void openCopyOf(std::span<const ui::Color> cells, document::History history);
    // A new white artwork that is stored only once it is painted on.
    void createUnstored();
    // A fresh id, claimed, and listed at the top.
    std::string addEntry();
    void touchEntry(const std::string& id);
    int positionOf(const std::string& id) const;
    // A new artwork becomes the open one, about to get these cells as one undoable step ("Ja",
    // an opened picture); undo right after it goes back to the artwork before.
    void beginArtworkAfter(std::span<const ui::Color> newCells, document::History history);
    void goBackTo(Previous previous);
    // Writes the unsaved documents of closed artworks again.
    void writeUnsaved();
    void takeIntoLibrary();
    std::unique_ptr<DocumentKeeper> makeKeeper(const std::string& id);
    void report(Notice::Kind kind, std::string line);
    void sortEntries();
    void evictThumbnails();
    // The wall clock's time, but later than every earlier one, so that the gallery's order is
    // the order of the changes even within one millisecond or when the clock is set back.
    std::int64_t changeTime();

    artwork::Artwork& m_artwork;
    library::Store& m_store;
    Hooks m_hooks;
    WriteQueue m_queue;
    std::vector<library::Entry> m_entries;  // most recently changed first
    std::string m_openId;
    std::unique_ptr<DocumentKeeper> m_keeper;
    std::weak_ptr<KeeperChannel> m_channel;  // what the open artwork's keeper hears
    bool m_openUnstored = false;  // the open artwork is new and not painted on: nothing stored
    std::vector<std::string> m_releaseWhenIdle;  // claims to end once their writes have ended
    std::optional<Previous> m_previous;
    std::optional<library::Entry> m_deleted;
    std::map<std::string, Thumbnail> m_thumbnails;
    // Closed artworks whose last save failed or had not ended: their documents, written again
    // every kRetry and at the end, opened from here meanwhile, and claimed until written.
    std::map<std::string, std::vector<std::uint8_t>> m_unsaved;
    double m_unsavedRetry = 0;
    std::uint64_t m_thumbnailUse = 0;
    bool m_finishedStepsAtOnce = false;
    double m_now = 0;
    std::int64_t m_lastChangeTime = 0;
    bool m_outside = false;  // the open artwork is a file the user named
    // Reads that answer later hold it weakly: an answer after the library has gone is dropped.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    bool m_moveIn = false;
    // The open artwork's history; the time of its last step in this session; whether the next
    // step is recorded as the whole difference to the cells (the first step of a new artwork,
    // whose change is told against the artwork before).
    document::History m_history;
    std::optional<std::int64_t> m_lastStepTime;
    bool m_recordWhole = false;
    std::vector<document::History::CellColor> m_stepCells;
};

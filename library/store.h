#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace library {

// One artwork the library keeps: its id (a name that stays the same for the artwork's life; only
// letters, digits and '-') and when it last changed, in milliseconds since 1970, which orders the
// gallery.
struct Entry {
    std::string id;
    std::int64_t changed = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
};

struct Listing {
    std::vector<Entry> entries;  // in any order
    std::string error;           // why the library cannot be read (then entries is empty)
};

struct Stored {
    std::optional<std::vector<std::uint8_t>> bytes;  // none: there is no such artwork
    std::string error;                               // why it cannot be read
};

// Where the library's documents live, as a backend offers it: a folder of PNG documents on the
// desktop, one IndexedDB record per artwork on the page, a folder a replay script names. The
// library (app/library.h) decides what to read and write and when; the store only how.
class Store {
public:
    virtual ~Store() = default;

    // How messages name the library: its folder, or where the browser keeps it.
    virtual std::string name() const = 0;
    // The artworks kept: ids and times only, never the documents, so that a large library starts
    // as fast as a small one.
    virtual Listing list() = 0;
    // An id that no artwork of this library has or had, also when two windows ask at once.
    virtual std::string newId() = 0;

    // Reads one artwork's document and calls `done` with it: at once where reading is
    // synchronous (desktop, replay), later from the run loop where it is not (page).
    virtual void read(const std::string& id, std::function<void(Stored)> done) = 0;

    // Starts writing one artwork's document in place of the stored one (or as a new one) and
    // returns at once. One write at a time: the next starts after outcome() gave the last one's.
    virtual void write(const std::string& id, std::vector<std::uint8_t> bytes) = 0;
    // The last write's outcome once it has ended: empty when written, else why not; nothing
    // while it runs.
    virtual std::optional<std::string> outcome() = 0;
    // Waits until the last write has ended (a page cannot wait and returns at once).
    virtual void finish() = 0;

    // Removes an artwork for good; empty when done, else why not.
    virtual std::string remove(const std::string& id) = 0;

    // The artwork last worked on, kept across starts; empty when none was recorded.
    virtual std::string lastOpened() = 0;
    virtual void setLastOpened(const std::string& id) = 0;

    // One writer per artwork: claims the artwork for this window or tab, and is false while
    // another one holds it. A claim ends with release() or when the program ends, however it
    // ends.
    virtual bool claim(const std::string& id) = 0;
    virtual void release(const std::string& id) = 0;

    // Writes an enlarged copy of an artwork where the user finds it; returns its path, or empty
    // with the reason in `error`. The default: the backend offers no such place.
    virtual std::string writeCopy(const std::string& id, std::span<const std::uint8_t> png,
                                  std::string& error) {
        (void)id;
        (void)png;
        error.clear();
        return {};
    }
};

}  // namespace library

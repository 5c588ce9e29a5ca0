#pragma once

#include <time.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/desktop/storage.h"
#include "library/store.h"

namespace desktop {

// Where the user's library lives: $XDG_DATA_HOME/vorlane/artworks, else
// ~/.local/share/vorlane/artworks. Empty, with the reason in `error`, without a home folder.
std::string libraryFolderPath(std::string& error);

// An id of the local time and 32 bits, e.g. 20261217-204501-3f2a9c01.
std::string makeArtworkId(time_t time, std::uint32_t bits);

// Whether `id` may name an artwork: 1 to 64 letters, digits and '-'. Ids become file names and
// also come from outside (replay scripts), so every method that takes one checks it.
bool isArtworkId(std::string_view id);

// The library as a folder of PNG documents, <folder>/<id>.png. The folder is made at the first
// write or claim, never by only looking. Beside the documents, all hidden from list():
//   .last          the id of the artwork last worked on
//   .<id>.lock     held (flock) by the window that claimed the artwork
//   .<name>.<pid>.tmp  a write on its way
class LibraryFolder final : public library::Store {
public:
    // The user's library (libraryFolderPath()), its copies in the pictures folder. Without a home
    // folder, every read and write fails with that reason.
    LibraryFolder();
    // A library in `folder` (one a replay script names); enlarged copies go to `copyFolder`, or
    // nowhere when it is empty.
    explicit LibraryFolder(std::string folder, std::string copyFolder = {});
    // Releases every claim still held.
    ~LibraryFolder() override;
    LibraryFolder(const LibraryFolder&) = delete;
    LibraryFolder& operator=(const LibraryFolder&) = delete;

    std::string name() const override;
    library::Listing list() override;
    // makeArtworkId() of now and 32 random bits.
    std::string newId() override;
    void read(const std::string& id, std::function<void(library::Stored)> done) override;
    void write(const std::string& id, std::vector<std::uint8_t> bytes) override;
    std::optional<std::string> outcome() override;
    void finish() override;
    // Refused while another window holds the artwork; an artwork that is not there is removed.
    std::string remove(const std::string& id) override;
    std::string lastOpened() override;
    // An empty id forgets the last one.
    void setLastOpened(const std::string& id) override;
    // Also true when the folder cannot hold a lock file at all (read-only, no locks on a network
    // file system): no other window can hold one there either, and the writes say what is wrong.
    bool claim(const std::string& id) override;
    void release(const std::string& id) override;
    // <copy folder>/vorlane-<id>-x8.png, else -x8-2.png, -x8-3.png, ...: never over a file.
    std::string writeCopy(const std::string& id, std::span<const std::uint8_t> png,
                          std::string& error) override;

    // The path of an artwork's document.
    std::string documentPath(const std::string& id) const;
    // Writes an artwork's document now, keeping `modified` as its time when given; empty when
    // written, else why not. The write in flight, if any, is not waited for: not for this id.
    std::string writeNow(const std::string& id, std::span<const std::uint8_t> bytes,
                         const std::optional<timespec>& modified);
    // setLastOpened(), saying why it failed.
    std::string writeLastOpened(const std::string& id);
    // Removes the temporary files that writers killed in the middle of a write left here.
    void removeLeftovers();

private:
    std::string lockPath(const std::string& id) const;
    // Why this id cannot be read or written here (it is no id, there is no folder), or empty.
    std::string unusable(const std::string& id) const;

    std::string m_folder;
    std::string m_copyFolder;
    std::string m_missing;                // why there is no folder, or empty
    std::map<std::string, int> m_claims;  // id -> the open lock file
    std::set<std::string> m_given;        // ids newId() gave: none is given twice
    std::uint32_t m_sequence = 0;         // told apart ids where randomness fails
    BackgroundWriter m_writer;            // last: its thread ends before the rest goes
};

}  // namespace desktop

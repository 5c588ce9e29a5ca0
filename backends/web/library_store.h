#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "library/store.h"

namespace web {

// Calls `then` once the page has read its library, which it does while the program starts: the
// entries, the artwork that opens first and its document.
void whenLibraryRead(std::function<void()> then);

// The library in the browser's storage (IndexedDB), kept by the page (index.html:
// vorlaneLibrary; library_store.js hands its answers over): one record per artwork and one entry
// per artwork, so that list() reads no document.
//   - list(), lastOpened() and the document of the artwork that opens first answer from what the
//     page read before the program started, so that the first frame shows that artwork. read()
//     of any other artwork calls back later, from a task of its own.
//   - write() puts the document and its entry in one transaction; outcome() is polled, finish()
//     returns at once (a page cannot wait). remove() deletes both in one transaction and returns
//     at once; a failure is written to the console.
//   - claim() answers at once from the artwork's Web Lock, which each read tries before it hands
//     the document over (a lease in localStorage where the browser has no Web Locks).
// Live only once whenLibraryRead has called back; one per page.
class LibraryStore final : public library::Store {
public:
    LibraryStore();
    ~LibraryStore() override;
    LibraryStore(const LibraryStore&) = delete;
    LibraryStore& operator=(const LibraryStore&) = delete;

    std::string name() const override;
    library::Listing list() override;
    std::string newId() override;
    void read(const std::string& id, std::function<void(library::Stored)> done) override;
    void write(const std::string& id, std::vector<std::uint8_t> bytes) override;
    std::optional<std::string> outcome() override;
    void finish() override {}
    std::string remove(const std::string& id) override;
    std::string lastOpened() override;
    void setLastOpened(const std::string& id) override;
    bool claim(const std::string& id) override;
    void release(const std::string& id) override;

    // The document the page kept before it had a library, while it still does.
    std::optional<std::vector<std::uint8_t>> earlierDocument() const;
    // Makes it an artwork of the library and the last opened one; it leaves its old place in
    // the same transaction. Returns its id.
    std::string takeInEarlierDocument();
    // Keeps it aside, where no start reads it again.
    void setEarlierDocumentAside();

private:
    static void readDone(LibraryStore* store, int request, const std::uint8_t* bytes, int length,
                         const char* error);

    std::map<int, std::function<void(library::Stored)>> m_reads;  // by request number
    int m_lastRequest = 0;
};

}  // namespace web

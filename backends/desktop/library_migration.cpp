#include "backends/desktop/library_migration.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <span>
#include <vector>

#include "backends/desktop/files.h"
#include "backends/desktop/storage.h"
#include "document/document.h"
#include "texts/texts.h"

namespace desktop {

namespace {

// FNV-1a: no secret to keep, only documents to tell apart.
std::uint32_t fingerprint(std::span<const std::uint8_t> bytes) {
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t byte : bytes) {
        hash = (hash ^ byte) * 16777619u;
    }
    return hash;
}

bool holds(LibraryFolder& library, const std::string& id, std::span<const std::uint8_t> bytes) {
    bool same = false;
    library.read(id, [&](library::Stored stored) {
        same = stored.bytes &&
               std::equal(stored.bytes->begin(), stored.bytes->end(), bytes.begin(), bytes.end());
    });
    return same;
}

bool isAbsent(LibraryFolder& library, const std::string& id) {
    bool absent = false;
    library.read(id,
                 [&](library::Stored stored) { absent = !stored.bytes && stored.error.empty(); });
    return absent;
}

// The artwork the document becomes: an id of its time and its bytes, so that a move done twice
// finds its first artwork; a fresh one in the unlikely case that id holds something else.
std::string idFor(const ReadResult& document, LibraryFolder& library) {
    const std::string id =
        makeArtworkId(document.identity.modified.tv_sec, fingerprint(*document.bytes));
    return isAbsent(library, id) || holds(library, id, *document.bytes) ? id : library.newId();
}

MovedDocument left(const std::string& path, const std::string& why) {
    return {MovedDocument::Outcome::left, {}, texts::leftWhereItIs(path, why)};
}

}  // namespace

MovedDocument moveDocumentIntoLibrary(const std::string& path, LibraryFolder& library) {
    // 1. Read it; one that cannot be read or opened is left where it is, for the caller to set
    //    aside as before.
    // 2. Write it into the library (unless an earlier move did), with its time, and make it the
    //    artwork last opened.
    // 3. Only then remove it and flush its folder: at worst a kill leaves it in both places,
    //    never in neither.
    // No document there, also when a part of its path is no folder (a state folder that is a
    // file): nothing to move, nothing to say.
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        return {};
    }
    const ReadResult document = readDocumentFile(path);
    if (!document.error.empty()) {
        return left(path, document.error);
    }
    if (!document.bytes) {
        return {};
    }
    if (const document::Result opened = document::decode(*document.bytes); !opened.ok()) {
        return left(path, opened.error);
    }
    const std::string id = idFor(document, library);
    const bool written = !holds(library, id, *document.bytes);
    if (written) {
        const std::string error = library.writeNow(id, *document.bytes, document.identity.modified);
        if (!error.empty()) {
            return left(path, error);
        }
    }
    // Found from an earlier move, it became the last opened then, unless a kill came first; it
    // must not take that place again from what was opened since.
    if (written || library.lastOpened().empty()) {
        if (const std::string error = library.writeLastOpened(id); !error.empty()) {
            return left(path, error);
        }
    }
    // A document that cannot be removed is found again at the next start, and moves no second
    // time.
    if (unlink(path.c_str()) == 0) {
        files::flushFolder(files::folderOf(path));
    }
    removeLeftovers(path);
    return {MovedDocument::Outcome::moved, id,
            texts::movedIntoLibrary(path, library.documentPath(id))};
}

MovedDocument moveStateDocumentIntoLibrary(LibraryFolder& library) {
    std::string error;
    const std::string path = stateDocumentPath(error);
    return path.empty() ? MovedDocument{} : moveDocumentIntoLibrary(path, library);
}

}  // namespace desktop

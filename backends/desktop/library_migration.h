#pragma once

#include <string>

#include "backends/desktop/library_folder.h"

namespace desktop {

// What became of the document plain `vorlane` kept in the state folder before there was a
// library.
struct MovedDocument {
    enum class Outcome {
        none,   // there is no such document
        moved,  // it is an artwork of the library now, and gone from the state folder
        left,   // it stays where it is: it cannot be read or opened, or the library did not take it
    };
    Outcome outcome = Outcome::none;
    std::string id;       // the artwork it became
    std::string message;  // the line for the user, when moved or left
};

// Moves the document at `path` into the library as an artwork of its own and the one last
// opened, keeping its time; the document goes only once the artwork is on the disk. Done again,
// also after a kill at any moment, it writes no second artwork: the same document always becomes
// the same id.
MovedDocument moveDocumentIntoLibrary(const std::string& path, LibraryFolder& library);

// The same for stateDocumentPath().
MovedDocument moveStateDocumentIntoLibrary(LibraryFolder& library);

}  // namespace desktop

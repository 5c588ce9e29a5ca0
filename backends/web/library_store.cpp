// The library in the browser's storage (library_store.h).
#include "backends/web/library_store.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

#include "backends/web/web.h"
#include "texts/texts.h"

// The page's side, in library_store.js. Texts it returns are the program's to free.
extern "C" {
void vorlane_library_when_read(void (*callback)(void*), void* argument);
char* vorlane_library_error();
char* vorlane_library_entries();
char* vorlane_library_new_id();
char* vorlane_library_last();
void vorlane_library_set_last(const char* id);
void vorlane_library_read(void (*handler)(web::LibraryStore*, int, const std::uint8_t*, int,
                                          const char*),
                          web::LibraryStore* store, int request, const char* id);
void vorlane_library_write(const char* id, const std::uint8_t* bytes, int length);
void vorlane_library_listen_writes(void (*handler)());
int vorlane_library_outcome(char* text, int capacity);
char* vorlane_library_remove(const char* id);
int vorlane_library_claim(const char* id);
void vorlane_library_release(const char* id);
int vorlane_library_earlier_length();
void vorlane_library_earlier_copy(std::uint8_t* to);
char* vorlane_library_take_in_earlier();
void vorlane_library_set_earlier_aside();
}

namespace web {

namespace {

constexpr int kMessageCapacity = 512;

// A text of the page's, freed once taken.
std::string taken(char* text) {
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return owned ? std::string(owned.get()) : std::string();
}

// Ids come from the page's storage, which anything may have written: 1 to 64 letters, digits
// and '-', as the page checks too.
bool isArtworkId(std::string_view id) {
    if (id.empty() || id.size() > 64) {
        return false;
    }
    for (const char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '-') {
            return false;
        }
    }
    return true;
}

// The one store of the page, which the page's reads call back.
LibraryStore* g_store = nullptr;

}  // namespace

void whenLibraryRead(std::function<void()> then) {
    // Called once, after main has returned: the page owns the call from then on.
    auto* pending = new std::function<void()>(std::move(then));
    vorlane_library_when_read(
        [](void* argument) {
            const std::unique_ptr<std::function<void()>> call(
                static_cast<std::function<void()>*>(argument));
            (*call)();
        },
        pending);
}

LibraryStore::LibraryStore() {
    g_store = this;
    // A write's outcome is collected at once, not at the chore's next poll: many writes in a
    // row (the pictures of a ZIP file) go as fast as the storage takes them.
    vorlane_library_listen_writes([] { runChoreNow(); });
}

LibraryStore::~LibraryStore() {
    g_store = nullptr;
}

std::string LibraryStore::name() const {
    return std::string(texts::kBrowserLibrary);
}

library::Listing LibraryStore::list() {
    library::Listing listing;
    listing.error = taken(vorlane_library_error());
    if (!listing.error.empty()) {
        return listing;
    }
    // "id changed" lines; the page checked them, and what is not an entry is left out here too.
    const std::string text = taken(vorlane_library_entries());
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) {
            continue;
        }
        const std::string_view id = line.substr(0, space);
        const std::string_view changed = line.substr(space + 1);
        library::Entry entry{std::string(id), 0};
        const auto parsed =
            std::from_chars(changed.data(), changed.data() + changed.size(), entry.changed);
        if (isArtworkId(id) && parsed.ec == std::errc() &&
            parsed.ptr == changed.data() + changed.size()) {
            listing.entries.push_back(std::move(entry));
        }
    }
    return listing;
}

std::string LibraryStore::newId() {
    return taken(vorlane_library_new_id());
}

void LibraryStore::read(const std::string& id, std::function<void(library::Stored)> done) {
    if (!isArtworkId(id)) {
        done({std::nullopt, std::string(texts::kNotAnArtworkId)});
        return;
    }
    const int request = ++m_lastRequest;
    m_reads.emplace(request, std::move(done));
    // The page may call back at once (the artwork read before the start).
    vorlane_library_read(&LibraryStore::readDone, this, request, id.c_str());
}

void LibraryStore::readDone(LibraryStore* store, int request, const std::uint8_t* bytes, int length,
                            const char* error) {
    if (store != g_store) {
        return;
    }
    const auto found = store->m_reads.find(request);
    if (found == store->m_reads.end()) {
        return;
    }
    const std::function<void(library::Stored)> done = std::move(found->second);
    store->m_reads.erase(found);
    library::Stored stored;
    if (error != nullptr) {
        stored.error = error;
    } else if (length >= 0) {
        stored.bytes.emplace(bytes, bytes + length);
    }
    done(std::move(stored));
    // What the artwork read changed is drawn, and its keeper's chore runs.
    wake();
}

void LibraryStore::write(const std::string& id, std::vector<std::uint8_t> bytes) {
    vorlane_library_write(id.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

std::optional<std::string> LibraryStore::outcome() {
    std::array<char, kMessageCapacity> text{};
    switch (vorlane_library_outcome(text.data(), kMessageCapacity)) {
        case 0:
            return std::nullopt;
        case 1:
            return std::string();
        default:
            return std::string(text.data()).empty() ? std::string(texts::kUnknownReason)
                                                    : std::string(text.data());
    }
}

std::string LibraryStore::remove(const std::string& id) {
    if (!isArtworkId(id)) {
        return std::string(texts::kNotAnArtworkId);
    }
    return taken(vorlane_library_remove(id.c_str()));
}

std::string LibraryStore::lastOpened() {
    std::string id = taken(vorlane_library_last());
    return isArtworkId(id) ? id : std::string();
}

void LibraryStore::setLastOpened(const std::string& id) {
    if (id.empty() || isArtworkId(id)) {
        vorlane_library_set_last(id.c_str());
    }
}

bool LibraryStore::claim(const std::string& id) {
    return isArtworkId(id) && vorlane_library_claim(id.c_str()) != 0;
}

void LibraryStore::release(const std::string& id) {
    if (isArtworkId(id)) {
        vorlane_library_release(id.c_str());
    }
}

std::optional<std::vector<std::uint8_t>> LibraryStore::earlierDocument() const {
    const int length = vorlane_library_earlier_length();
    if (length < 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    vorlane_library_earlier_copy(bytes.data());
    return bytes;
}

std::string LibraryStore::takeInEarlierDocument() {
    return taken(vorlane_library_take_in_earlier());
}

void LibraryStore::setEarlierDocumentAside() {
    vorlane_library_set_earlier_aside();
}

}  // namespace web

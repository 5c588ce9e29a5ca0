#include "backends/desktop/library_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "texts/texts.h"

namespace desktop {

namespace {

using files::reason;

constexpr std::size_t kLongestId = 64;
constexpr std::string_view kDocumentEnding = ".png";
constexpr std::string_view kTemporaryEnding = ".tmp";
constexpr const char* kLastOpenedName = ".last";

// The id of an artwork's document from its file name, or empty for any other name.
std::string idOfDocument(const std::string& name) {
    if (name.size() <= kDocumentEnding.size() ||
        name.compare(name.size() - kDocumentEnding.size(), kDocumentEnding.size(),
                     kDocumentEnding) != 0) {
        return {};
    }
    std::string id = name.substr(0, name.size() - kDocumentEnding.size());
    return isArtworkId(id) ? id : std::string();
}

std::int64_t milliseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

bool isTaken(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// 32 bits from the kernel's random source; else from the clock, the pid and a count, which
// still differ between two processes and between two calls.
std::uint32_t randomWord(std::uint32_t& sequence) {
    std::uint32_t word = 0;
    if (getrandom(&word, sizeof word, GRND_NONBLOCK) == sizeof word) {
        return word;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t mixed = static_cast<std::uint64_t>(now.tv_nsec) ^
                          static_cast<std::uint64_t>(getpid()) << 32 ^ ++sequence;
    mixed = (mixed ^ mixed >> 30) * 0xbf58476d1ce4e5b9ULL;
    mixed = (mixed ^ mixed >> 27) * 0x94d049bb133111ebULL;
    return static_cast<std::uint32_t>(mixed ^ mixed >> 31);
}

// A small file read whole, or empty when it is missing, no plain file or longer than `most`.
std::string readShortFile(const std::string& path, std::size_t most) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return {};
    }
    std::string text(most + 1, '\0');
    std::size_t got = 0;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        int interruptions = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR && ++interruptions < files::kMostInterruptions) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
    }
    close(fd);
    text.resize(got <= most ? got : 0);
    return text;
}

// The pid in a temporary file's name `.NAME.PID.tmp` whose NAME is one this folder writes, or 0.
pid_t writerOfTemporary(const std::string& name) {
    if (name.size() <= 1 + kTemporaryEnding.size() || name[0] != '.' ||
        name.compare(name.size() - kTemporaryEnding.size(), kTemporaryEnding.size(),
                     kTemporaryEnding) != 0) {
        return 0;
    }
    const std::string inner = name.substr(1, name.size() - 1 - kTemporaryEnding.size());
    const std::size_t dot = inner.rfind('.');
    if (dot == std::string::npos) {
        return 0;
    }
    const std::string written = inner.substr(0, dot);
    const std::string digits = inner.substr(dot + 1);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos ||
        (written != kLastOpenedName && idOfDocument(written).empty())) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(digits));
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the lock file could be opened with a lock taken, refused by its holder, or not be
// held at all in this folder.
enum class Lock { taken, heldElsewhere, impossible, lostRace };

Lock lockFile(const std::string& path, int& fd) {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A read-only folder may still hold the lock file of an earlier window.
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    }
    if (fd < 0) {
        return Lock::impossible;
    }
    struct stat held {};
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
        close(fd);
        return Lock::impossible;
    }
    int interruptions = 0;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR && ++interruptions < files::kMostInterruptions) {
            continue;
        }
        const bool refused = errno == EWOULDBLOCK;
        close(fd);
        return refused ? Lock::heldElsewhere : Lock::impossible;
    }
    // Its last holder may have removed the file between our open and our lock: then the lock
    // guards a name nobody else will open.
    struct stat named {};
    if (lstat(path.c_str(), &named) != 0 || !sameFile(held, named)) {
        close(fd);
        return Lock::lostRace;
    }
    return Lock::taken;
}

// How often a claim tries again after losing a race to a window that released the artwork.
constexpr int kMostClaimRaces = 16;

}  // namespace

std::string libraryFolderPath(std::string& error) {
    const std::string home = files::homeFolder();
    const std::string data =
        files::baseFolder("XDG_DATA_HOME", home.empty() ? "" : home + "/.local/share");
    if (data.empty()) {
        error = texts::kNoHomeFolder;
        return {};
    }
    return data + "/vorlane/artworks";
}

std::string makeArtworkId(time_t time, std::uint32_t bits) {
    // The local time first, so that ids sort and read as when they were made.
    tm local{};
    std::array<char, 32> when{};
    if (localtime_r(&time, &local) == nullptr ||
        strftime(when.data(), when.size(), "%Y%m%d-%H%M%S", &local) == 0) {
        std::snprintf(when.data(), when.size(), "00000000-000000");
    }
    std::array<char, 48> id{};
    std::snprintf(id.data(), id.size(), "%s-%08x", when.data(), static_cast<unsigned>(bits));
    return id.data();
}

bool isArtworkId(std::string_view id) {
    if (id.empty() || id.size() > kLongestId) {
        return false;
    }
    for (const char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '-') {
            return false;
        }
    }
    return true;
}

LibraryFolder::LibraryFolder() : m_copyFolder(picturesFolder()) {
    m_folder = libraryFolderPath(m_missing);
}

LibraryFolder::LibraryFolder(std::string folder, std::string copyFolder)
    : m_folder(folder.empty() ? "." : std::move(folder)), m_copyFolder(std::move(copyFolder)) {}

LibraryFolder::~LibraryFolder() {
    // A claim guards the write in flight too.
    m_writer.finish();
    while (!m_claims.empty()) {
        release(m_claims.begin()->first);
    }
}

std::string LibraryFolder::name() const {
    return m_folder;
}

library::Listing LibraryFolder::list() {
    if (!m_missing.empty()) {
        return {{}, m_missing};
    }
    DIR* folder = opendir(m_folder.c_str());
    if (folder == nullptr) {
        // No folder yet: nothing was ever written.
        return errno == ENOENT ? library::Listing{} : library::Listing{{}, reason(errno)};
    }
    library::Listing listing;
    errno = 0;
    while (const dirent* entry = readdir(folder)) {
        const std::string id = idOfDocument(entry->d_name);
        struct stat info {};
        if (!id.empty() && fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            listing.entries.push_back({id, milliseconds(info.st_mtim)});
        }
        errno = 0;
    }
    if (errno != 0) {
        listing = {{}, reason(errno)};
    }
    closedir(folder);
    return listing;
}

std::string LibraryFolder::newId() {
    // Random bits rather than a file made at once to reserve the id: a reserved, empty file
    // would stand in the folder as a broken artwork until the first write, and for good if the
    // program were killed before it. Two windows asking in the same second draw the same 32 bits
    // once in four billion times; the look at the folder (documents and claims) catches even that
    // where it is not a true race.
    std::string id;
    for (int attempt = 0; attempt < 100; ++attempt) {
        id = makeArtworkId(time(nullptr), randomWord(m_sequence));
        if (!m_given.contains(id) && !isTaken(documentPath(id)) && !isTaken(lockPath(id))) {
            break;
        }
    }
    m_given.insert(id);
    return id;
}

void LibraryFolder::read(const std::string& id, std::function<void(library::Stored)> done) {
    if (const std::string why = unusable(id); !why.empty()) {
        done({std::nullopt, why});
        return;
    }
    // The folder's documents are files this program made: a link there leads elsewhere and is
    // refused like anything else that is no plain file.
    ReadResult stored = readDocumentFile(documentPath(id), false);
    done({std::move(stored.bytes), std::move(stored.error)});
}

void LibraryFolder::write(const std::string& id, std::vector<std::uint8_t> bytes) {
    if (const std::string why = unusable(id); !why.empty()) {
        m_writer.start([why] { return why; });
        return;
    }
    m_writer.start([path = documentPath(id), bytes = std::move(bytes)] {
        return files::writeAtomically(path, bytes, {.makeFolder = true}).error;
    });
}

std::optional<std::string> LibraryFolder::outcome() {
    return m_writer.outcome();
}

void LibraryFolder::finish() {
    m_writer.finish();
}

std::string LibraryFolder::remove(const std::string& id) {
    if (const std::string why = unusable(id); !why.empty()) {
        return why;
    }
    const std::string path = documentPath(id);
    if (!isTaken(path)) {
        return {};
    }
    const bool held = m_claims.contains(id);
    if (!held && !claim(id)) {
        return std::string(texts::kArtworkHeldElsewhere);
    }
    const int removed = unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
    const int flushed = removed == 0 ? files::flushFolder(m_folder) : 0;
    if (!held) {
        release(id);
    }
    const int error = removed != 0 ? removed : flushed;
    return error == 0 ? std::string() : reason(error);
}

std::string LibraryFolder::lastOpened() {
    if (!m_missing.empty()) {
        return {};
    }
    std::string text = readShortFile(m_folder + "/" + kLastOpenedName, kLongestId + 1);
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return isArtworkId(text) ? text : std::string();
}

void LibraryFolder::setLastOpened(const std::string& id) {
    // Remembering the last artwork is a convenience: a failure to is no reason to trouble the
    // user, whose artwork itself is saved.
    writeLastOpened(id);
}

std::string LibraryFolder::writeLastOpened(const std::string& id) {
    if (!m_missing.empty()) {
        return m_missing;
    }
    const std::string path = m_folder + "/" + kLastOpenedName;
    if (id.empty()) {
        const int removed = unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
        return removed == 0 ? std::string() : reason(removed);
    }
    if (!isArtworkId(id)) {
        return std::string(texts::kNotAnArtworkId);
    }
    const std::string line = id + "\n";
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
    return files::writeAtomically(path, bytes, {.makeFolder = true}).error;
}

bool LibraryFolder::claim(const std::string& id) {
    if (!isArtworkId(id)) {
        return false;
    }
    if (m_claims.contains(id) || !m_missing.empty()) {
        return true;
    }
    files::makeFolders(m_folder);
    for (int attempt = 0; attempt < kMostClaimRaces; ++attempt) {
        int fd = -1;
        switch (lockFile(lockPath(id), fd)) {
            case Lock::taken:
                m_claims[id] = fd;
                return true;
            case Lock::heldElsewhere:
                return false;
            case Lock::impossible:
                return true;
            case Lock::lostRace:
                break;
        }
    }
    return false;
}

void LibraryFolder::release(const std::string& id) {
    const auto claim = m_claims.find(id);
    if (claim == m_claims.end()) {
        return;
    }
    // The name goes while the lock is still ours, so that no window can lock it in between;
    // one that opened it before checks the name after locking (lockFile) and tries again.
    unlink(lockPath(id).c_str());
    close(claim->second);
    m_claims.erase(claim);
}

std::string LibraryFolder::writeCopy(const std::string& id, std::span<const std::uint8_t> png,
                                     std::string& error) {
    error.clear();
    if (!isArtworkId(id)) {
        error = texts::kNotAnArtworkId;
        return {};
    }
    if (m_copyFolder.empty()) {
        return {};
    }
    std::string path = m_copyFolder + "/vorlane-" + id + "-x8.png";
    error = files::writeUnderFreeName(path, png).error;
    return error.empty() ? path : std::string();
}

std::string LibraryFolder::documentPath(const std::string& id) const {
    return m_folder + "/" + id + std::string(kDocumentEnding);
}

std::string LibraryFolder::writeNow(const std::string& id, std::span<const std::uint8_t> bytes,
                                    const std::optional<timespec>& modified) {
    if (const std::string why = unusable(id); !why.empty()) {
        return why;
    }
    return files::writeAtomically(documentPath(id), bytes,
                                  {.makeFolder = true, .modified = modified})
        .error;
}

void LibraryFolder::removeLeftovers() {
    if (!m_missing.empty()) {
        return;
    }
    DIR* folder = opendir(m_folder.c_str());
    if (folder == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(folder)) {
        const pid_t writer = writerOfTemporary(entry->d_name);
        // A writer that still runs may be in the middle of its write.
        if (writer > 0 && writer != getpid() && kill(writer, 0) != 0 && errno == ESRCH) {
            unlinkat(dirfd(folder), entry->d_name, 0);
        }
    }
    closedir(folder);
}

std::string LibraryFolder::lockPath(const std::string& id) const {
    return m_folder + "/." + id + ".lock";
}

std::string LibraryFolder::unusable(const std::string& id) const {
    if (!isArtworkId(id)) {
        return std::string(texts::kNotAnArtworkId);
    }
    return m_missing;
}

}  // namespace desktop

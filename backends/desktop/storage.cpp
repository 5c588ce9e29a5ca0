#include "backends/desktop/storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "texts/texts.h"

namespace desktop {

namespace {

// More than any document takes, even one enlarged 64 times.
constexpr off_t kLargestDocument = 64 << 20;

std::string reason(int error) {
    return std::strerror(error);
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
        return entry->pw_dir;
    }
    return {};
}

// An XDG base folder from its variable; relative paths are to be ignored.
std::string baseFolder(const char* variable, const std::string& fallback) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] == '/' ? std::string(value) : fallback;
}

std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::string fileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// The file name without a final ".png" in any case.
std::string stemOf(const std::string& path) {
    std::string name = fileNameOf(path);
    if (name.size() > 4) {
        std::string ending = name.substr(name.size() - 4);
        for (char& c : ending) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        if (ending == ".png") {
            name.resize(name.size() - 4);
        }
    }
    return name;
}

// The value of XDG_PICTURES_DIR in user-dirs.dirs: a quoted path, absolute or from $HOME.
std::string configuredPicturesFolder(const std::string& home) {
    std::ifstream file(baseFolder("XDG_CONFIG_HOME", home + "/.config") + "/user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=";
    for (std::string line; std::getline(file, line);) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) {
            continue;
        }
        const std::string quoted = line.substr(start + key.size());
        const std::size_t end = quoted.rfind('"');
        if (quoted.empty() || quoted[0] != '"' || end == 0 || end == std::string::npos) {
            return {};
        }
        std::string value;
        for (std::size_t i = 1; i < end; ++i) {
            if (quoted[i] == '\\' && i + 1 < end) {
                ++i;
            }
            value += quoted[i];
        }
        if (value.rfind("$HOME", 0) == 0) {
            return home.empty() ? std::string() : home + value.substr(5);
        }
        return value.rfind('/', 0) == 0 ? value : std::string();
    }
    return {};
}

std::string picturesFolder() {
    const std::string home = homeFolder();
    const std::string configured = configuredPicturesFolder(home);
    std::error_code error;
    if (!configured.empty() && std::filesystem::is_directory(configured, error)) {
        return configured;
    }
    return home.empty() ? "." : home;
}

// Makes the folder and those above it that are missing, readable by the user alone.
bool makeFolders(const std::string& folder) {
    std::string path;
    std::size_t at = 0;
    while (at != std::string::npos) {
        const std::size_t next = folder.find('/', at + 1);
        path = folder.substr(0, next);
        at = next;
        if (path.empty()) {
            continue;
        }
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

// How many interruptions in a row a write or a read lets pass before it gives up: a signal
// that keeps coming must not keep the program from quitting.
constexpr int kMostInterruptions = 1000;

// Writes every byte; false with errno set when it cannot. A write that takes no byte and names
// no error is an error of the device.
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t written = 0;
    int interruptions = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR && ++interruptions < kMostInterruptions) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        interruptions = 0;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

std::string temporaryPathFor(const std::string& path, pid_t pid) {
    return folderOf(path) + "/." + fileNameOf(path) + "." + std::to_string(pid) + ".tmp";
}

}  // namespace

std::string stateDocumentPath(std::string& error) {
    const std::string home = homeFolder();
    const std::string state =
        baseFolder("XDG_STATE_HOME", home.empty() ? "" : home + "/.local/state");
    if (state.empty()) {
        error = texts::kNoHomeFolder;
        return {};
    }
    return state + "/vorlane/artwork.png";
}

std::string copyPathFor(const std::string& documentPath, bool named, int scale) {
    const std::string folder = named ? folderOf(documentPath) : picturesFolder();
    return folder + "/" + stemOf(documentPath) + "-x" + std::to_string(scale) + ".png";
}

ReadResult readDocumentFile(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come; anything
    // but a plain file is refused below.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) {
            return {};
        }
        return {std::nullopt, reason(errno)};
    }
    ReadResult result;
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        result.error = reason(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.error = texts::kNotAFile;
    } else if (info.st_size > kLargestDocument) {
        result.error = texts::kLargerThanAnyDocument;
    } else {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        int interruptions = 0;
        while (got < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR && ++interruptions < kMostInterruptions) {
                continue;
            }
            if (n < 0) {
                result.error = reason(errno);  // unread, not cut short: nothing is set aside
                break;
            }
            if (n == 0) {
                break;  // a file that shrank while read is judged by what was there
            }
            interruptions = 0;
            got += static_cast<std::size_t>(n);
        }
        if (result.error.empty()) {
            bytes.resize(got);
            result.bytes = std::move(bytes);
        }
    }
    close(fd);
    return result;
}

std::string writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                bool makeFolder) {
    // 1. The temporary file beside the document, so that the rename stays on one file system.
    // 2. Written and flushed to disk before it takes the document's name: the name never points
    //    at bytes that are not on the disk yet.
    // 3. The folder flushed, so that the new name itself survives a power cut.
    const std::string folder = folderOf(path);
    if (makeFolder && !makeFolders(folder)) {
        return texts::cannotMakeFolder(folder, reason(errno));
    }
    const std::string temporary = temporaryPathFor(path, getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return reason(errno);
    }
    struct stat old {};
    if (stat(path.c_str(), &old) == 0) {
        fchmod(fd, old.st_mode & 07777);  // a document keeps who may read it
    }
    const bool written = writeAll(fd, bytes) && fsync(fd) == 0;
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        unlink(temporary.c_str());
        return reason(error);
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return reason(error);
    }
    // Until the folder is on the disk, a power cut may lose the new name: a folder that cannot
    // be flushed is a failed save. A file system that cannot flush folders at all says EINVAL.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        return reason(errno);
    }
    const bool flushed = fsync(folderFd) == 0 || errno == EINVAL;
    const int flushError = errno;
    close(folderFd);
    return flushed ? std::string() : reason(flushError);
}

void removeLeftovers(const std::string& path) {
    std::string prefix = ".";
    prefix += fileNameOf(path);
    prefix += '.';
    const std::string suffix = ".tmp";
    DIR* folder = opendir(folderOf(path).c_str());
    if (folder == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const std::string digits =
            name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // A writer that still runs may be in the middle of its write.
        const auto pid = static_cast<pid_t>(std::stol(digits));
        if (pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH) {
            unlink(temporaryPathFor(path, pid).c_str());
        }
    }
    closedir(folder);
}

std::string setAside(const std::string& path) {
    const std::string aside = folderOf(path) + "/" + stemOf(path) + "-unreadable.png";
    return rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
}

DocumentWriter::DocumentWriter(std::string path, bool makeFolder)
    : m_path(std::move(path)), m_makeFolder(makeFolder) {}

DocumentWriter::~DocumentWriter() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void DocumentWriter::write(std::vector<std::uint8_t> bytes) {
    {
        const std::lock_guard lock(m_mutex);
        if (!m_thread.joinable()) {
            m_thread = std::thread(&DocumentWriter::work, this);
        }
        m_job = std::move(bytes);
        m_outcome.reset();
        m_busy = true;
    }
    m_changed.notify_all();
}

std::optional<std::string> DocumentWriter::outcome() {
    const std::lock_guard lock(m_mutex);
    return m_busy ? std::nullopt : m_outcome;
}

void DocumentWriter::finish() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy; });
}

void DocumentWriter::work() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_stop || m_job.has_value(); });
        if (!m_job) {
            return;
        }
        const std::vector<std::uint8_t> bytes = std::move(*m_job);
        m_job.reset();
        lock.unlock();
        std::string outcome = writeFileAtomically(m_path, bytes, m_makeFolder);
        lock.lock();
        m_outcome = std::move(outcome);
        m_busy = false;
        m_changed.notify_all();
    }
}

}  // namespace desktop

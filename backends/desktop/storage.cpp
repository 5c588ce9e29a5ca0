/*
 * Reads a document into memory together with the identity of its file, replaces one through
 * files::writeAtomically, and works out the paths of the state document, of enlarged copies and of
 * documents set aside. DocumentWriter packs a path and bytes into a job for BackgroundWriter,
 * whose single thread runs it and keeps the returned reason, empty on success, until the next
 * start. One mutex guards the job, the outcome and the busy and stop flags, and one condition
 * variable wakes both the thread and whoever waits in finish(). A caller starts a job, sees it end
 * through outcome() or finish(), and only then starts another.
 */
#include "backends/desktop/storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "texts/texts.h"

namespace desktop {

namespace {

using files::folderOf;
using files::reason;

// More than any document takes, even one enlarged 64 times.
constexpr off_t kLargestDocument = 64 << 20;

// The file name without a final ".png" in any case.
std::string stemOf(const std::string& path) {
    std::string name = files::fileNameOf(path);
    // A name that is nothing but ".png" stays whole, so the stem is never cut to nothing;
    // "Cat.PNG" becomes "Cat".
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

// Reads the whole file into `result`, as much as it holds up to its size when opened.
void readOpenFile(int fd, const struct stat& info, ReadResult& result) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    int interruptions = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        // Counts interruptions in a row, since any progress resets the count; at the limit, EINTR
        // is reported like any other read error.
        if (n < 0 && errno == EINTR && ++interruptions < files::kMostInterruptions) {
            continue;
        }
        if (n < 0) {
            result.error = reason(errno);  // unread, not cut short: nothing is set aside
            return;
        }
        if (n == 0) {
            break;  // a file that shrank while read is judged by what was there
        }
        interruptions = 0;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    result.bytes = std::move(bytes);
    // Size and time are those from before the first read, so a file changed during the read no
    // longer matches this identity when it is compared later.
    result.identity = {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// Why a name that leads to something other than a file cannot be read as one.
std::string_view whatInstead(mode_t mode) {
    if (S_ISDIR(mode)) {
        return texts::kIsAFolder;
    }
    if (S_ISFIFO(mode)) {
        return texts::kIsAPipe;
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return texts::kIsADevice;
    }
    if (S_ISSOCK(mode)) {
        return texts::kIsASocket;
    }
    return texts::kNotAFile;
}

}  // namespace

std::string stateDocumentPath(std::string& error) {
    const std::string home = files::homeFolder();
    // Without a home folder the fallback is passed empty rather than as "/.local/state", which
    // would point into the root folder.
    const std::string state =
        files::baseFolder("XDG_STATE_HOME", home.empty() ? "" : home + "/.local/state");
    if (state.empty()) {
        error = texts::kNoHomeFolder;
        return {};
    }
    return state + "/vorlane/artwork.png";
}

std::string picturesFolder() {
    return files::picturesFolder();
}

// For example, "/tmp/Cat.PNG" with named true and scale 8 gives "/tmp/Cat-x8.png"; with named
// false, the same file name in the pictures folder.
std::string copyPathFor(const std::string& documentPath, bool named, int scale) {
    const std::string folder = named ? folderOf(documentPath) : picturesFolder();
    return folder + "/" + stemOf(documentPath) + "-x" + std::to_string(scale) + ".png";
}

ReadResult readDocumentFile(const std::string& path, bool followLinks) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come; anything
    // but a plain file is refused below.
    const int fd =
        open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        // Neither bytes nor an error is how callers recognise a document that is not there.
        if (errno == ENOENT) {
            return {};
        }
        return {std::nullopt,
                errno == ELOOP && !followLinks ? std::string(texts::kNotAFile) : reason(errno),
                {}};
    }
    ReadResult result;
    struct stat info {};
    // Asks the open descriptor, not the path, so the file judged here is the very one read below
    // even if the name is replaced meanwhile.
    if (fstat(fd, &info) != 0) {
        result.error = reason(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.error = whatInstead(info.st_mode);
    } else if (info.st_size > kLargestDocument) {
        result.error = texts::kLargerThanAnyDocument;
    } else {
        readOpenFile(fd, info, result);
    }
    close(fd);
    return result;
}

std::string whyMissing(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char target[4096];
        const ssize_t length = readlink(path.c_str(), target, sizeof target);
        // readlink() adds no terminating zero and cuts a long target silently; a result that fills
        // the buffer may be cut, so it gets the plain message instead.
        if (length > 0 && static_cast<std::size_t>(length) < sizeof target) {
            return texts::linkToNothing({target, static_cast<std::size_t>(length)});
        }
    }
    return std::string(texts::kNoSuchFile);
}

std::string writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                bool makeFolder) {
    return files::writeAtomically(path, bytes, {.makeFolder = makeFolder}).error;
}

// Matches names such as ".artwork.png.1234.tmp" for "artwork.png", and removes one only when no
// process 1234 exists any more.
void removeLeftovers(const std::string& path) {
    std::string prefix = ".";
    prefix += files::fileNameOf(path);
    prefix += '.';
    const std::string suffix = ".tmp";
    DIR* folder = opendir(folderOf(path).c_str());
    if (folder == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        // The length test comes first: it leaves room for at least one digit, so the substr()
        // below cannot underflow and std::stol never gets an empty string.
        if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const std::string digits =
            name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        // Nine digits at most keep the number within a 32-bit pid_t.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // A writer that still runs may be in the middle of its write.
        const auto pid = static_cast<pid_t>(std::stol(digits));
        // Signal 0 only asks whether the process exists. Just ESRCH proves it gone; EPERM means it
        // runs under another user, and its file stays.
        if (pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH) {
            unlink(files::temporaryPathFor(path, pid).c_str());
        }
    }
    closedir(folder);
}

std::string setAside(const std::string& path) {
    std::string aside = folderOf(path) + "/" + stemOf(path) + "-unreadable.png";
    const int moved = files::moveUnderFreeName(path, aside);
    if (moved != 0) {
        // The empty result carries no reason, so the caller finds it in errno.
        errno = moved;
        return {};
    }
    files::flushFolder(folderOf(path));
    return aside;
}

// A job already handed over is still written: work() leaves only when no job is waiting, and
// join() waits for that. The lock is given up before join(), since the thread needs it to finish.
BackgroundWriter::~BackgroundWriter() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void BackgroundWriter::start(Write write) {
    {
        const std::lock_guard lock(m_mutex);
        // The thread is made at the first job, so a writer that never writes costs none.
        if (!m_thread.joinable()) {
            m_thread = std::thread(&BackgroundWriter::work, this);
        }
        // There is room for one job: starting another before the thread took this one would
        // replace it unwritten.
        m_job = std::move(write);
        m_outcome.reset();
        m_busy = true;
    }
    m_changed.notify_all();
}

std::optional<std::string> BackgroundWriter::outcome() {
    const std::lock_guard lock(m_mutex);
    // Empty while a job runs and before the first one; afterwards it gives the same outcome at
    // each call until the next start.
    return m_busy ? std::nullopt : m_outcome;
}

void BackgroundWriter::finish() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy; });
}

void BackgroundWriter::work() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_stop || m_job.has_value(); });
        // Woken without a job means stop was asked for; testing the job rather than m_stop lets a
        // last write go ahead.
        if (!m_job) {
            return;
        }
        const Write write = std::move(*m_job);
        m_job.reset();
        // The write runs unlocked, so outcome() can be polled without waiting for the disk.
        lock.unlock();
        std::string outcome = write();
        lock.lock();
        m_outcome = std::move(outcome);
        m_busy = false;
        // Everyone is woken because the thread and finish() share this condition; waking just one
        // waiter could pick the wrong one.
        m_changed.notify_all();
    }
}

DocumentWriter::DocumentWriter(std::string path, bool makeFolder)
    : m_path(std::move(path)), m_makeFolder(makeFolder) {}

void DocumentWriter::write(std::vector<std::uint8_t> bytes) {
    // The job owns its path and bytes and refers to no member of DocumentWriter, so the caller's
    // buffer need not outlive this call.
    m_writer.start([path = m_path, makeFolder = m_makeFolder, bytes = std::move(bytes)] {
        return writeFileAtomically(path, bytes, makeFolder);
    });
}

}  // namespace desktop

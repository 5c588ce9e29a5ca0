#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The file system as the desktop's stores use it: where the user's folders are, and files
// written so that a crash or a power cut at any moment leaves the old file or the new one.
namespace desktop {

// Which file a name led to, and in what state: the same device and inode with the same size and
// modification time (to the nanosecond) is the same file, unchanged.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
        return a.device == b.device && a.inode == b.inode && a.size == b.size &&
               a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
    }
};

namespace files {

// How many interruptions in a row a write or a read lets pass before it gives up: a signal
// that keeps coming must not keep the program from quitting.
inline constexpr int kMostInterruptions = 1000;

std::string reason(int error);

// The user's home folder, or empty when there is none.
std::string homeFolder();
// An XDG base folder from its variable; relative paths are to be ignored.
std::string baseFolder(const char* variable, const std::string& fallback);
// XDG_PICTURES_DIR of user-dirs.dirs when that folder exists, else the home folder, else ".".
std::string picturesFolder();

std::string folderOf(const std::string& path);
std::string fileNameOf(const std::string& path);

// Makes the folder and those above it that are missing, readable by the user alone; false with
// errno set when it cannot.
bool makeFolders(const std::string& folder);

// Writes every byte; false with errno set when it cannot.
bool writeAll(int fd, std::span<const std::uint8_t> bytes);

// Flushes a folder, so that the names made or removed in it survive a power cut; 0 or errno.
int flushFolder(const std::string& folder);

// Gives a file a new name that no file has yet: 0, or errno (EEXIST when the name is taken).
int moveWithoutReplacing(const std::string& from, const std::string& to);

// Moves a file to `to`, or else to NAME-2.EXT, NAME-3.EXT, ... of it, the first name that no file
// has, never over one; `to` becomes the name taken. 0, or errno.
int moveUnderFreeName(const std::string& from, std::string& to);

// The temporary file a process writes before it takes `path`'s name.
std::string temporaryPathFor(const std::string& path, pid_t pid);

struct Written {
    std::string error;  // empty when written
    int code = 0;       // errno of the failure
    FileIdentity identity;
};

// What to keep of the file a write replaces, and how the new one is named.
struct WriteOptions {
    bool makeFolder = false;
    // False: a file that has the name already is left as it is and the write fails with EEXIST.
    bool replace = true;
    // The modification time the file is to keep; else the time of the write.
    std::optional<timespec> modified = std::nullopt;
};

// Writes the file through a temporary file beside it: written, flushed to disk, renamed to the
// name, and the folder flushed too. On failure the old file is as it was.
Written writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                        const WriteOptions& options);

// The same, under the first of `path`, then NAME-2.EXT, NAME-3.EXT, ... that no file has, so
// that nothing is ever written over; `path` becomes the name taken.
Written writeUnderFreeName(std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace files
}  // namespace desktop

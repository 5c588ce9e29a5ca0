#include "backends/desktop/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "texts/texts.h"

namespace desktop::files {

namespace {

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

FileIdentity identityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// NAME-n.EXT beside NAME.EXT.
std::string numberedName(const std::string& path, int number) {
    const std::string name = fileNameOf(path);
    const std::size_t dot = name.rfind('.');
    const std::size_t stemLength = dot == std::string::npos || dot == 0 ? name.size() : dot;
    const std::string folder =
        path.size() > name.size() ? path.substr(0, path.size() - name.size()) : std::string();
    return folder + name.substr(0, stemLength) + "-" + std::to_string(number) +
           name.substr(stemLength);
}

// The most names NAME-n.EXT tried before a move gives up: a folder full of them is no reason to
// go on for ever.
constexpr int kMostNumberedNames = 1000;

struct Staged {
    std::string temporary;
    FileIdentity identity;
    int code = 0;  // errno of the failure; then there is no temporary file
};

// The new file under its temporary name, with the bytes on the disk; when it is to replace the
// file at `path`, it keeps who owns and may read that one.
Staged stage(const std::string& path, std::span<const std::uint8_t> bytes, bool replace,
             const std::optional<timespec>& modified) {
    Staged staged{temporaryPathFor(path, getpid()), {}, 0};
    // A name left by an earlier process with this pid goes first: with O_EXCL, a link planted
    // under that name can never lead the write into another file.
    unlink(staged.temporary.c_str());
    const int fd = open(staged.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        staged.code = errno;
        return staged;
    }
    struct stat old {};
    if (replace && stat(path.c_str(), &old) == 0) {
        // The owner first: a change of owner clears bits the mode then sets again.
        if (fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only root, or the owner into a group of their own, may do so; the file stays ours.
        }
        fchmod(fd, old.st_mode & 07777);
    }
    bool written = writeAll(fd, bytes);
    if (written && modified) {
        const timespec times[2] = {{0, UTIME_OMIT}, *modified};
        written = futimens(fd, times) == 0;
    }
    struct stat info {};
    written = written && fsync(fd) == 0 && fstat(fd, &info) == 0;
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        staged.code = written ? errno : writeError;
        unlink(staged.temporary.c_str());
        return staged;
    }
    staged.identity = identityOf(info);
    return staged;
}

// The temporary file under its name, and the name on the disk.
Written publish(const Staged& staged, const std::string& path, bool replace) {
    if (staged.code != 0) {
        return {reason(staged.code), staged.code, {}};
    }
    const int moved = replace ? (rename(staged.temporary.c_str(), path.c_str()) == 0 ? 0 : errno)
                              : moveWithoutReplacing(staged.temporary, path);
    if (moved != 0) {
        unlink(staged.temporary.c_str());
        return {reason(moved), moved, {}};
    }
    // Until the folder is on the disk, a power cut may lose the new name: a folder that cannot
    // be flushed is a failed write.
    const int flushed = flushFolder(folderOf(path));
    if (flushed != 0) {
        return {reason(flushed), flushed, {}};
    }
    return {{}, 0, staged.identity};
}

}  // namespace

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

std::string baseFolder(const char* variable, const std::string& fallback) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] == '/' ? std::string(value) : fallback;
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

std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::string fileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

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
        // A write that takes no byte and names no error is an error of the device.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        interruptions = 0;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

int flushFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // A file system that cannot flush folders at all says EINVAL.
    const int flushed = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    close(fd);
    return flushed;
}

int moveWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return errno;
    }
    // A file system without the flag: a second name fails when the name is taken, then the
    // first goes. Killed in between, the file has both names, which loses nothing.
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
        return errno;
    }
    // Nor links (FAT): a look, then the move; only here can a file made in between be lost.
    struct stat info {};
    if (lstat(to.c_str(), &info) == 0) {
        return EEXIST;
    }
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int moveUnderFreeName(const std::string& from, std::string& to) {
    for (int number = 1; number <= kMostNumberedNames; ++number) {
        const std::string name = number == 1 ? to : numberedName(to, number);
        const int moved = moveWithoutReplacing(from, name);
        if (moved != EEXIST) {
            if (moved == 0) {
                to = name;
            }
            return moved;
        }
    }
    return EEXIST;
}

std::string temporaryPathFor(const std::string& path, pid_t pid) {
    return folderOf(path) + "/." + fileNameOf(path) + "." + std::to_string(pid) + ".tmp";
}

Written writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                        const WriteOptions& options) {
    // 1. The temporary file beside the document, so that the rename stays on one file system.
    // 2. Written and flushed to disk before it takes the document's name: the name never points
    //    at bytes that are not on the disk yet.
    // 3. The folder flushed, so that the new name itself survives a power cut.
    if (options.makeFolder && !makeFolders(folderOf(path))) {
        const int error = errno;
        return {texts::cannotMakeFolder(folderOf(path), reason(error)), error, {}};
    }
    return publish(stage(path, bytes, options.replace, options.modified), path, options.replace);
}

Written writeUnderFreeName(std::string& path, std::span<const std::uint8_t> bytes) {
    const Staged staged = stage(path, bytes, false, std::nullopt);
    if (staged.code != 0) {
        return {reason(staged.code), staged.code, {}};
    }
    std::string name = path;
    const int moved = moveUnderFreeName(staged.temporary, name);
    if (moved != 0) {
        unlink(staged.temporary.c_str());
        return {reason(moved), moved, {}};
    }
    path = name;
    const int flushed = flushFolder(folderOf(path));
    return {flushed == 0 ? std::string() : reason(flushed), flushed, staged.identity};
}

}  // namespace desktop::files

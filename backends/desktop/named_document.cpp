#include "backends/desktop/named_document.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "texts/texts.h"

namespace desktop {

namespace {

using Refusal = NamedDocument::Refusal;
using Saved = NamedDocument::Saved;

// The path with every symbolic link resolved, or empty with errno set.
std::string resolvedPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return {};
    }
    std::string result = resolved;
    std::free(resolved);
    return result;
}

// Where a file that is not there yet will be: in its folder with the links resolved, as a later
// save that resolves the name finds it.
std::string pathToBe(const std::string& path) {
    const std::string folder = resolvedPath(files::folderOf(path));
    return folder.empty() ? path : folder + "/" + files::fileNameOf(path);
}

Saved refused(Refusal refusal) {
    switch (refusal) {
        case Refusal::changedByAnother:
            return {refusal, std::string(texts::kChangedByAnother)};
        case Refusal::readOnly:
            return {refusal, std::string(texts::kFileReadOnly)};
        case Refusal::hardLinked:
            return {refusal, std::string(texts::kFileHardLinked)};
        case Refusal::notAFile:
            return {refusal, std::string(texts::kNotAFile)};
        case Refusal::none:
        case Refusal::failed:
            break;
    }
    return {refusal, {}};
}

Saved failed(int error) {
    return {Refusal::failed, files::reason(error)};
}

// A name that has gone is the work of another program; any other failure to look is its own.
Saved lookFailed(int error) {
    return error == ENOENT ? refused(Refusal::changedByAnother) : failed(error);
}

bool isMarkedWritable(const struct stat& info) {
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace

NamedDocument::NamedDocument(std::string path)
    : m_path(std::move(path)), m_target(pathToBe(m_path)) {}

ReadResult NamedDocument::read() {
    // The file is read through its real path, and what was read is what is remembered: a link
    // changed between the two leads nowhere this document will write.
    const std::string resolved = resolvedPath(m_path);
    m_target = resolved.empty() ? pathToBe(m_path) : resolved;
    ReadResult result = readDocumentFile(m_target);
    m_identity.reset();
    if (result.bytes && result.error.empty()) {
        m_identity = result.identity;
    }
    return result;
}

NamedDocument::Saved NamedDocument::save(std::span<const std::uint8_t> bytes) {
    if (!m_identity) {
        return saveNew(bytes);
    }
    const std::string target = resolvedPath(m_path);
    if (target.empty()) {
        return lookFailed(errno);
    }
    if (target != m_target) {
        return refused(Refusal::changedByAnother);  // the link leads to another file now
    }
    if (Saved checked = check(target); !checked.ok()) {
        return checked;
    }
    return saveOver(target, bytes);
}

void NamedDocument::write(std::vector<std::uint8_t> bytes) {
    m_writer.start([this, bytes = std::move(bytes)] {
        Saved saved = save(bytes);
        std::string error = saved.error;
        const std::lock_guard lock(m_mutex);
        m_lastSaved = std::move(saved);
        return error;
    });
}

std::optional<NamedDocument::Saved> NamedDocument::outcome() {
    if (!m_writer.outcome()) {
        return std::nullopt;
    }
    const std::lock_guard lock(m_mutex);
    return m_lastSaved;
}

NamedDocument::Saved NamedDocument::check(const std::string& target) const {
    // Another program may still write the file between this look and the rename; without a
    // lock that every editor honours, nothing closes that moment.
    struct stat info {};
    if (stat(target.c_str(), &info) != 0) {
        return lookFailed(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return refused(Refusal::notAFile);
    }
    if (FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim} != *m_identity) {
        return refused(Refusal::changedByAnother);
    }
    // The mode too: root may write any file, but a file the user marked read-only stays so.
    if (!isMarkedWritable(info) || access(target.c_str(), W_OK) != 0) {
        return refused(Refusal::readOnly);
    }
    // A save writes a new file and renames it over this name; the file's other names would keep
    // the old bytes, parted from it without a word. Writing into the file itself instead would
    // keep them together but could leave it half written: neither is the user's choice to make
    // for them here.
    if (info.st_nlink > 1) {
        return refused(Refusal::hardLinked);
    }
    return {};
}

NamedDocument::Saved NamedDocument::saveNew(std::span<const std::uint8_t> bytes) {
    struct stat info {};
    if (lstat(m_path.c_str(), &info) == 0) {
        // A link that leads nowhere, a folder, a FIFO, ...; or a file made since it was looked
        // for, or one that could not be read: none is ours to write.
        const bool isFile = stat(m_path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        return refused(isFile ? Refusal::changedByAnother : Refusal::notAFile);
    }
    const files::Written written = files::writeAtomically(m_target, bytes, {.replace = false});
    if (written.code == EEXIST) {
        return refused(Refusal::changedByAnother);
    }
    if (!written.error.empty()) {
        return {Refusal::failed, written.error};
    }
    m_identity = written.identity;
    return {};
}

NamedDocument::Saved NamedDocument::saveOver(const std::string& target,
                                             std::span<const std::uint8_t> bytes) {
    const files::Written written = files::writeAtomically(target, bytes, {});
    if (!written.error.empty()) {
        return {Refusal::failed, written.error};
    }
    m_identity = written.identity;
    return {};
}

}  // namespace desktop

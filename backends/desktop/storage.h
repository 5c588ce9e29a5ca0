#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "backends/desktop/files.h"

// Documents as files on the desktop: where they live, reading them, and writing them so that a
// crash or a power cut at any moment leaves either the old or the new file, never a broken one.
namespace desktop {

// The document of plain `vorlane`: $XDG_STATE_HOME/vorlane/artwork.png, else
// ~/.local/state/vorlane/artwork.png. Empty, with the reason in `error`, without a home folder.
std::string stateDocumentPath(std::string& error);

// Where an enlarged copy (NAME-x8.png) of the document goes: beside a document the user named,
// in the user's pictures folder (XDG_PICTURES_DIR) or else the home folder for the one in the
// state folder.
std::string copyPathFor(const std::string& documentPath, bool named, int scale);

// The user's pictures folder (XDG_PICTURES_DIR), else the home folder.
std::string picturesFolder();

struct ReadResult {
    std::optional<std::vector<std::uint8_t>> bytes;  // none: there is no such file
    std::string error;                               // why it cannot be read
    FileIdentity identity;                           // of the file read
};
// Reads a document file, refusing what is no regular file or larger than any document; with
// followLinks false, a symbolic link too.
ReadResult readDocumentFile(const std::string& path, bool followLinks = true);

// Why readDocumentFile found nothing at the path: no such file, or a symbolic link to nothing.
std::string whyMissing(const std::string& path);

// Writes the file through a temporary file beside it: written, flushed to disk, renamed over the
// old one, and the folder flushed too. Makes the folder first when told. Returns empty, or why
// it failed (then the old file is as it was).
std::string writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                bool makeFolder);

// Removes the temporary files that writers of this document left behind when they were killed
// in the middle of a write.
void removeLeftovers(const std::string& path);

// Gives an unreadable document another name beside it (NAME-unreadable.png, else
// NAME-unreadable-2.png, ... : never one a file has), so that a new artwork can be saved in its
// place; returns the new path, or empty with errno set when that failed.
std::string setAside(const std::string& path);

// Runs writes on a thread of its own, so that a slow disk never holds up painting. One write at
// a time: the next one starts after outcome() has given the last one's.
class BackgroundWriter {
public:
    // A write: returns empty when written, else why not.
    using Write = std::function<std::string()>;

    BackgroundWriter() = default;
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void start(Write write);
    // The last write's outcome once it has ended (empty when written, else why not).
    std::optional<std::string> outcome();
    // Waits until the last write has ended.
    void finish();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Write> m_job;
    std::optional<std::string> m_outcome;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;  // started at the first write
};

// Writes one document on a thread of its own (see BackgroundWriter).
class DocumentWriter {
public:
    DocumentWriter(std::string path, bool makeFolder);

    void write(std::vector<std::uint8_t> bytes);
    std::optional<std::string> outcome() { return m_writer.outcome(); }
    void finish() { m_writer.finish(); }

private:
    const std::string m_path;
    const bool m_makeFolder;
    BackgroundWriter m_writer;  // last: its thread ends before the rest goes
};

}  // namespace desktop

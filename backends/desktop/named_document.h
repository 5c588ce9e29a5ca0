#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "backends/desktop/files.h"
#include "backends/desktop/storage.h"

namespace desktop {

// A document the user named (`vorlane FILE.png`). It is the user's file, not the program's: it is
// saved back only into the very file it was read from, while that file is as this program read
// or last wrote it, and only where the user lets it be written. Through a symbolic link the save
// goes to the link's target, so that the link stays a link.
class NamedDocument {
public:
    // Why a save was not made; the caller then keeps the artwork elsewhere and says why.
    enum class Refusal {
        none,
        changedByAnother,  // another program changed, replaced, moved or made the file
        readOnly,          // the file is marked read-only, or we may not write it
        hardLinked,        // the file has other names, which a save would part from it
        notAFile,          // the name leads to a folder, a device, a dangling link, ...
        failed,            // the write itself failed (a full disk, a read-only folder, ...)
    };
    struct Saved {
        Refusal refusal = Refusal::none;
        std::string error;  // the reason in English, empty when saved
        bool ok() const { return refusal == Refusal::none; }
    };

    explicit NamedDocument(std::string path);
    NamedDocument(const NamedDocument&) = delete;
    NamedDocument& operator=(const NamedDocument&) = delete;

    // Reads the file and remembers which file it was. Before this, and after a read that found
    // no file or failed, a save makes a new file and never replaces one.
    ReadResult read();

    // Saves the bytes into the file, or says why not. Safe to call from one thread at a time.
    Saved save(std::span<const std::uint8_t> bytes);

    // save() on a thread of its own, like DocumentWriter: one at a time, the next after outcome()
    // gave the last one's.
    void write(std::vector<std::uint8_t> bytes);
    std::optional<Saved> outcome();
    void finish() { m_writer.finish(); }

    // The name as the user gave it, and the file it leads to (known after read()).
    const std::string& path() const { return m_path; }
    const std::string& target() const { return m_target; }

private:
    // The file the name leads to now, and whether it may be replaced.
    Saved check(const std::string& target) const;
    Saved saveNew(std::span<const std::uint8_t> bytes);
    Saved saveOver(const std::string& target, std::span<const std::uint8_t> bytes);

    const std::string m_path;
    std::string m_target;
    std::optional<FileIdentity> m_identity;  // none: there was no file (or it could not be read)
    std::mutex m_mutex;                      // guards m_lastSaved for outcome()
    Saved m_lastSaved;
    BackgroundWriter m_writer;  // last: its thread ends before the rest goes
};

}  // namespace desktop

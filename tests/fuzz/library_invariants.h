#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/color.h"

class TestProgram;
struct MemoryStore;
namespace ui {
class Notice;
}

namespace fuzz {

// What the library must keep whatever the input, checked against the store it writes to. Each
// check throws Broken when something does not hold.
//   1. An artwork leaves the store only when it was deleted and its "Rückgängig" is no longer
//      offered (the notice timed out or gave way to another, or a flush ended the deletion), or
//      when "Ja" or an opened picture began it and the undo right after took it back. Once gone
//      it is never listed or open again.
//   2. A tap on the deletion's notice brings the deleted artwork back, open.
//   3. The window shows the gallery exactly when the program says it does, scrolled within its
//      content; the open artwork is listed and claimed.
//   4. After a flush with writes succeeding, the gallery lists exactly the stored artworks, and
//      the open one too if it is new and white; the open artwork is stored as it is shown, every
//      other one as it was when it was last shown.
class LibraryInvariants {
public:
    explicit LibraryInvariants(const MemoryStore& store) : m_store(store) {}

    // 1 to 3, after every input.
    void check(TestProgram& program);
    // Before the host's flush, which ends a deletion for good as the program may end: its notice
    // may stay, but there is nothing left to bring back.
    void willFlush();
    // 4, after the host's flush; only when the store's writes succeed.
    void checkFlushed(TestProgram& program);

private:
    // A new artwork begun as a step (by "Ja" or an opened picture): the artwork open before it
    // and the cells that undo brings back.
    struct Begun {
        std::string from;
        std::vector<ui::Color> cells;
    };
    // The deletion's notice on screen, the deleted artwork (empty once a flush ended the
    // deletion), and whether a tap must bring it back: all but a new one nobody painted on.
    struct Offer {
        const ui::Notice* notice;
        double until;
        std::string id;
        bool mustComeBack;
    };

    void checkScreens(TestProgram& program);
    void followOpenArtwork(TestProgram& program);
    void followDeletionNotice(TestProgram& program);
    void checkDepartures(TestProgram& program);

    const MemoryStore& m_store;
    std::set<std::string> m_held;   // every artwork the store ever held
    std::set<std::string> m_gone;   // those it no longer holds
    std::set<std::string> m_known;  // every artwork ever listed or open
    std::set<std::string> m_mayGo;  // deleted, and no longer offered back
    std::map<std::string, Begun> m_begun;
    std::optional<Offer> m_offer;
    std::string m_open;  // the open artwork at the last check
    // Its cells then, and the artwork's revision they were copied at.
    std::vector<ui::Color> m_openCells;
    std::uint64_t m_openRevision = ~std::uint64_t{0};
    // The cells of every artwork closed since, as it was last shown.
    std::map<std::string, std::vector<ui::Color>> m_lastShown;
};

}  // namespace fuzz

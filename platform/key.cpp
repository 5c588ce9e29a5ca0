/*
 * Turns key names into Key values, with one list of base names deciding what counts as a key.
 * Key::named takes only the exact names, while Key::pressed first folds a backend's spellings into
 * them. Both put "ctrl+" in front themselves, so equal presses compare equal.
 */
#include "platform/key.h"

#include <array>

namespace ui {

namespace {

constexpr std::string_view kCtrl = "ctrl+";

// The base names of a key as Key::named takes them, or empty for any other.
std::string baseName(std::string_view base) {
    constexpr std::array<std::string_view, 8> kNamed{"escape", "return", "left", "right",
                                                     "up",     "down",   "+",    "-"};
    for (const std::string_view name : kNamed) {
        if (base == name) {
            return std::string(name);
        }
    }
    if (base.size() == 1 &&
        ((base[0] >= 'a' && base[0] <= 'z') || (base[0] >= '0' && base[0] <= '9'))) {
        return std::string(base);
    }
    return {};
}

}  // namespace

std::optional<Key> Key::named(std::string_view name) {
    const bool ctrl = name.starts_with(kCtrl);
    // Only one prefix comes off: "ctrl++" leaves "+", a key, but "ctrl+" leaves nothing and is
    // refused.
    const std::string base = baseName(ctrl ? name.substr(kCtrl.size()) : name);
    if (base.empty()) {
        return std::nullopt;
    }
    return Key(ctrl ? std::string(kCtrl) + base : base);
}

std::optional<Key> Key::pressed(std::string_view base, bool ctrl) {
    std::string name(base);
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
    } else if (name == "=") {
        name = "+";
    } else if (name == "enter") {
        name = "return";
    }
    // Checked after the folding; a base of "ctrl+z" fails here, so Ctrl comes only from the flag.
    name = baseName(name);
    if (name.empty()) {
        return std::nullopt;
    }
    return Key(ctrl ? std::string(kCtrl) + name : name);
}

}  // namespace ui

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ui {

// A key press as every backend names it: "escape", "return", "left", "right", "up", "down", a
// letter "a"..."z", a digit "0"..."9", "+" or "-"; with "ctrl+" before it while Ctrl is held
// ("ctrl+z"). Shift makes no other key: "B" is "b".
class Key {
public:
    // The key of a name as above, or nothing for any other name.
    static std::optional<Key> named(std::string_view name);
    // The key a backend saw: its name without "ctrl+" (a capital letter, "=" as the key that
    // carries "+", "enter" as "return" are taken too) and whether Ctrl was held.
    static std::optional<Key> pressed(std::string_view base, bool ctrl);

    const std::string& name() const { return m_name; }
    bool operator==(const Key&) const = default;

private:
    explicit Key(std::string name) : m_name(std::move(name)) {}

    std::string m_name;
};

}  // namespace ui

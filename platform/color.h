#pragma once

#include <array>
#include <span>

namespace ui {

// An immutable colour of one of two kinds. Equality is exact and kind-aware: a grey colour never
// equals an RGB colour, however alike they look. Components are kept as given, even outside
// 0...1; only the renderer clamps them for display.
class Color {
public:
    enum class Kind : unsigned char { grey, rgb };

    constexpr Color() = default;

    static constexpr Color grey(float level, float alpha) {
        return Color(Kind::grey, {level, alpha, 0, 0});
    }
    static constexpr Color rgb(float red, float green, float blue, float alpha) {
        return Color(Kind::rgb, {red, green, blue, alpha});
    }

    static constexpr Color clearColor() { return grey(0, 0); }
    static constexpr Color blackColor() { return grey(0, 1); }
    static constexpr Color whiteColor() { return grey(1, 1); }
    static constexpr Color grayColor() { return grey(0.5f, 1); }
    static constexpr Color darkGrayColor() { return grey(1.0f / 3.0f, 1); }

    constexpr Kind kind() const { return m_kind; }

    // [level, alpha] for a grey colour, [red, green, blue, alpha] for an RGB colour.
    std::span<const float> components() const {
        return {m_components.data(), m_kind == Kind::grey ? 2u : 4u};
    }
    constexpr float alpha() const {
        return m_kind == Kind::grey ? m_components[1] : m_components[3];
    }

    constexpr bool operator==(const Color& other) const {
        if (m_kind != other.m_kind) {
            return false;
        }
        const int count = m_kind == Kind::grey ? 2 : 4;
        for (int i = 0; i < count; ++i) {
            if (m_components[i] != other.m_components[i]) {
                return false;
            }
        }
        return true;
    }

private:
    constexpr Color(Kind kind, std::array<float, 4> components)
        : m_kind(kind), m_components(components) {}

    Kind m_kind = Kind::grey;
    std::array<float, 4> m_components{0, 0, 0, 0};
};

}  // namespace ui

/*
 * Holds colours as bytes or floats, and the factor pairs that blend them with what is already
 * drawn. Channels run from 0 to 255 in the byte types and map to 0 to 1 in Color4F. Blend presets
 * exist for premultiplied and for straight alpha, so the one chosen has to match whether the
 * colour was already scaled by its alpha.
 */
#pragma once

#include <cstdint>

namespace eng {

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(const Color3B& c, std::uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
};

// The colour with its channels scaled by its alpha: what vertices over a premultiplied texture carry.
constexpr Color4B premultiplied(Color4B c) {
    // The product is an int, so it does not overflow a byte, and the division rounds down: 200 at
    // alpha 128 gives 25600 / 255 = 100. Alpha itself is kept, so a second call would scale the
    // colour again.
    c.r = static_cast<std::uint8_t>(c.r * c.a / 255);
    c.g = static_cast<std::uint8_t>(c.g * c.a / 255);
    c.b = static_cast<std::uint8_t>(c.b * c.a / 255);
    return c;
}

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    static constexpr Color4F fromBytes(const Color4B& c) {
        return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
    }
};

enum class BlendFactor : std::uint8_t {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    // Source times one plus destination times zero: the source replaces what is there.
    static constexpr BlendFunc disable() { return {BlendFactor::One, BlendFactor::Zero}; }
    static constexpr BlendFunc alphaPremultiplied() {
        return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
    }
    static constexpr BlendFunc alphaNonPremultiplied() {
        return {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
    }
    // The destination is kept whole, so drawing can only brighten it; the source is still scaled
    // by its alpha here.
    static constexpr BlendFunc additive() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
};

}  // namespace eng

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/input/KeyCode.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "sx/common/Json.h"
#include "sx/common/Strech.h"

// The text forms of values, as every data file writes them.
namespace sx {

// "yes", "Yes", "true", "True" are true; anything else is false.
bool strToBool(std::string_view text);
std::string boolToStr(bool value);  // "yes" / "no"

// The leading decimal integer after optional spaces and sign, as atoi reads it; 0 when there is
// none. Values beyond the int range are clamped to it.
int strToInt(std::string_view text);
std::string intToStr(int value);  // "%d"

// The leading number as a stream extraction of a float reads it (0 when there is none; beyond
// the float range, the largest float). "l..r" is a random range: l + rand_0_1() * (r - l), drawn
// anew on every call; the bounds are read the same way, and r may itself be a range.
float strToFloat(std::string_view text);
std::string floatToStr(float value);   // "%.2f"
std::string floatToStr2(float value);  // "%f"

// "XxY" (each a float text, so each may be a range; no "x" gives 0x0), optionally behind anchor
// prefixes that place it against the design resolution W x H: "frame:" (fractions of the screen),
// "right:", "top:", "righttop:", "halfbottom:", "halftop:", "lefthalf:", "righthalf:"; and
// optionally followed by "add:" and an offset point. A text that starts with "add:" is a data
// error: logged, (0, 0).
eng::Vec2 strToPoint(std::string_view text);
std::string pointToStr(const eng::Vec2& point);  // "%.2fx%.2f"
eng::Size strToSize(std::string_view text);
std::string sizeToStr(const eng::Size& size);
// Origin point "," size point; missing pieces read as empty.
eng::Rect strToRect(std::string_view text);
std::string rectToStr(const eng::Rect& rect);

// "RRGGBB" and "RRGGBBAA" in hexadecimal; empty text is opaque white. Any other text is a data
// error: logged, opaque white.
eng::Color3B strToColor3B(std::string_view text);
eng::Color4B strToColor4B(std::string_view text);

// "additive", "disable", "alphapremultiplied", "alphanonpremultiplied"; any other text logs a
// warning and gives "disable". The reverse gives "" for any other pair.
eng::BlendFunc strToBlendFunc(std::string_view text);
std::string blendFuncToStr(const eng::BlendFunc& blend);

// The data files' key names (engine/input/KeyCode.h); anything else is KeyCode::None.
eng::KeyCode strToKeyCode(std::string_view text);

template <class T>
inline constexpr bool kHasNoTextForm = false;

template <class T>
T strTo(std::string_view text) {
    if constexpr (std::is_same_v<T, std::string>) {
        return std::string(text);
    } else if constexpr (std::is_same_v<T, bool>) {
        return strToBool(text);
    } else if constexpr (std::is_same_v<T, int>) {
        return strToInt(text);
    } else if constexpr (std::is_same_v<T, unsigned>) {
        return static_cast<unsigned>(strToInt(text));
    } else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, unsigned long long>) {
        return static_cast<T>(static_cast<std::int64_t>(strToInt(text)));
    } else if constexpr (std::is_same_v<T, float>) {
        return strToFloat(text);
    } else if constexpr (std::is_same_v<T, eng::Vec2>) {
        return strToPoint(text);
    } else if constexpr (std::is_same_v<T, eng::Size>) {
        return strToSize(text);
    } else if constexpr (std::is_same_v<T, eng::Rect>) {
        return strToRect(text);
    } else if constexpr (std::is_same_v<T, eng::Color3B>) {
        return strToColor3B(text);
    } else if constexpr (std::is_same_v<T, eng::Color4B>) {
        return strToColor4B(text);
    } else if constexpr (std::is_same_v<T, eng::BlendFunc>) {
        return strToBlendFunc(text);
    } else if constexpr (std::is_same_v<T, Strech>) {
        return strToStrech(text);
    } else if constexpr (std::is_same_v<T, Strech::Mode>) {
        return strToStrechMode(text);
    } else if constexpr (std::is_same_v<T, eng::KeyCode>) {
        return strToKeyCode(text);
    } else if constexpr (std::is_same_v<T, rapidjson::Document>) {
        return strToJson(text);
    } else {
        static_assert(kHasNoTextForm<T>, "no text form for this type");
    }
}

// 64-bit values keep only their low 32 bits, printed as a signed int.
template <class T>
std::string toStr(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return boolToStr(value);
    } else if constexpr (std::is_same_v<T, int>) {
        return intToStr(value);
    } else if constexpr (std::is_same_v<T, unsigned>) {
        return intToStr(static_cast<int>(value));
    } else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, unsigned long long>) {
        return intToStr(static_cast<int>(static_cast<std::uint32_t>(value)));
    } else if constexpr (std::is_same_v<T, float>) {
        return floatToStr(value);
    } else if constexpr (std::is_same_v<T, eng::Vec2>) {
        return pointToStr(value);
    } else if constexpr (std::is_same_v<T, eng::Size>) {
        return sizeToStr(value);
    } else if constexpr (std::is_same_v<T, eng::Rect>) {
        return rectToStr(value);
    } else if constexpr (std::is_same_v<T, eng::BlendFunc>) {
        return blendFuncToStr(value);
    } else if constexpr (std::is_base_of_v<rapidjson::Value, T>) {
        return jsonToStr(value);
    } else {
        static_assert(kHasNoTextForm<T>, "no text form for this type");
    }
}

inline std::string toStr(const char* text) {
    return text;
}

namespace detail {
// The leading number as strtof reads what a stream would take, with no shortcut: strToFloat reads
// plain decimals faster and must give the same float.
float readLeadingFloatExactly(std::string_view text);
}  // namespace detail

}  // namespace sx

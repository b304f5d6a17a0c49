#include "sx/common/Conversions.h"

#include <locale.h>
#include <stdlib.h>

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "sx/common/Random.h"

namespace sx {

namespace {

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string format(const char* fmt, double a) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, fmt, a);
    return buffer;
}

}  // namespace

namespace detail {

// What `stream >> f` takes from the text: optional spaces, sign, digits with one decimal point,
// and an exponent once a digit has been seen. The taken text must then read as a whole number,
// or the result is 0 ("1e" gives 0, as it does from a stream).
float readLeadingFloatExactly(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    std::string taken;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) taken += text[i++];
    bool mantissa = false, point = false, exponent = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            taken += c;
            mantissa = true;
        } else if (c == '.' && !point && !exponent) {
            taken += c;
            point = true;
        } else if ((c == 'e' || c == 'E') && !exponent && mantissa) {
            taken += 'e';
            exponent = true;
            if (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) taken += text[++i];
        } else {
            break;
        }
    }
    if (!mantissa) return 0;
    // Numbers read the same whatever locale the process runs in.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char* end = nullptr;
    const float value = strtof_l(taken.c_str(), &end, cLocale);
    if (end != taken.c_str() + taken.size()) return 0;
    if (std::isinf(value)) return value > 0 ? FLT_MAX : -FLT_MAX;
    return value;
}

}  // namespace detail

namespace {

// Nearly every number in data is short and plain: an optional sign, digits and an optional
// fraction. Those are read straight from the text, correctly rounded as strtof rounds them; a
// text so short cannot leave the float range. Anything else (an exponent, a long text, nothing
// to read) takes the exact path above.
constexpr size_t kMaxPlainLength = 24;
constexpr size_t kExactDigits = 7;

float readLeadingFloat(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    size_t begin = i;
    bool negative = false;
    if (i < text.size() && text[i] == '+') {
        begin = ++i;
    } else if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    bool point = false;
    size_t digits = 0, fraction = 0;
    std::uint32_t whole = 0;  // the digits as an integer, point left out; valid up to kExactDigits
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            ++digits;
            if (point) ++fraction;
            whole = whole * 10 + static_cast<std::uint32_t>(c - '0');
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits > 0 && i - begin <= kMaxPlainLength &&
        (i == text.size() || (text[i] != 'e' && text[i] != 'E'))) {
        // Up to 7 digits the integer is exact in a float, and divided by a power of ten in a double
        // it rounds to the float strtof gives: that close to a halfway point between two floats no
        // quotient of such short numbers falls, so rounding twice cannot differ from once.
        if (digits <= kExactDigits) {
            static constexpr double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
            const float value = fraction == 0
                                    ? static_cast<float>(whole)
                                    : static_cast<float>(static_cast<double>(whole) / kTens[fraction]);
            return negative ? -value : value;
        }
        float value = 0;
        const auto [end, error] = std::from_chars(text.data() + begin, text.data() + i, value);
        if (error == std::errc() && end == text.data() + i) return value;
    }
    return detail::readLeadingFloatExactly(text);
}

// Where ".." (a random range) starts; npos when there is none. A plain walk: numbers are short.
size_t findDots(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '.' && text[i + 1] == '.') return i;
    return std::string_view::npos;
}

float drawBetween(float l, float r) {
    // In double: the span of two finite floats may overflow a float.
    return static_cast<float>(l + static_cast<double>(rand_0_1()) * (static_cast<double>(r) - l));
}

// A diagonal transform of a point: (sx * x + tx, sy * y + ty).
struct Placement {
    float sx = 1, sy = 1, tx = 0, ty = 0;
};

// The anchor prefix that starts the text, as a transform of the point after it (in units of the
// design resolution); false when none does.
bool anchorAt(std::string_view text, const eng::Size& win, Placement& out, size_t& length) {
    const float w = win.width, h = win.height;
    const struct {
        std::string_view prefix;
        Placement placement;
    } anchors[] = {
        {"frame:", {w, h, 0, 0}},        {"right:", {1, 1, w, 0}},          {"top:", {1, 1, 0, h}},
        {"righttop:", {1, 1, w, h}},     {"halfbottom:", {1, 1, w / 2, 0}}, {"halftop:", {1, 1, w / 2, h}},
        {"lefthalf:", {1, 1, 0, h / 2}}, {"righthalf:", {1, 1, w, h / 2}},
    };
    for (const auto& a : anchors) {
        if (text.substr(0, a.prefix.size()) == a.prefix) {
            out = a.placement;
            length = a.prefix.size();
            return true;
        }
    }
    return false;
}

eng::Vec2 readXY(std::string_view text) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return {};
    return {strToFloat(text.substr(0, x)), strToFloat(text.substr(x + 1))};
}

// A point with its anchor prefixes; nested prefixes compose ("right:top:..." is "righttop:...").
eng::Vec2 readAnchoredPoint(std::string_view text) {
    // Every anchor prefix starts with a lowercase letter.
    if (text.empty() || text[0] < 'a' || text[0] > 'z') return readXY(text);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    Placement total;
    Placement step;
    size_t length = 0;
    while (anchorAt(text, win, step, length)) {
        total = {total.sx * step.sx, total.sy * step.sy, total.sx * step.tx + total.tx,
                 total.sy * step.ty + total.ty};
        text.remove_prefix(length);
    }
    const eng::Vec2 p = readXY(text);
    return {total.sx * p.x + total.tx, total.sy * p.y + total.ty};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// count bytes of two hexadecimal digits each; false unless the text is exactly that.
bool readHexBytes(std::string_view text, std::uint8_t* out, size_t count) {
    if (text.size() != count * 2) return false;
    for (size_t i = 0; i < count; ++i) {
        const int hi = hexDigit(text[2 * i]), lo = hexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return true;
}

struct NamedBlend {
    std::string_view name;
    eng::BlendFunc blend;
};
constexpr NamedBlend kBlends[] = {
    {"additive", eng::BlendFunc::additive()},
    {"disable", eng::BlendFunc::disable()},
    {"alphapremultiplied", eng::BlendFunc::alphaPremultiplied()},
    {"alphanonpremultiplied", eng::BlendFunc::alphaNonPremultiplied()},
};

}  // namespace

bool strToBool(std::string_view text) {
    return text == "yes" || text == "Yes" || text == "true" || text == "True";
}

std::string boolToStr(bool value) {
    return value ? "yes" : "no";
}

int strToInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

std::string intToStr(int value) {
    return std::to_string(value);
}

float strToFloat(std::string_view text) {
    size_t dots = findDots(text);
    if (dots == std::string_view::npos) return readLeadingFloat(text);
    const float l = readLeadingFloat(text.substr(0, dots));
    std::string_view rest = text.substr(dots + 2);
    dots = rest.find("..");
    if (dots == std::string_view::npos) return drawBetween(l, readLeadingFloat(rest));

    // The upper bound is itself a range: draw the innermost first, as nested reads would.
    std::vector<float> bounds{l};
    for (; dots != std::string_view::npos; dots = rest.find("..")) {
        bounds.push_back(readLeadingFloat(rest.substr(0, dots)));
        rest.remove_prefix(dots + 2);
    }
    float value = readLeadingFloat(rest);
    for (size_t i = bounds.size(); i-- > 0;) value = drawBetween(bounds[i], value);
    return value;
}

std::string floatToStr(float value) {
    return format("%.2f", value);
}
std::string floatToStr2(float value) {
    return format("%f", value);
}

eng::Vec2 strToPoint(std::string_view text) {
    // The usual point, two plain numbers around an "x", reads straight; anything else (a prefix,
    // "add:", a range, spaces) takes the full path below.
    size_t x = std::string_view::npos;
    bool plain = true;
    for (size_t i = 0; i < text.size() && plain; ++i) {
        const char c = text[i];
        if (c == 'x' && x == std::string_view::npos) {
            x = i;
        } else if (c == '.') {
            plain = i + 1 == text.size() || text[i + 1] != '.';
        } else {
            plain = isDigit(c) || c == '-' || c == '+';
        }
    }
    if (plain && x != std::string_view::npos)
        return {readLeadingFloat(text.substr(0, x)), readLeadingFloat(text.substr(x + 1))};

    eng::Vec2 sum;
    std::string_view rest = text;
    for (;;) {
        const size_t add = rest.find("add:");
        if (add == std::string_view::npos) return sum + readAnchoredPoint(rest);
        if (add == 0) {
            eng::log("strToPoint: a point cannot start with add: [%.*s]", static_cast<int>(text.size()),
                     text.data());
            return sum;
        }
        sum += readAnchoredPoint(rest.substr(0, add));
        rest.remove_prefix(add + 4);
    }
}

std::string pointToStr(const eng::Vec2& point) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "%.2fx%.2f", point.x, point.y);
    return buffer;
}

eng::Size strToSize(std::string_view text) {
    const eng::Vec2 p = strToPoint(text);
    return {p.x, p.y};
}

std::string sizeToStr(const eng::Size& size) {
    return pointToStr(size.toVec2());
}

eng::Rect strToRect(std::string_view text) {
    const size_t comma = text.find(',');
    const std::string_view origin = text.substr(0, comma);
    std::string_view size;
    if (comma != std::string_view::npos) {
        size = text.substr(comma + 1);
        size = size.substr(0, size.find(','));
    }
    return {strToPoint(origin), strToSize(size)};
}

std::string rectToStr(const eng::Rect& rect) {
    return pointToStr(rect.origin) + "," + sizeToStr(rect.size);
}

eng::Color3B strToColor3B(std::string_view text) {
    std::uint8_t rgb[3];
    if (text.empty()) return eng::Color3B::white();
    if (!readHexBytes(text, rgb, 3)) {
        eng::log("strToColor3B: an RGB colour is 6 hexadecimal digits [%.*s]", static_cast<int>(text.size()),
                 text.data());
        return eng::Color3B::white();
    }
    return {rgb[0], rgb[1], rgb[2]};
}

eng::Color4B strToColor4B(std::string_view text) {
    std::uint8_t rgba[4];
    if (text.empty()) return {};
    if (!readHexBytes(text, rgba, 4)) {
        eng::log("strToColor4B: an RGBA colour is 8 hexadecimal digits [%.*s]", static_cast<int>(text.size()),
                 text.data());
        return {};
    }
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

eng::BlendFunc strToBlendFunc(std::string_view text) {
    for (const auto& b : kBlends)
        if (b.name == text) return b.blend;
    eng::log("Warning: strToBlendFunc not know blending by string [%.*s]", static_cast<int>(text.size()),
             text.data());
    return eng::BlendFunc::disable();
}

std::string blendFuncToStr(const eng::BlendFunc& blend) {
    for (const auto& b : kBlends)
        if (b.blend == blend) return std::string(b.name);
    return "";
}

eng::KeyCode strToKeyCode(std::string_view text) {
    return eng::keyCodeFromName(text);
}

}  // namespace sx

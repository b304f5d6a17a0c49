#include "engine/platform/Value.h"

#include <strings.h>
#include <charconv>
#include <climits>
#include <cmath>

namespace eng {

namespace {

// The number a text starts with (after blanks and a '+'), or 0; from_chars ignores the locale.
double leadingNumber(const std::string& s) {
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    if (p < end && *p == '+') ++p;
    double d = 0;
    auto [next, ec] = std::from_chars(p, end, d);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves d untouched here; the sign tells which end was passed.
        return (p < end && *p == '-') ? -HUGE_VAL : HUGE_VAL;
    }
    return ec == std::errc() ? d : 0;
}

int clampToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

}  // namespace

bool Value::asBool() const {
    if (getType() == Type::String) {
        const auto& s = std::get<std::string>(_v);
        if (strcasecmp(s.c_str(), "true") == 0 || strcasecmp(s.c_str(), "yes") == 0) return true;
    }
    return asDouble() != 0;
}

// Every int is exact as a double, so the whole number is the number, cut and clamped.
int Value::asInt() const {
    return clampToInt(asDouble());
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(_v) ? 1 : 0;
        case Type::Int:
            return std::get<int>(_v);
        case Type::Double:
            return std::get<double>(_v);
        case Type::String:
            return leadingNumber(std::get<std::string>(_v));
        default:
            return 0;
    }
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(_v) ? "true" : "false";
        case Type::Int:
            return std::to_string(std::get<int>(_v));
        case Type::Double: {
            char buf[32];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(_v));
            return ec == std::errc() ? std::string(buf, end) : std::string();
        }
        case Type::String:
            return std::get<std::string>(_v);
        default:
            return {};
    }
}

// Out of line: inlined into callers, GCC 12 warns about the variant's storage (a false alarm).
bool Value::operator==(const Value& o) const {
    return _v == o._v;
}

const ValueVector& Value::asValueVector() const {
    static const ValueVector empty;
    return getType() == Type::Vector ? std::get<ValueVector>(_v) : empty;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    return getType() == Type::Map ? std::get<ValueMap>(_v) : empty;
}

}  // namespace eng

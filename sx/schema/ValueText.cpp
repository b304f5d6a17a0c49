#include "sx/schema/ValueText.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace sx::schema::value {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool readFloat(std::string_view text, double& out) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

bool isXY(std::string_view text) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    double low = 0, high = 0;
    return readFloatOrRange(text.substr(0, x), low, high) && readFloatOrRange(text.substr(x + 1), low, high);
}

bool isAnchoredXY(std::string_view text) {
    static constexpr std::string_view kAnchors[] = {
        "frame:", "right:", "top:", "righttop:", "halfbottom:", "halftop:", "lefthalf:", "righthalf:"};
    for (bool more = true; more;) {
        more = false;
        for (std::string_view anchor : kAnchors)
            if (text.substr(0, anchor.size()) == anchor) {
                text.remove_prefix(anchor.size());
                more = true;
            }
    }
    return isXY(text);
}

}  // namespace

std::string trimmed(std::string_view text) {
    return std::string(trim(text));
}

bool readInt(std::string_view text, long long& out) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool readFloatOrRange(std::string_view text, double& low, double& high) {
    // A range's upper bound may itself be a range: every piece a number, the last one the top.
    size_t dots = text.find("..");
    if (!readFloat(text.substr(0, dots), low)) return false;
    high = low;
    while (dots != std::string_view::npos) {
        text.remove_prefix(dots + 2);
        dots = text.find("..");
        if (!readFloat(text.substr(0, dots), high)) return false;
    }
    return true;
}

bool isBool(std::string_view text) {
    for (std::string_view word : {"yes", "Yes", "true", "True", "no", "No", "false", "False"})
        if (text == word) return true;
    return false;
}

bool isPoint(std::string_view text) {
    for (size_t add = text.find("add:"); add != std::string_view::npos; add = text.find("add:")) {
        if (add == 0 || !isAnchoredXY(text.substr(0, add))) return false;
        text.remove_prefix(add + 4);
    }
    return isAnchoredXY(text);
}

bool isRect(std::string_view text) {
    const size_t comma = text.find(',');
    return comma != std::string_view::npos && isPoint(text.substr(0, comma)) &&
           isPoint(text.substr(comma + 1));
}

bool isColour(std::string_view text) {
    if (text.size() != 0 && text.size() != 6 && text.size() != 8) return false;
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool namesMacro(std::string_view text) {
    const size_t first = text.find("##");
    return first != std::string_view::npos && text.find("##", first + 2) != std::string_view::npos;
}

}  // namespace sx::schema::value

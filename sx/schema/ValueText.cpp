/*
 * Decides whether a text is a number, range, point, rect, colour or yes/no word, and reads the
 * numbers out. The checks are layered: a rect is two points, a point is number pairs around an "x"
 * behind prefixes, and each of those numbers goes through one routine that must consume its whole
 * text. They keep no state, so they can be called in any order. The scan for non-finite numbers
 * stands apart: it looks for them inside free text instead of demanding a form.
 */
#include "sx/schema/ValueText.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace sx::schema::value {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool readFloat(std::string_view text, double& out) {
    text = trim(text);
    // from_chars takes a leading minus but no plus, so one plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end check refuses "12px", where parsing stops at "p"; isfinite is needed because
    // from_chars itself reads "nan" and "inf". A refused text may still have changed out, so use
    // it only after true.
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
    // Prefixes may be stacked in any order: "top:frame:5x6" loses "top:", then "frame:", and the
    // loop ends after a pass that strips nothing.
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
    // A number beyond long long fails with an error here; it does not wrap.
    return error == std::errc() && end == text.data() + text.size();
}

bool readFloatOrRange(std::string_view text, double& low, double& high) {
    // A range's upper bound may itself be a range: every piece a number, the last one the top.
    size_t dots = text.find("..");
    if (!readFloat(text.substr(0, dots), low)) return false;
    high = low;
    // "1..2..5" gives low 1 and high 5; "1.." fails on its empty last piece.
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
    // "10x20add:5x-5" is checked as "10x20", then as "5x-5". A text that starts with "add:" has no
    // point to offset and is refused.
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
    // Without the cast a byte above 127 could reach isxdigit as a negative value, which is
    // undefined behaviour.
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool namesNonFinite(std::string_view text) {
    // Most values are plain numbers and points: without the letters of "nan", "inf" or an exponent,
    // and without a run of 39 digits, no number in them can leave the float range.
    size_t run = 0;
    bool plain = true;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            plain = ++run < 39;
        } else {
            run = 0;
            plain = c != 'n' && c != 'N' && c != 'i' && c != 'I' && c != 'e' && c != 'E';
        }
        if (!plain) break;
    }
    if (plain) return false;
    // Matches inside words too, so "info" counts as non-finite.
    for (size_t i = 0; i + 3 <= text.size(); ++i) {
        const auto at = [&](size_t k) {
            return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + k])));
        };
        if ((at(0) == 'n' && at(1) == 'a' && at(2) == 'n') || (at(0) == 'i' && at(1) == 'n' && at(2) == 'f'))
            return true;
    }
    // A run of digits and the marks of a number, read as a double: beyond a float is not meant.
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.' ||
                                   text[i] == 'e' || text[i] == 'E' || text[i] == '-' || text[i] == '+'))
            ++i;
        if (i == start) {
            ++i;
            continue;
        }
        // "1e39" fits a double and fails the comparison with 3.4e38; "1e400" does not fit a double
        // either and comes back as out of range.
        double number = 0;
        const auto [end, error] = std::from_chars(text.data() + start, text.data() + i, number);
        if (error == std::errc::result_out_of_range || (error == std::errc() && std::fabs(number) > 3.4e38))
            return true;
        (void)end;
    }
    return false;
}

}  // namespace sx::schema::value

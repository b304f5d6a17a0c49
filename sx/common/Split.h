#pragma once

#include <string>
#include <string_view>

namespace sx {

// Appends to `out` (a list, vector or set of strings) the pieces of text between separators. Empty
// text gives nothing; an empty piece at the start or between two separators counts, a trailing
// separator adds no final empty piece: "a,,b," gives "a", "", "b"; ",a" gives "", "a".
template <class Container>
void split(Container& out, std::string_view text, char separator) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            out.insert(out.end(), std::string(text.substr(start)));
            return;
        }
        out.insert(out.end(), std::string(text.substr(start, end - start)));
        start = end + 1;
    }
}

// A list written in data ("tesla, hero"): the pieces between separators with the white space
// around each one cut off; pieces left empty are dropped.
template <class Container>
void splitList(Container& out, std::string_view text, char separator) {
    constexpr std::string_view kSpace = " \t\r\n";
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        const size_t first = piece.find_first_not_of(kSpace);
        if (first != std::string_view::npos)
            out.insert(out.end(),
                       std::string(piece.substr(first, piece.find_last_not_of(kSpace) - first + 1)));
        start = end + 1;
    }
}

}  // namespace sx

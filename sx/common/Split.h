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

}  // namespace sx

/*
 * Takes action text apart one level at a time, leaving nested action text whole inside its
 * parameter. The three functions share no state and do not call one another, so the caller keeps
 * the order: compact, check the brackets, then split. The resulting views stay valid only as long
 * as the text that was split.
 */
#include "sx/Actions/ActionTextParser.h"

namespace sx {

std::string compactActionText(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') compact += c;
    }
    return compact;
}

bool bracketsBalance(std::string_view text) {
    long depth = 0;
    for (char c : text) {
        if (c == '[') ++depth;
        // Failing at the first negative depth also refuses "]a[", where the totals match.
        if (c == ']' && --depth < 0) return false;
    }
    return depth == 0;
}

ActionTextParts parseActionText(std::string_view text) {
    ActionTextParts parts;
    const size_t open = text.find('[');
    if (open == std::string_view::npos) {
        parts.name = text;
        parts.params.emplace_back();
        return parts;
    }
    parts.name = text.substr(0, open);
    // With balanced text the bracket always closes; an unclosed one takes the rest.
    size_t close = text.size();
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '[') ++depth;
        if (text[i] == ']' && --depth == 0) {
            close = i;
            break;
        }
    }
    const std::string_view inner = text.substr(open + 1, close - open - 1);
    depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '[') ++depth;
        if (inner[i] == ']') --depth;
        // For "A[B[1,2],3]" the comma at depth 1 is passed over, which gives "B[1,2]" and "3".
        if (inner[i] == ',' && depth == 0) {
            parts.params.push_back(inner.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last parameter has no comma behind it, so "1," ends with an empty one.
    parts.params.push_back(inner.substr(start));
    return parts;
}

}  // namespace sx

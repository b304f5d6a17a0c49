/*
 * Percent-encodes text byte by byte and joins encoded pairs into a form body, in the order given
 * and with duplicates kept.
 */
#include "engine/net/HttpRequest.h"

#include <cstdio>

namespace eng {

std::string HttpRequest::urlEncode(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Holds '%', two hex digits and the terminator: a space (0x20) gives "%20", and "é" in
            // UTF-8 gives "%C3%A9".
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string HttpRequest::formEncode(const HttpHeaders& fields) {
    std::string out;
    for (const auto& [k, v] : fields) {
        if (!out.empty()) out += '&';
        out += urlEncode(k);
        out += '=';
        out += urlEncode(v);
    }
    return out;
}

}  // namespace eng

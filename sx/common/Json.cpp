/*
 * Turns text into rapidjson documents and back. strToJson passes the text through three checks in
 * order: a bracket count before parsing, the parser itself, then a search for infinite numbers in
 * the result. Failing one of them logs the start of the text and returns a null document, which
 * looks the same as the result of the valid text "null".
 */
#include "sx/common/Json.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Log.h"

namespace sx {

namespace {

constexpr int kMaxNesting = 256;
constexpr size_t kLoggedLength = 256;

// The result is the precision for "%.*s", which takes an int. It also keeps the log call inside
// the view, which need not end in a zero byte.
int loggedLength(std::string_view text) {
    return static_cast<int>(std::min(text.size(), kLoggedLength));
}

// Counts open brackets in one flat pass: 256 levels pass, the 257th opening bracket fails. Bracket
// kinds are not matched here; the parser reports mismatches.
bool nestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so the quote in \" does not end the string and
                // brackets after it are still not counted.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The parser lets some overflowing numbers through as infinity, which cannot be written back.
bool holdsInfinity(const rapidjson::Value& root) {
    // An explicit stack replaces recursion. It holds pointers into root, so the tree must not
    // change during the walk.
    std::vector<const rapidjson::Value*> pending{&root};
    while (!pending.empty()) {
        const rapidjson::Value* v = pending.back();
        pending.pop_back();
        if (v->IsDouble() && !std::isfinite(v->GetDouble())) return true;
        if (v->IsArray()) {
            for (const auto& item : v->GetArray()) pending.push_back(&item);
        } else if (v->IsObject()) {
            for (const auto& member : v->GetObject()) pending.push_back(&member.value);
        }
    }
    return false;
}

}  // namespace

rapidjson::Document strToJson(std::string_view text) {
    rapidjson::Document document;
    if (nestsTooDeep(text)) {
        eng::log("strToJson: JSON nests deeper than %d levels [%.*s]", kMaxNesting, loggedLength(text),
                 text.data());
        return document;
    }
    // Not kParseFullPrecisionFlag: its underflow path reads "12e-325" as NaN, which cannot be
    // written back.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        eng::log("strToJson: %s at offset %zu [%.*s]", rapidjson::GetParseError_En(document.GetParseError()),
                 document.GetErrorOffset(), loggedLength(text), text.data());
        rapidjson::Document empty;
        return empty;
    }
    if (holdsInfinity(document)) {
        eng::log("strToJson: a number is out of range [%.*s]", loggedLength(text), text.data());
        // The parsed document still holds the infinite number, so a fresh null one is returned
        // instead.
        rapidjson::Document empty;
        return empty;
    }
    return document;
}

// The value must hold no infinity: the writer stops at one, leaving the text incomplete.
std::string jsonToStr(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace sx

/*
 * Takes a form body apart at "&" and "=", decodes both halves of each pair and keeps them in
 * arrival order in a Form. Any failure leaves through nullopt, so a half-filled Form is dropped
 * with the local variable. parseInteger stands apart: it turns a text into a number within the
 * caller's range.
 */
#include "server/FormDecoding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace server {
namespace {

// -1 for a byte that is no hex digit.
constexpr std::array<signed char, 256> hexDigits = [] {
    std::array<signed char, 256> table{};
    table.fill(-1);
    for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<signed char>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<signed char>(c - 'A' + 10);
    return table;
}();

int hexValue(char c) {
    // char may be signed, so without the cast a byte above 127 would index before the table.
    return hexDigits[static_cast<unsigned char>(c)];
}

}  // namespace

// Decoding never lengthens a text, so the coded size is enough room: "a%20b+c" goes from 7 bytes
// to 5, and the rest is cut off at the end.
std::optional<std::string> percentDecode(std::string_view text) {
    // Runs of plain bytes are copied whole, into a buffer of the coded size: a snapshot is
    // kilobytes.
    std::string out(text.size(), '\0');
    char* to = out.data();
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end) {
        const char* run = at;
        while (run != end && *run != '%' && *run != '+') ++run;
        std::memcpy(to, at, static_cast<std::size_t>(run - at));
        to += run - at;
        at = run;
        if (at == end) break;
        if (*at == '+') {
            *to++ = ' ';
            ++at;
            continue;
        }
        // The count includes the "%" itself, so a text ending in "%4" is refused before at[2] is
        // read.
        if (end - at < 3) return std::nullopt;
        const int high = hexValue(at[1]);
        const int low = hexValue(at[2]);
        if (high < 0 || low < 0) return std::nullopt;
        *to++ = static_cast<char>(high * 16 + low);
        at += 3;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

std::optional<Form> Form::decode(std::string_view body, const FormLimits& limits) {
    Form form;
    if (body.empty()) return form;
    std::size_t start = 0;
    // With "<=", a trailing "&" still yields one last, empty pair: "a=1&" comes back with start at
    // 4, finds no "=" and fails.
    while (start <= body.size()) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string_view pair = body.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view rawKey = pair.substr(0, equals);
        const std::string_view rawValue = pair.substr(equals + 1);
        // One byte takes at most three coded characters, so a 32-byte key cap admits 96 raw ones.
        // This turns away oversized input before decoding; the exact caps are checked on the
        // decoded text.
        if (rawKey.empty() || rawKey.size() > limits.maxKeyBytes * 3) return std::nullopt;
        if (rawValue.size() > limits.maxValueBytes * 3) return std::nullopt;
        auto key = percentDecode(rawKey);
        auto value = percentDecode(rawValue);
        if (!key || !value || key->size() > limits.maxKeyBytes || value->size() > limits.maxValueBytes)
            return std::nullopt;
        // Compared after decoding, so "a" and "%61" count as the same key.
        if (form.has(*key)) return std::nullopt;
        if (form.fields_.size() == limits.maxFields) return std::nullopt;
        form.fields_.emplace_back(std::move(*key), std::move(*value));
        if (end == body.size()) break;
        start = end + 1;
    }
    return form;
}

std::optional<std::string_view> Form::get(std::string_view key) const {
    // The returned view points into this Form's own string and must not outlive it.
    for (const auto& [k, v] : fields_)
        if (k == key) return std::string_view(v);
    return std::nullopt;
}

std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t min, std::int64_t max) {
    const std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    // INT64_MAX has 19 digits. A 19-digit number can still overflow, which from_chars reports as
    // an error.
    if (digits.empty() || digits.size() > 19) return std::nullopt;
    // "05" and "-05" fail here, while "-0" passes and gives 0.
    if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

}  // namespace server

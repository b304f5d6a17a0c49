#include "server/FormDecoding.h"

#include <algorithm>
#include <charconv>

namespace server {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<Form> Form::decode(std::string_view body, const FormLimits& limits) {
    Form form;
    if (body.empty()) return form;
    std::size_t start = 0;
    while (start <= body.size()) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string_view pair = body.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view rawKey = pair.substr(0, equals);
        const std::string_view rawValue = pair.substr(equals + 1);
        if (rawKey.empty() || rawKey.size() > limits.maxKeyBytes * 3) return std::nullopt;
        if (rawValue.size() > limits.maxValueBytes * 3) return std::nullopt;
        auto key = percentDecode(rawKey);
        auto value = percentDecode(rawValue);
        if (!key || !value || key->size() > limits.maxKeyBytes || value->size() > limits.maxValueBytes)
            return std::nullopt;
        if (form.has(*key)) return std::nullopt;
        if (form.fields_.size() == limits.maxFields) return std::nullopt;
        form.fields_.emplace_back(std::move(*key), std::move(*value));
        if (end == body.size()) break;
        start = end + 1;
    }
    return form;
}

std::optional<std::string_view> Form::get(std::string_view key) const {
    for (const auto& [k, v] : fields_)
        if (k == key) return std::string_view(v);
    return std::nullopt;
}

std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t min, std::int64_t max) {
    const std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 19) return std::nullopt;
    if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

}  // namespace server

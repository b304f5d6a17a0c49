#pragma once

// Decoding of the form-encoded request bodies the client sends, held to caps: a body that breaks
// them is refused as a whole, never half-read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

struct FormLimits {
    std::size_t maxFields = 16;
    std::size_t maxKeyBytes = 32;
    std::size_t maxValueBytes = 60 * 1024;
};

// The fields of a body in their order. Decoding fails (nullopt) on a bad percent escape, a key
// that repeats, a field without "=", or a cap broken.
class Form {
public:
    static std::optional<Form> decode(std::string_view body, const FormLimits& limits = {});

    // The decoded value of a field, or nullopt when the body has none.
    std::optional<std::string_view> get(std::string_view key) const;
    bool has(std::string_view key) const { return get(key).has_value(); }
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

// Percent-decoding with "+" as a space; nullopt on a broken escape.
std::optional<std::string> percentDecode(std::string_view text);

// A decimal integer in [min, max]: optional "-", digits only, no spaces, no leading "+", no
// leading zeros beyond a lone "0"; anything else is malformed (nullopt).
std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t min, std::int64_t max);

}  // namespace server

#pragma once

#include <string>
#include <string_view>
#include <type_traits>

// A form-encoded request body built pair by pair: "a=1&b=two%20words". Keys and values are
// percent-encoded, so a nickname or a JSON text cannot break the body apart.
class PostString {
public:
    PostString& set(std::string_view key, std::string_view value);
    PostString& set(std::string_view key, const std::string& value) {
        return set(key, std::string_view(value));
    }
    PostString& set(std::string_view key, const char* value) { return set(key, std::string_view(value)); }
    template <class T, class = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
    PostString& set(std::string_view key, T value) {
        return set(key, std::string_view(std::to_string(value)));
    }

    const std::string& str() const { return _body; }
    bool empty() const { return _body.empty(); }

private:
    std::string _body;
};

/*
 * Turns the text name of a key into a KeyCode, with case significant. A name is tried by its
 * shape: a single character first, then F with digits, then a scan of the table. Whatever matches
 * none of these gives KeyCode::None.
 */
#include "engine/input/KeyCode.h"

#include <utility>

namespace eng {

namespace {

// Several names may share a code: plain SHIFT, CTRL and ALT mean the left key. An entry of two or
// three characters starting with F would never be found, because the function-key branch returns
// first.
constexpr std::pair<std::string_view, KeyCode> kNamedKeys[] = {
    {"ESCAPE", KeyCode::Escape},
    {"BACK", KeyCode::Back},
    {"BACKSPACE", KeyCode::Backspace},
    {"TAB", KeyCode::Tab},
    {"RETURN", KeyCode::Return},
    {"ENTER", KeyCode::Enter},
    {"SHIFT", KeyCode::LeftShift},
    {"LEFT_SHIFT", KeyCode::LeftShift},
    {"RIGHT_SHIFT", KeyCode::RightShift},
    {"CTRL", KeyCode::LeftCtrl},
    {"LEFT_CTRL", KeyCode::LeftCtrl},
    {"RIGHT_CTRL", KeyCode::RightCtrl},
    {"ALT", KeyCode::LeftAlt},
    {"LEFT_ALT", KeyCode::LeftAlt},
    {"RIGHT_ALT", KeyCode::RightAlt},
    {"LEFT_ARROW", KeyCode::LeftArrow},
    {"RIGHT_ARROW", KeyCode::RightArrow},
    {"UP_ARROW", KeyCode::UpArrow},
    {"DOWN_ARROW", KeyCode::DownArrow},
    {"SPACE", KeyCode::Space},
    {"TILDE", KeyCode::Tilde},
    {"GRAVE", KeyCode::Grave},
};

// Relies on the digits, the letters and F1 to F12 each having consecutive values in KeyCode.
KeyCode offset(KeyCode first, int n) {
    return static_cast<KeyCode>(static_cast<int>(first) + n);
}

}  // namespace

KeyCode keyCodeFromName(std::string_view name) {
    if (name.empty()) return KeyCode::None;
    if (name.size() == 1) {
        char c = name[0];
        if (c >= '0' && c <= '9') return offset(KeyCode::Digit0, c - '0');
        if (c >= 'A' && c <= 'Z') return offset(KeyCode::A, c - 'A');
        return KeyCode::None;
    }
    if (name.size() <= 3 && name[0] == 'F') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return KeyCode::None;
            n = n * 10 + (c - '0');
        }
        // The first-digit test refuses padded names: F01 gives None, while F12 gives n = 12 and so
        // F1 + 11.
        if (name[1] != '0' && n >= 1 && n <= 12) return offset(KeyCode::F1, n - 1);
        return KeyCode::None;
    }
    for (const auto& [keyName, code] : kNamedKeys)
        if (keyName == name) return code;
    return KeyCode::None;
}

}  // namespace eng

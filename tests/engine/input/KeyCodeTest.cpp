/*
 * Checks keyCodeFromName against a table of names with the key each must give, and against near
 * misses that must give KeyCode::None.
 */
#include "engine/input/KeyCode.h"

#include <gtest/gtest.h>

using eng::KeyCode;
using eng::keyCodeFromName;

namespace {

TEST(KeyCodeTest, DataFileNamesMapToKeys) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    // Several names may lead to one key, as BACK and ESCAPE do, and a modifier without a side
    // means the left one.
    const Case cases[] = {
        {"ESCAPE", KeyCode::Escape},
        {"BACK", KeyCode::Escape},
        {"RETURN", KeyCode::Return},
        {"ENTER", KeyCode::Return},
        {"SHIFT", KeyCode::LeftShift},
        {"RIGHT_SHIFT", KeyCode::RightShift},
        {"CTRL", KeyCode::LeftCtrl},
        {"ALT", KeyCode::LeftAlt},
        {"LEFT_ARROW", KeyCode::LeftArrow},
        {"DOWN_ARROW", KeyCode::DownArrow},
        {"SPACE", KeyCode::Space},
        {"TILDE", KeyCode::Tilde},
        {"GRAVE", KeyCode::Grave},
        {"BACKSPACE", KeyCode::Backspace},
        {"TAB", KeyCode::Tab},
        {"F1", KeyCode::F1},
        {"F9", KeyCode::F9},
        {"F12", KeyCode::F12},
        {"0", KeyCode::Digit0},
        {"7", KeyCode::Digit7},
        {"A", KeyCode::A},
        {"Z", KeyCode::Z},
    };
    for (const Case& c : cases) EXPECT_EQ(keyCodeFromName(c.name), c.key) << c.name;
}

TEST(KeyCodeTest, AnythingElseIsNoKey) {
    // Matching is exact: case and a trailing space count, and function keys run from 1 to 12
    // without a leading zero.
    for (const char* name : {"", "back", "Escape", "F0", "F13", "F01", "F1X", "a", "!", "LEFT", "ESCAPE "})
        EXPECT_EQ(keyCodeFromName(name), KeyCode::None) << "[" << name << "]";
}

}  // namespace

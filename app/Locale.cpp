/*
 * Reduces a locale name to its leading letters and accepts two or three of them as a language.
 */
#include "app/Locale.h"

#include <cctype>
#include <cstdlib>

namespace app {

namespace {

// The leading letters, lower case.
std::string leadingLetters(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

}  // namespace

bool namesLanguage(const std::string& locale) {
    const std::string code = leadingLetters(locale);
    return code.size() >= 2 && code.size() <= 3 && code != "posix";
}

std::string languageOfLocale(const std::string& locale) {
    return namesLanguage(locale) ? leadingLetters(locale) : "en";
}

std::string desktopLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is not empty decides, even if it names no language: LC_ALL=C
        // with LANG=ru_RU gives "en".
        if (value && *value) return languageOfLocale(value);
    }
    return "en";
}

}  // namespace app

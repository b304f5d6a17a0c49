#pragma once

#include <string>

namespace app {

// The two-letter language of a POSIX locale name ("ru_RU.UTF-8" is "ru"); "en" for the C and
// POSIX locales and for anything that names no language.
std::string languageOfLocale(const std::string& locale);
// Whether the name starts with a language code of two or three letters (the C and POSIX locales
// name none).
bool namesLanguage(const std::string& locale);
// The desktop's language for messages: LC_ALL, else LC_MESSAGES, else LANG, as POSIX orders them.
std::string desktopLanguage();

}  // namespace app

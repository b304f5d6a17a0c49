#include "app/Locale.h"

#include <cctype>
#include <cstdlib>

namespace app {

std::string languageOfLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.size() < 2 || code.size() > 3 || code == "c" || code == "posix") return "en";
    return code;
}

std::string desktopLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return languageOfLocale(value);
    }
    return "en";
}

}  // namespace app

/*
 * Checks how the host picks its language, first cutting the code out of a locale name, then
 * choosing the environment variable that supplies the name. Names without a usable language fall
 * back to "en". The second test changes the process's own environment step by step and ends with
 * all three variables unset, so its order matters.
 */
#include <gtest/gtest.h>

#include "app/Locale.h"

TEST(HostLocale, TheLanguageIsTheLocaleNamesFirstPart) {
    struct Case {
        const char* locale;
        const char* language;
    };
    const Case cases[] = {
        {"ru_RU.UTF-8", "ru"}, {"de_DE@euro", "de"}, {"en_US", "en"}, {"fr", "fr"}, {"PT_br", "pt"},
        {"C", "en"},           {"C.UTF-8", "en"},    {"POSIX", "en"}, {"", "en"},   {"x", "en"},
        {"ast_ES", "ast"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::languageOfLocale(c.locale), c.language) << c.locale;
}

TEST(HostLocale, LcAllWinsOverLcMessagesAndLang) {
    // An empty value counts as not set, so LC_MESSAGES decides.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    setenv("LANG", "ru_RU.UTF-8", 1);
    EXPECT_EQ(app::desktopLanguage(), "de");
    setenv("LC_ALL", "fr_FR", 1);
    EXPECT_EQ(app::desktopLanguage(), "fr");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(app::desktopLanguage(), "ru");
    unsetenv("LANG");
    EXPECT_EQ(app::desktopLanguage(), "en");
}

/*
 * Tests the choice of a language pack and the translation of texts through it. Loading a pack file
 * for a device language selects a pack, and string then looks up either the whole text or the keys
 * between # markers. The language object is shared, so what a test loads stays in force until the
 * next load or set, and the fixture reloads the game's own file after each test. The last tests
 * build texts and menu items to see that they take both words and fonts from the current pack.
 */
#include "sx/Language.h"

#include "sx/Localization.h"
#include "sx/MenuItem.h"
#include "sx/SxTest.h"
#include "sx/Text.h"

#include <string>
#include <utility>
#include <vector>

namespace {

class LanguageTest : public sxtest::SxTest {
protected:
    void TearDown() override {
        // Other tests see the game's own languages again.
        sx::Language::shared().load(sx::Language::kFile, "en");
        SxTest::TearDown();
    }
    // Loads into the shared object and returns that same object, so a second call also changes
    // what an earlier reference shows.
    sx::Language& language(const char* file, const char* device) {
        sx::Language::shared().load(std::string("sx/language/") + file, device);
        return sx::Language::shared();
    }
};

TEST_F(LanguageTest, DeviceLanguagesMapToPacksOrTheDefault) {
    struct Case {
        const char* device;
        const char* code;
    };
    // There are three outcomes: a pack code, the caller's default, or English. Device code and
    // pack code can differ: "ko" gives "kr", while "kr" itself is no device code and ends in
    // English.
    const Case cases[] = {
        {"en", "en"},   {"ru", "ru"}, {"zh", "zh"},   {"ja", "ja"},   {"ko", "kr"},
        {"pt", "pt"},   {"vi", "vi"}, {"es", "dflt"}, {"nl", "dflt"}, {"uk", "dflt"},
        {"bg", "dflt"}, {"sv", "en"}, {"", "en"},     {"kr", "en"},
    };
    for (const Case& c : cases) EXPECT_EQ(sx::Language::codeForDevice(c.device, "dflt"), c.code) << c.device;
}

TEST_F(LanguageTest, PicksThePackOfTheDeviceOrFallsBackToEnglish) {
    struct Case {
        const char* device;
        const char* code;
        const char* hello;
    };
    // packs.xml has en, ru, fr and kr, and "fr" as its default.
    const Case cases[] = {
        {"ru", "ru", "Привет"}, {"ko", "kr", "Bonjour"}, {"es", "fr", "Bonjour"},
        {"sv", "en", "Hello"},  {"de", "en", "Hello"},
    };
    // Only "es" ends in the file's default, "fr". The devices "sv" and "de" get English although
    // the file names a default.
    for (const Case& c : cases) {
        auto& lang = language("packs.xml", c.device);
        EXPECT_EQ(lang.current(), c.code) << c.device;
        EXPECT_EQ(lang.string("hello"), c.hello) << c.device;
    }
}

TEST_F(LanguageTest, ForcedWinsOverTheDevice) {
    auto& lang = language("forced.xml", "ru");
    EXPECT_EQ(lang.current(), "en");
    EXPECT_EQ(lang.string("hello"), "Hello");
}

TEST_F(LanguageTest, SetWithoutAPackSelectsEnglish) {
    auto& lang = language("packs.xml", "ru");
    // An unknown code does not keep the current pack: "ru" is left for English.
    lang.set("xx");
    EXPECT_EQ(lang.current(), "en");
    EXPECT_EQ(lang.string("hello"), "Hello");
    lang.set("ru");
    EXPECT_EQ(lang.string("hello"), "Привет");
}

TEST_F(LanguageTest, WithoutEnglishTheFirstPackStandsInOnce) {
    // A "de" device asks for English, which this file lacks, so its first pack is taken.
    auto& lang = language("noenglish.xml", "de");
    EXPECT_EQ(lang.current(), "ru");
    EXPECT_EQ(lang.string("hello"), "Привет");
    lang.set("xx");
    // The repeated request falls back in the same way, but the warning must be written only once.
    lang.set("xx");
    EXPECT_EQ(lang.current(), "ru");
    EXPECT_EQ(linesWith("no pack for [xx] nor [en]; using [ru]"), 1);
}

TEST_F(LanguageTest, WithoutAnyPackTextsShowTheirKeys) {
    // A file that cannot be read still leaves a usable object: English is reported as current, and
    // each key is shown as its own text.
    for (const char* file : {"missing.xml", "broken.xml"}) {
        auto& lang = language(file, "ru");
        EXPECT_TRUE(logged("WARNING!!! Language wasnt loaded. Cannot open laguages path [")) << file;
        EXPECT_EQ(lang.current(), "en") << file;
        EXPECT_EQ(lang.string("hello"), "hello") << file;
        // The markers are cut out even without a pack, so "#hello#" turns into its key and the
        // rest follows unchanged.
        EXPECT_EQ(lang.string("#hello# world"), "hello world") << file;
        EXPECT_FALSE(lang.useOnlySystemFont());
    }
}

TEST_F(LanguageTest, MarkupTranslatesTheKeysBetweenMarkers) {
    auto& lang = language("packs.xml", "en");
    struct Case {
        const char* text;
        const char* shown;
    };
    // Markers work in pairs. Text before a pair is copied, text inside it is looked up, and the
    // tail after the last pair is looked up as a key too: "#a#b" gives [A] and then [B]. In
    // "x#a#y#b" the tail "y#b" has a single marker, so it is looked up whole, not found and shown
    // as it stands.
    const Case cases[] = {
        {"hello", "Hello"},
        {"unknown", "unknown"},
        {"#level# 3 #done#", "Level 3 done"},
        {"#a#b", "[A][B]"},
        {"#a#", "[A]"},
        {"#a", "hash-a"},  // no second marker: looked up whole
        {"x#a#y#b", "x[A]y#b"},
        {"##", ""},
        {"count", "12"},  // pack values of any kind read as text
    };
    for (const Case& c : cases) EXPECT_EQ(lang.string(c.text), c.shown) << c.text;
}

TEST(LanguageParts, SplitAsTheLookupReadsThem) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> parts;  // literal, key
    };
    // Each part is a literal to copy followed by a key to look up. The tail forms a last part with
    // an empty literal, so a text that ends with a marker still yields a final empty pair.
    const Case cases[] = {
        {"hello", {{"", "hello"}}},
        {"#level# 3 #done#", {{"", "level"}, {" 3 ", "done"}, {"", ""}}},
        {"x#a#y#b", {{"x", "a"}, {"", "y#b"}}},
        {"##", {{"", ""}, {"", ""}}},
        {"", {{"", ""}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> parts;
        for (const auto& part : sx::Language::parts(c.text)) parts.emplace_back(part.literal, part.key);
        EXPECT_EQ(parts, c.parts) << c.text;
    }
}

TEST_F(LanguageTest, SystemFontFlagsComeWithThePack) {
    auto& lang = language("packs.xml", "ru");
    EXPECT_TRUE(lang.useOnlySystemFont());
    EXPECT_EQ(lang.getUsingSystemFontDefault(), "Verdana");
    // Switching packs has to clear the flag and the font name as well, or English would keep the
    // system font of the pack before it.
    lang.set("en");
    EXPECT_FALSE(lang.useOnlySystemFont());
    EXPECT_EQ(lang.getUsingSystemFontDefault(), "");
}

TEST_F(LanguageTest, LoadedTextsAreTranslatedAndBitmapFontsGiveWayToTheSystemFont) {
    const char* description =
        R"(<node type="label" text="#hello#, #level#" font="fonts/dejavu28.fnt" fontttf="fonts/DejaVuSans-Bold.ttf"/>)";
    language("packs.xml", "en");
    // The RefPtr takes its own reference before the handle returned by build dies at the end of
    // the statement. If build made another type, the cast gives null and the assertion below stops
    // the test.
    auto english = eng::RefPtr<sx::Text>(dynamic_cast<sx::Text*>(build(description).ptr()));
    ASSERT_TRUE(english);
    EXPECT_EQ(english->getString(), "Hello, Level");
    EXPECT_EQ(english->getFontName(), "fonts/DejaVuSans-Bold.ttf");

    language("packs.xml", "ru");  // only system fonts
    auto russian = eng::RefPtr<sx::Text>(dynamic_cast<sx::Text*>(build(description).ptr()));
    ASSERT_TRUE(russian);
    EXPECT_EQ(russian->getString(), "Привет, level");  // the pack lacks the key
    // The description names a TrueType font, so the label stays TrueType and uses the fallback
    // font, not the pack's "Verdana".
    EXPECT_EQ(russian->getFontType(), eng::Label::FontType::TrueType);
    EXPECT_EQ(russian->getFontName(), sx::kSystemFontFallback);
}

TEST_F(LanguageTest, ABitmapFontGivesWayToThePacksOwnSystemFont) {
    language("packs.xml", "ru");  // only system fonts, "Verdana"
    auto text = sx::Text::create();
    EXPECT_EQ(text->getFontName(), "Verdana");
    // False means that the bitmap font was refused. The text keeps its system font, as the next
    // two checks show.
    EXPECT_FALSE(text->setBMFontFilePath("fonts/dejavu28.fnt"));
    EXPECT_EQ(text->getFontType(), eng::Label::FontType::System);
    EXPECT_EQ(text->getFontName(), "Verdana");
    auto fallback = sx::make_intrusive<sx::Text>();
    // A bitmap font passed to init, or to a menu item's create below, is replaced in the same way
    // as one set later.
    fallback->init("fonts/dejavu28.fnt", "hello", 300, eng::Label::Alignment::Left);
    EXPECT_EQ(fallback->getFontName(), "Verdana");
    auto item = sx::sxMenuItem::create("images/maings/progbar1.png", "images/maings/progbar1.png",
                                       "fonts/dejavu28.fnt", "hello", nullptr);
    ASSERT_NE(item->getLabelNormal(), nullptr);
    EXPECT_EQ(item->getLabelNormal()->getFontName(), "Verdana");

    language("packs.xml", "en");  // names no system font
    // With no font name in the pack, a new text falls back to "Tahoma".
    EXPECT_EQ(sx::Text::create()->getFontName(), "Tahoma");
}

TEST_F(LanguageTest, AMenuItemCaptionFromDataIsTranslatedOnce) {
    // "twice" translates to "hello", which would translate again to "Hello".
    language("packs.xml", "en");
    auto item = eng::RefPtr<sx::sxMenuItem>(dynamic_cast<sx::sxMenuItem*>(
        build(R"(<node type="menuitem" imageN="images/maings/progbar1.png" text="twice"/>)").ptr()));
    ASSERT_TRUE(item);
    ASSERT_NE(item->getLabelNormal(), nullptr);
    EXPECT_EQ(item->getLabelNormal()->getString(), "hello");
}

}  // namespace

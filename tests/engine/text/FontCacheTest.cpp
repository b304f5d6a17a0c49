/*
 * Checks which file a font name leads to, when two requests share one open face, what is returned
 * when a font cannot be loaded, and when faces are closed. The tests use the one shared cache, so
 * their exact face counts hold only if it starts out empty.
 */
#include "engine/text/FontCache.h"

#include <gtest/gtest.h>

#include "support/EngineTest.h"

using namespace eng;

class FontCacheTest : public test::EngineTest {
protected:
    FontCache* fonts() const { return FontCache::getInstance(); }
    // The full path of a bundled file, for comparing with the path a face reports and for asking
    // for the same face by another name.
    std::string resource(const std::string& name) const {
        return std::string(VORLANE_RESOURCES_DIR) + "/" + name;
    }
};

TEST_F(FontCacheTest, SystemFontNamesMapToTheBundledFiles) {
    // A name that contains "Bold" leads to the bold file; the others here, even an empty or
    // unknown one, lead to the regular file.
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Arial", FontCache::kDefaultFontFile},
        {"Helvetica", FontCache::kDefaultFontFile},
        {"", FontCache::kDefaultFontFile},
        {"Some Font Nobody Has", FontCache::kDefaultFontFile},
        {"Arial-BoldMT", FontCache::kDefaultBoldFontFile},
        {"Helvetica Bold", FontCache::kDefaultBoldFontFile},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fonts()->getSystemFontFile(c.name), c.file) << c.name;
        TrueTypeFont* font = fonts()->getSystemFont(c.name, 20);
        ASSERT_NE(font, nullptr) << c.name;
        EXPECT_EQ(font->getPath(), resource(c.file)) << c.name;
    }
    // Falling back for an unknown system font is normal and leaves no log line, unlike a font file
    // that cannot be loaded.
    EXPECT_TRUE(logLines.empty());
}

TEST_F(FontCacheTest, TheGameCanSetTheSystemFontTable) {
    // The two bundled files are swapped, so that each answer below differs from the built-in one
    // and has to come from these settings.
    fonts()->setSystemFontFile("Arial", FontCache::kDefaultBoldFontFile);
    fonts()->setDefaultFontFile(FontCache::kDefaultBoldFontFile);
    fonts()->setBoldFontFile(FontCache::kDefaultFontFile);
    EXPECT_EQ(fonts()->getSystemFontFile("Arial"), FontCache::kDefaultBoldFontFile);
    EXPECT_EQ(fonts()->getSystemFontFile("Unknown"), FontCache::kDefaultBoldFontFile);
    EXPECT_EQ(fonts()->getSystemFontFile("Unknown-Bold"), FontCache::kDefaultFontFile);
    // Brings the built-in table back; without it the swapped files would stay in the shared cache.
    fonts()->reset();
    EXPECT_EQ(fonts()->getSystemFontFile("Arial"), FontCache::kDefaultFontFile);
}

TEST_F(FontCacheTest, FacesAreSharedByFullPathAndPointSize) {
    TrueTypeFont* a = fonts()->getTrueTypeFont("fonts/DejaVuSans.ttf", 20);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(fonts()->getTrueTypeFont(resource("fonts/DejaVuSans.ttf"), 20), a);
    EXPECT_EQ(fonts()->getTrueTypeFont("fonts/DejaVuSans.ttf", 20.3f), a);  // whole points
    TrueTypeFont* b = fonts()->getTrueTypeFont("fonts/DejaVuSans.ttf", 30);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_GT(b->getHeight(), a->getHeight());
    // Four requests, two faces: the full path and the 20.3 points both led back to the first one.
    EXPECT_EQ(fonts()->getTrueTypeFontCount(), 2u);
}

TEST_F(FontCacheTest, MissingOrBrokenFontsAreLoggedOnceAndFallBackToTheDefault) {
    // Fetched at the size used below, since the fallback keeps the requested size and is
    // recognised by its pointer.
    TrueTypeFont* fallback = fonts()->getTrueTypeFont(FontCache::kDefaultFontFile, 18);
    ASSERT_NE(fallback, nullptr);
    for (const char* name : {"fonts/missing.ttf", "fonts/not_a_font.ttf"}) {
        logLines.clear();
        EXPECT_EQ(fonts()->getTrueTypeFont(name, 18), fallback) << name;
        // The second request gives the same face without a second log line, so the failure is
        // remembered.
        EXPECT_EQ(fonts()->getTrueTypeFont(name, 18), fallback) << name;
        EXPECT_EQ(logLines.size(), 1u) << name;
        EXPECT_TRUE(logged(std::string("[") + name + "]")) << name;
    }
}

TEST_F(FontCacheTest, AMissingDefaultGivesNullWithoutLooping) {
    fonts()->setDefaultFontFile("fonts/missing-default.ttf");
    // The fallback is tried once. When it fails too, both names are logged and the result is null,
    // not another round of fallback.
    EXPECT_EQ(fonts()->getTrueTypeFont("fonts/missing.ttf", 18), nullptr);
    EXPECT_TRUE(logged("[fonts/missing.ttf]"));
    EXPECT_TRUE(logged("[fonts/missing-default.ttf]"));
}

TEST_F(FontCacheTest, ResetClosesTheCachedFaces) {
    // The count covers open faces everywhere, not just this cache's, so the test looks at the
    // difference.
    const int before = TrueTypeFont::openCount();
    // No other test here asks for 41 points, so a new face has to be opened.
    ASSERT_NE(fonts()->getTrueTypeFont(FontCache::kDefaultFontFile, 41), nullptr);
    EXPECT_EQ(TrueTypeFont::openCount(), before + 1);
    director()->reset();
    EXPECT_EQ(fonts()->getTrueTypeFontCount(), 0u);
    EXPECT_EQ(TrueTypeFont::openCount(), before);
}

TEST_F(FontCacheTest, BitmapFontsAreCachedPerFileAndAMissingOneIsNull) {
    BitmapFont* font = fonts()->getBitmapFont("fonts/test.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(fonts()->getBitmapFont(std::string(VORLANE_TEST_DATA_DIR) + "/fonts/test.fnt"), font);
    // Bitmap fonts have no fallback, so the result is null. The repeated request adds no second
    // log line.
    EXPECT_EQ(fonts()->getBitmapFont("fonts/missing.fnt"), nullptr);
    EXPECT_EQ(fonts()->getBitmapFont("fonts/missing.fnt"), nullptr);
    EXPECT_TRUE(logged("[fonts/missing.fnt]"));
    EXPECT_EQ(logLines.size(), 1u);
}

/*
 * Checks how a bitmap font description is read into metrics, glyphs, kerning and page textures,
 * how text is measured with it, and how reading goes on past bad lines. The first three tests load
 * files through the font cache, while the last two parse text given inline, with a made-up file
 * name that appears in the log lines.
 */
#include "engine/text/BitmapFont.h"

#include <gtest/gtest.h>

#include "engine/render/TextureCache.h"
#include "engine/text/FontCache.h"
#include "support/EngineTest.h"

using namespace eng;

class BitmapFontTest : public test::EngineTest {};

TEST_F(BitmapFontTest, ReadsMetricsGlyphsKerningAndPages) {
    BitmapFont* font = FontCache::getInstance()->getBitmapFont("fonts/test.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getSize(), 16);
    EXPECT_EQ(font->getLineHeight(), 20);
    EXPECT_EQ(font->getBase(), 16);
    EXPECT_EQ(font->getGlyphCount(), 7u);
    const BitmapFont::Glyph* b = font->getGlyph('B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rect, Rect(11, 0, 9, 14));
    EXPECT_EQ(b->xOffset, 1);
    EXPECT_EQ(b->yOffset, 2);
    EXPECT_EQ(b->xAdvance, 9);
    // Kerning depends on the order of the pair: A before V is tightened, V before A is not.
    EXPECT_EQ(font->getKerning('A', 'V'), -2);
    EXPECT_EQ(font->getKerning('V', 'A'), 0);
    Texture2D* page = font->getPage(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page, director()->getTextureCache()->getTextureForKey("fonts/test_0.png"));
    EXPECT_EQ(page->getPixelsWide(), 64);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(BitmapFontTest, MeasuresAdvancesPlusKerning) {
    BitmapFont* font = FontCache::getInstance()->getBitmapFont("fonts/test.fnt");
    ASSERT_NE(font, nullptr);
    // B advances 9, which leaves 10 for A. AV is then 10 + 10 - 2 = 18, and the space in "A V"
    // adds 4 but parts the kerned pair.
    EXPECT_EQ(font->measure("AB"), 19);
    EXPECT_EQ(font->measure("AV"), 18);
    EXPECT_EQ(font->measure("A V"), 24);  // kerning only between neighbours
    // Five bytes but two characters, of two and three UTF-8 bytes.
    EXPECT_EQ(font->measure("\xC3\xA9\xE2\x82\xAC"), 20);
}

TEST_F(BitmapFontTest, BadLinesAndMissingPagesAreLoggedAndSkipped) {
    BitmapFont* font = FontCache::getInstance()->getBitmapFont("fonts/broken.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(logged("[fonts/broken.fnt:7]"));  // x=oops
    EXPECT_TRUE(logged("[fonts/broken.fnt:9]"));  // not a kind of line
    EXPECT_TRUE(logged("[missing_page.png]"));
    // B's line is dropped whole, but C stays although its page cannot be loaded.
    EXPECT_EQ(font->getGlyphCount(), 2u);
    EXPECT_EQ(font->getGlyph('B'), nullptr);
    EXPECT_NE(font->getPage(0), nullptr);
    EXPECT_EQ(font->getPage(1), nullptr);
    EXPECT_EQ(font->measure("ABC"), 21);  // C still advances; B is missing
}

TEST_F(BitmapFontTest, AMissingCharacterIsLoggedOnce) {
    auto font = BitmapFont::createWithString(
        "common lineHeight=10 base=8\nchar id=65 x=0 y=0 width=4 height=8 "
        "xoffset=0 yoffset=0 xadvance=5\n",
        "", "inline.fnt");
    // Z has no glyph and adds no width, so this is 5 + 0 + 5 + 0. It occurs twice and is logged
    // once.
    EXPECT_EQ(font->measure("AZAZ"), 10);
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_TRUE(logged("[inline.fnt] has no glyph for U+005A"));
}

TEST_F(BitmapFontTest, WithoutACommonLineTheTallestGlyphSetsTheLineHeight) {
    auto font = BitmapFont::createWithString(
        "char id=65 x=0 y=0 width=4 height=8 xoffset=0 yoffset=3 xadvance=5\n"
        "common lineHeight=x base=8\n",
        "", "nocommon.fnt");
    // The common line is present, but its lineHeight cannot be read. The height then comes from
    // the glyph: yoffset 3 + height 8 = 11.
    EXPECT_EQ(font->getLineHeight(), 11);
    EXPECT_TRUE(logged("[nocommon.fnt:2]"));
    EXPECT_TRUE(logged("[nocommon.fnt] has no line height"));
}

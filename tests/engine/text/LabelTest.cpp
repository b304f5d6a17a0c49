/*
 * Checks labels from layout to drawing. TrueType layout is compared with SDL_ttf and with the
 * font's own measurements, bitmap layout with the advances and kerning of a small test font. For
 * drawing, drawFrame() places the label in the running scene and steps the director, and the tests
 * read frame statistics, draw records or vertices. TrueType text needs a rasteriser before it
 * draws, which one test supplies; that hook and the renderer's device outlive a test, so TearDown
 * restores both.
 */
#include "engine/text/Label.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <numeric>

#include "engine/backend/HeadlessBackend.h"
#include "engine/render/Renderer.h"
#include "engine/text/FontCache.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

constexpr const char* kSans = "fonts/DejaVuSans.ttf";
// Size 16 and line height 20. A and V advance 10, B 9 and a space 4, and V moves 2 closer after A.
// The bitmap sizes and positions below are sums of these.
constexpr const char* kBlocks = "fonts/test.fnt";

// Keeps the vertices of every draw call, so that glyph placement can be checked in world space.
class VertexRecorder : public HeadlessRenderDevice {
public:
    std::vector<Vertex> vertices;
    void drawTriangles(const DrawState& state, const Vertex* v, std::uint32_t count,
                       const std::uint16_t* indices, std::uint32_t indexCount) override {
        vertices.insert(vertices.end(), v, v + count);
        HeadlessRenderDevice::drawTriangles(state, v, count, indices, indexCount);
    }
};

// Rebuilds the text from its lines. A space as separator puts back what wrapping dropped at each
// break; an empty one shows that a word split by characters lost nothing.
std::string joined(const std::vector<TextLine>& lines, const char* separator) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? separator : "") + lines[i].text;
    return out;
}

}  // namespace

class LabelTest : public test::EngineTest {
protected:
    void TearDown() override {
        // The rasteriser is static and its lambda refers to locals of a finished test, so it must
        // be gone before the base class tears down.
        Label::setRasterizer(nullptr);
        // A recorder set by a test is a local that no longer exists here, so the renderer goes
        // back to the director's device first.
        director()->getRenderer()->setDevice(director()->getRenderDevice());
        EngineTest::TearDown();
    }
    // Returns a reference to the renderer's statistics, so read what you need before drawing
    // another frame.
    const FrameStats& drawFrame(Label* label) {
        // Added on the first call alone, so that a test can change the label and draw it again.
        if (!label->getParent()) runScene()->addChild(label);
        step();
        return director()->getRenderer()->getLastFrameStats();
    }
    HeadlessRenderDevice* device() const {
        // The cast relies on the fixture running on a headless device. This is the director's
        // device, not a recorder that a test has given to the renderer.
        return static_cast<HeadlessRenderDevice*>(director()->getRenderDevice());
    }
};

TEST_F(LabelTest, OneLineTrueTypeTextMeasuresLikeTheFontLibrary) {
    // SDL_ttf counts its initialisations, so this pair of TTF_Init and TTF_Quit does not shut the
    // library down under the engine's own fonts.
    ASSERT_EQ(TTF_Init(), 0);
    const std::string path = std::string(VORLANE_RESOURCES_DIR) + "/" + kSans;
    for (int size : {12, 24, 37}) {
        TTF_Font* font = TTF_OpenFont(path.c_str(), size);
        ASSERT_NE(font, nullptr);
        // Mixes digits, a two-byte character and AV, a pair that fonts often kern, so that the
        // widths agree only if both sides treat these alike.
        const char* text = "Wave 3 of 12: \xC3\xA9lite AV";
        int w = 0, h = 0;
        ASSERT_EQ(TTF_SizeUTF8(font, text, &w, &h), 0);
        auto label = Label::createWithTrueType(text, kSans, static_cast<float>(size));
        EXPECT_EQ(label->getContentSize(), Size(static_cast<float>(w), static_cast<float>(h))) << size;
        ASSERT_EQ(label->getLines().size(), 1u);
        EXPECT_EQ(label->getLines()[0].x, 0);
        // Baselines are measured upwards from the bottom of the block: the text's top is at h and
        // the baseline lies one ascent below it.
        EXPECT_EQ(label->getLines()[0].baseline, static_cast<float>(h - TTF_FontAscent(font))) << size;
        TTF_CloseFont(font);
    }
    TTF_Quit();
    EXPECT_TRUE(logLines.empty());
}

TEST_F(LabelTest, DefaultsAndSystemFonts) {
    auto label = Label::createWithSystemFont("Gold: 250", "Arial", 20);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getFontType(), Label::FontType::System);
    ASSERT_NE(label->getTrueTypeFont(), nullptr);
    // The system name leads to the very face that loading the file directly gives, not to a second
    // copy.
    EXPECT_EQ(label->getTrueTypeFont(), FontCache::getInstance()->getTrueTypeFont(kSans, 20));
    auto bold = Label::createWithSystemFont("Gold: 250", "Arial-BoldMT", 20);
    EXPECT_EQ(bold->getTrueTypeFont(),
              FontCache::getInstance()->getTrueTypeFont("fonts/DejaVuSans-Bold.ttf", 20));
    EXPECT_GT(bold->getContentSize().width, label->getContentSize().width);
    auto empty = Label::create();
    EXPECT_EQ(empty->getContentSize(), Size());
    EXPECT_EQ(empty->getFontSize(), Label::kDefaultFontSize);
    EXPECT_TRUE(empty->getLines().empty());
}

TEST_F(LabelTest, WrapsWithinTheMaximumWidth) {
    const std::string text = "Creeps walk fixed routes across the map while towers hold the line";
    auto label = Label::createWithTrueType(text, kSans, 20, 150);
    TrueTypeFont* font = label->getTrueTypeFont();
    ASSERT_NE(font, nullptr);
    const auto& lines = label->getLines();
    ASSERT_GT(lines.size(), 2u);
    // The space at a break belongs to neither line, so joining with one space gives back the text.
    EXPECT_EQ(joined(lines, " "), text);
    float widest = 0;
    for (const auto& l : lines) {
        EXPECT_LE(l.width, 150) << l.text;
        // The width is that of the line's text as stored, with no trailing space counted.
        EXPECT_EQ(l.width, font->measure(l.text)) << l.text;
        widest = std::max(widest, l.width);
    }
    // The block is as wide as its widest line, which can be less than the limit of 150.
    EXPECT_EQ(label->getContentSize(), Size(widest, lines.size() * font->getHeight()));
    // Each line took as many words as fit: the next word would not have.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        // When the next line is a single word, find() gives npos and substr() takes the whole
        // line.
        std::string next = lines[i + 1].text.substr(0, lines[i + 1].text.find(' '));
        EXPECT_GT(font->measure(lines[i].text + " " + next), 150) << lines[i].text;
    }
}

TEST_F(LabelTest, BreaksAWordLongerThanTheLineAndHonoursNewlines) {
    const std::string word = "Supercalifragilisticexpialidocious";
    auto label = Label::createWithTrueType(word + "\nok", kSans, 20, 100);
    const auto& lines = label->getLines();
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines.back().text, "ok");
    // Leaves out the last line, which is "ok". The rest must give the word back exactly, so no
    // hyphen is added where it is split.
    EXPECT_EQ(joined({lines.begin(), lines.end() - 1}, ""), word);
    for (const auto& l : lines) EXPECT_LE(l.width, 100) << l.text;

    // Zero means no limit, so the newline is the only break left.
    label->setMaxLineWidth(0);
    ASSERT_EQ(label->getLines().size(), 2u);
    EXPECT_EQ(label->getLines()[0].text, word);
}

TEST_F(LabelTest, AlignmentShiftsLinesWithinTheWidestLine) {
    auto label = Label::createWithTrueType("short\na much longer line", kSans, 20);
    const float shortWidth = label->getLines()[0].width;
    const float widest = label->getContentSize().width;
    ASSERT_LT(shortWidth, widest);
    // Alignment works on the space a line leaves beside the widest one. With widths of 40 and 160,
    // say, the short line starts at 0, 60 or 120, while the long one stays at 0.
    const struct {
        Label::Alignment alignment;
        float x;
    } cases[] = {
        {Label::Alignment::Left, 0},
        {Label::Alignment::Center, (widest - shortWidth) / 2},
        {Label::Alignment::Right, widest - shortWidth},
    };
    for (const auto& c : cases) {
        label->setAlignment(c.alignment);
        EXPECT_FLOAT_EQ(label->getLines()[0].x, c.x);
        EXPECT_EQ(label->getLines()[1].x, 0);
        EXPECT_EQ(label->getContentSize().width, widest);
    }
}

TEST_F(LabelTest, OutlineGrowsTheBlockOnEachSide) {
    auto label = Label::createWithTrueType("Victory", kSans, 30);
    const Size plain = label->getContentSize();
    const TextLine before = label->getLines()[0];
    label->enableOutline({0, 0, 0, 255}, 3);
    // A 3 pixel outline is added on both sides, so width and height grow by 6, while the line
    // moves right and up by 3.
    EXPECT_EQ(label->getContentSize(), Size(plain.width + 6, plain.height + 6));
    EXPECT_EQ(label->getLines()[0].x, before.x + 3);
    EXPECT_EQ(label->getLines()[0].baseline, before.baseline + 3);
    EXPECT_EQ(label->getPadding(), 3);
    label->enableShadow({0, 0, 0, 200}, {4, -4}, 2);
    label->enableGlow({255, 255, 0, 255});
    // Shadow and glow leave the content size alone, so switching them on does not shift a label
    // that is placed by its anchor.
    EXPECT_EQ(label->getContentSize(), Size(plain.width + 6, plain.height + 6));
    EXPECT_TRUE(label->getShadow().enabled);
    EXPECT_EQ(label->getShadow().offset, Vec2(4, -4));
    EXPECT_EQ(label->getShadow().blurRadius, 2);
    EXPECT_TRUE(label->getGlow().enabled);
    label->disableOutline();
    label->disableShadow();
    label->disableGlow();
    EXPECT_EQ(label->getContentSize(), plain);
    EXPECT_FALSE(label->getShadow().enabled);
    EXPECT_FALSE(label->getGlow().enabled);
}

TEST_F(LabelTest, FontSizeAndLineHeightChangeTheSize) {
    auto label = Label::createWithTrueType("Level 7\nHard", kSans, 20);
    const Size small = label->getContentSize();
    label->setFontSize(40);
    ASSERT_NE(label->getTrueTypeFont(), nullptr);
    EXPECT_EQ(label->getTrueTypeFont()->getPointSize(), 40);
    // Glyph widths are fitted to pixels at each size, so double the point size need not give
    // exactly double the width.
    EXPECT_GT(label->getContentSize().width, small.width * 1.7f);
    EXPECT_EQ(label->getContentSize().height, 2 * label->getTrueTypeFont()->getHeight());
    label->setLineHeight(50);
    EXPECT_EQ(label->getContentSize().height, 100);
    // Each line's text sits centred in its line.
    TrueTypeFont* f = label->getTrueTypeFont();
    // Two lines of 50 put the first line's top at 100. Half the spare height comes off, then the
    // ascent: a font 46 high with an ascent of 37 would give 100 - 2 - 37 = 61.
    EXPECT_FLOAT_EQ(label->getLines()[0].baseline, 100 - (50 - f->getHeight()) / 2 - f->getAscent());
    // Zero goes back to the font's own line height.
    label->setLineHeight(0);
    EXPECT_EQ(label->getContentSize().height, 2 * f->getHeight());

    auto bitmap = Label::createWithBitmapFont("AV", kBlocks);
    EXPECT_EQ(bitmap->getFontSize(), 16);
    bitmap->setFontSize(32);
    // Bitmap fonts are scaled: 32 over the font's own 16 doubles the 18 x 20 of AV.
    EXPECT_EQ(bitmap->getContentSize(), Size(36, 40));
}

TEST_F(LabelTest, MissingFontsLogAndFallBack) {
    auto reference = Label::createWithTrueType("Play", kSans, 24);
    auto missing = Label::createWithTrueType("Play", "fonts/missing.ttf", 24);
    EXPECT_TRUE(logged("[fonts/missing.ttf]"));
    EXPECT_EQ(missing->getContentSize(), reference->getContentSize());
    // Changing the size looks the font up again, and the fallback must follow to the new size.
    missing->setFontSize(30);
    EXPECT_EQ(missing->getTrueTypeFont(), FontCache::getInstance()->getTrueTypeFont(kSans, 30));

    auto bitmap = Label::createWithBitmapFont("Play", "fonts/missing.fnt");
    EXPECT_TRUE(logged("[fonts/missing.fnt]"));
    // The label is still measured with the default TrueType face, matching the 24 point reference,
    // but it has no bitmap font and no rasteriser and so draws nothing.
    EXPECT_EQ(bitmap->getBitmapFont(), nullptr);
    EXPECT_EQ(bitmap->getContentSize(), reference->getContentSize());
    EXPECT_EQ(drawFrame(bitmap.get()).quads, 0u);
}

TEST_F(LabelTest, BitmapTextIsSizedByAdvancesAndKerning) {
    // Width is the widest line and height 20 for each line: "AB\nV" gives max(19, 10) by 2 * 20.
    // An empty text has no lines and so no height.
    const struct {
        const char* text;
        Size size;
    } cases[] = {
        {"AB", {19, 20}}, {"AV", {18, 20}}, {"AB\nV", {19, 40}}, {"A V", {24, 20}}, {"", {0, 0}},
    };
    for (const auto& c : cases) {
        auto label = Label::createWithBitmapFont(c.text, kBlocks);
        EXPECT_EQ(label->getContentSize(), c.size) << c.text;
    }
    EXPECT_TRUE(logLines.empty());
}

TEST_F(LabelTest, BitmapGlyphsAreQuadsOfThePageBatchedIntoOneDrawCall) {
    auto label = Label::createWithBitmapFont("ABAV AB", kBlocks);
    // Recording has to be on before the frame is drawn.
    recordDraws();
    const FrameStats& stats = drawFrame(label.get());
    EXPECT_EQ(stats.quads, 6u);  // the space has no image
    EXPECT_EQ(stats.drawCalls, 1u);
    ASSERT_EQ(device()->records().size(), 1u);
    EXPECT_EQ(device()->records()[0].state.texture, label->getBitmapFont()->getPage(0));
    // Six quads of four vertices each.
    EXPECT_EQ(device()->records()[0].vertexCount, 24u);

    label->enableShadow({0, 0, 0, 255}, {1, -1});
    // The shadow draws the six glyphs a second time. Both passes use the same page texture, so
    // they still fit in one draw call.
    EXPECT_EQ(drawFrame(label.get()).quads, 12u);
    EXPECT_EQ(director()->getRenderer()->getLastFrameStats().drawCalls, 1u);
}

TEST_F(LabelTest, BitmapGlyphsLandWhereThePenAndKerningPutThem) {
    VertexRecorder recorder;
    // Set before the frame is drawn, in place of the director's device; TearDown puts that one
    // back.
    director()->getRenderer()->setDevice(&recorder);
    auto label = Label::createWithBitmapFont("AV", kBlocks);
    // With the anchor at the corner, the position (100, 200) is the block's bottom left, and the
    // offsets can be added to it directly.
    label->setAnchorPoint({0, 0});
    label->setPosition(100, 200);
    label->setColor({255, 0, 0});
    label->setOpacity(128);
    drawFrame(label.get());
    ASSERT_EQ(recorder.vertices.size(), 8u);
    // Line top 20, baseline 4; A at the pen, V pulled 2 left by kerning. Corners bl, br, tl, tr.
    const Vec2 expected[] = {{100, 204}, {110, 204}, {100, 218}, {110, 218},
                             {108, 204}, {118, 204}, {108, 218}, {118, 218}};
    // A stands at 100 and advances 10; kerning takes 2 off, so V starts at 108. Both glyphs are 14
    // high and stand on the baseline, from 204 to 218.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(recorder.vertices[i].position, expected[i]) << i;
    // A's image is the top left 10 x 14 of a 64 x 16 page. Its bottom left corner therefore has v
    // 14/16 and its top right corner u 10/64.
    EXPECT_EQ(recorder.vertices[0].uv, Vec2(0, 14.f / 16));
    EXPECT_EQ(recorder.vertices[3].uv, Vec2(10.f / 64, 0));
    EXPECT_EQ(recorder.vertices[0].color, Color4B(128, 0, 0, 128));  // premultiplied, like a sprite
}

TEST_F(LabelTest, ABrokenBitmapFontLaysOutWhatItCan) {
    auto label = Label::createWithBitmapFont("ABC", "fonts/broken.fnt");
    EXPECT_TRUE(logged("[fonts/broken.fnt:7]"));
    EXPECT_TRUE(logged("[missing_page.png]"));
    // The width counts A and C. B has no glyph and adds nothing, while C keeps its advance
    // although it cannot be drawn.
    EXPECT_EQ(label->getContentSize(), Size(21, 20));
    EXPECT_EQ(drawFrame(label.get()).quads, 1u);  // C's page is missing
}

TEST_F(LabelTest, MultiByteCharactersWrapAsOneCharacter) {
    // Characters of two, three and four bytes, at widths where two fit on a line but three do not.
    // The first text is six bytes long and must break after the fourth; a break elsewhere would
    // split a character.
    const struct {
        const char* text;
        float maxWidth;
        std::vector<std::string> lines;
    } cases[] = {
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 16, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 24, {"\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC"}},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
         25,
         {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}},
    };
    for (const auto& c : cases) {
        auto label = Label::createWithBitmapFont(c.text, kBlocks, c.maxWidth);
        std::vector<std::string> got;
        for (const auto& l : label->getLines()) got.push_back(l.text);
        EXPECT_EQ(got, c.lines) << c.text;
    }
    // A stray byte from a split character would have been reported as a missing glyph.
    EXPECT_TRUE(logLines.empty());
}

TEST_F(LabelTest, TrueTypeTextIsRasterisedOnlyAfterAChange) {
    auto label = Label::createWithTrueType("Score", kSans, 20);
    EXPECT_EQ(drawFrame(label.get()).quads, 0u);  // headless: no rasteriser, nothing to draw
    EXPECT_EQ(label->getTexture(), nullptr);

    int renders = 0;
    // Stands in for the real rasteriser and counts its calls. It receives the label with its lines
    // laid out and returns a texture together with the rectangle to draw it in.
    Label::setRasterizer([&](const Label& l) {
        ++renders;
        EXPECT_EQ(l.getLines().size(), 1u);
        return Label::RenderedText{Texture2D::createBlank(8, 8, director()->getRenderDevice()),
                                   l.getContentRect()};
    });
    // Three frames, one render: the texture is kept until something it depends on changes.
    step(kStep, 3);
    EXPECT_EQ(renders, 1);
    EXPECT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(director()->getRenderer()->getLastFrameStats().quads, 1u);

    // Setting the same text again must not cost a render.
    label->setString("Score");  // unchanged
    label->setOpacity(100);     // carried by the vertices
    step(kStep, 2);
    EXPECT_EQ(renders, 1);

    label->setString("Score: 10");
    step(kStep, 2);
    EXPECT_EQ(renders, 2);
    // Colour, unlike opacity, is part of the rasterised image, so it needs a new render, as does
    // the glow below.
    label->setColor({255, 0, 0});
    step();
    EXPECT_EQ(renders, 3);
    label->enableGlow({255, 255, 0, 255});
    step();
    EXPECT_EQ(renders, 4);
}

// Texts are data: a 50 MB one must not take the memory of 50 M glyphs.
TEST_F(LabelTest, ATextLongerThanTheBoundIsCutAtACharacterWithALogLine) {
    // One byte short of the bound, so the two-byte character that follows starts inside it and
    // ends outside. The cut has to fall before that character, leaving kMaxTextBytes - 1 bytes.
    std::string text(Label::kMaxTextBytes - 1, 'A');
    text += "\xC3\xA9";  // the bound falls inside this character
    text += std::string(50 << 20, 'B');
    auto label = Label::createWithBitmapFont(text, kBlocks);
    EXPECT_EQ(label->getString(), std::string(Label::kMaxTextBytes - 1, 'A'));
    EXPECT_TRUE(logged("Label: a text of " + std::to_string(text.size()) + " bytes is cut to its first " +
                       std::to_string(Label::kMaxTextBytes - 1)));
    logLines.clear();
    // The setter applies the same bound as the create call, and the cleared log proves that it
    // reports the cut itself.
    label->setString(text);
    EXPECT_EQ(label->getString().size(), Label::kMaxTextBytes - 1);
    label->setString("short");
    EXPECT_EQ(label->getString(), "short");
    EXPECT_TRUE(logged("Label: a text of"));
}

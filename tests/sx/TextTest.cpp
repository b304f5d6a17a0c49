// The framework's text node: its source text, raw text, width and stretch rule.
#include "sx/Text.h"

#include "tests/sx/SxTest.h"

namespace {

class TextTest : public sxtest::SxTest {
protected:
    sx::IntrusivePtr<sx::Text> label() {
        auto text = sx::Text::create();
        text->setTTFFontName("fonts/DejaVuSans.ttf");
        return text;
    }
};

TEST_F(TextTest, WidthAndStretchRuleAreAppliedAgainWhenTheTextChanges) {
    auto text = label();
    text->setWidth(200);
    // Both rules are given before the label has text, so the checks in the loop pass only if
    // setString itself wraps and scales anew for each caption.
    text->setStretch(sx::strToStrech("100x30:min"));
    for (const char* shown : {"Hi", "A much longer caption that wraps at the width", "Mid size"}) {
        SCOPED_TRACE(shown);
        text->setString(shown);
        const eng::Size& size = text->getContentSize();
        // In min mode the tighter side decides: a 50x20 caption would get min(100 / 50, 30 / 20) =
        // 1.5, which fits the 100x30 box without distortion.
        const float expected = std::min(100 / size.width, 30 / size.height);
        EXPECT_NEAR(text->getScaleX(), expected, 1e-4);
        // The scale set by the stretch rule does not count here: the wrap width stays 200, whereas
        // the scale given through setScale below halves it.
        EXPECT_FLOAT_EQ(text->getMaxLineWidth(), 200);
        EXPECT_LE(size.width, 200.5f);
    }
    // The width is in the parent's units: a label scaled by 2 wraps at half of it.
    auto plain = label();
    plain->setScale(2, 2);
    plain->setWidth(200);
    plain->setString("Some text");
    EXPECT_FLOAT_EQ(plain->getMaxLineWidth(), 100);
}

TEST_F(TextTest, TheLastTextSetIsTheSourceALanguageChangeShows) {
    auto screen = build(R"(<node type="label" text="##title##"/>)");
    auto* text = static_cast<sx::Text*>(screen.ptr());
    EXPECT_EQ(text->getSourceString(), "##title##");
    // The macro is defined after the node was built, so "Shop" can come only from expanding the
    // kept source again.
    sx::macros::set("title", "Shop");
    text->onChangeLocalisation();
    EXPECT_EQ(text->getString(), "Shop");
    // Updated by code since: a language change keeps the update.
    text->setString("Score 10");
    text->onChangeLocalisation();
    EXPECT_EQ(text->getString(), "Score 10");
}

TEST_F(TextTest, RawTextIsShownAsItIs) {
    sx::macros::set("serverSecret", "hidden");
    auto text = label();
    // An ordinary text comes first, so a language change would bring "old_key" back if the raw
    // text did not displace it as the source.
    text->setString("old_key");
    // The first sample names a macro that is defined: had it been expanded, the label would show
    // "hidden".
    for (const char* outside : {"##serverSecret##", "#player_name#", "name ## with # marks"}) {
        text->setRawString(outside);
        EXPECT_EQ(text->getString(), outside);
        EXPECT_TRUE(text->isRaw());
        text->onChangeLocalisation();
        EXPECT_EQ(text->getString(), outside);
    }
    text->setString("Score");
    EXPECT_EQ(text->getString(), "Score");
    EXPECT_FALSE(text->isRaw());
    EXPECT_EQ(text->getSourceString(), "Score");
}

TEST_F(TextTest, InitTakesABitmapFontOrFallsBack) {
    auto text = sx::make_intrusive<sx::Text>();
    // The .fnt name selects a bitmap font, and the width passed to init becomes the wrap width.
    text->init("fonts/dejavu28.fnt", "Hello", 300, eng::Label::Alignment::Center);
    EXPECT_EQ(text->getFontType(), eng::Label::FontType::Bitmap);
    EXPECT_FLOAT_EQ(text->getMaxLineWidth(), 300);
    EXPECT_EQ(text->getString(), "Hello");
    auto fallback = sx::make_intrusive<sx::Text>();
    fallback->init("", "Hello", 300, eng::Label::Alignment::Left);
    EXPECT_EQ(fallback->getFontType(), eng::Label::FontType::System);
    EXPECT_EQ(fallback->getFontSize(), 27u);
}

}  // namespace

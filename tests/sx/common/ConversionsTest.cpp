/*
 * Pins down the text format of the sx data files: how strings become numbers, points, sizes,
 * colours, blend modes, stretch rules and JSON, and how values are written back. Compound forms
 * are built on simpler ones, so rectangles and stretch rules accept the same anchors as points,
 * and numbers may be random ranges. Most readers fall back to a default on bad text, and some also
 * log a data error that quotes it, which is why many cases inspect logLines. Float reading has a
 * fast path that is compared bit by bit with the exact one.
 */
#include "sx/common/Conversions.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "engine/platform/View.h"
#include "support/EngineTest.h"
#include "sx/common/Random.h"

namespace {

using eng::Vec2;

class ConversionsTest : public test::EngineTest {
protected:
    // The base SetUp must run first, because it provides the director's view. The fixed design
    // size turns anchored points into exact numbers, and the fixed seed makes random ranges
    // repeatable.
    void SetUp() override {
        EngineTest::SetUp();
        director()->getView()->setDesignResolutionSize(1000, 600, eng::ResolutionPolicy::ShowAll);
        sx::setRandomSeed(12345);
    }
};

TEST_F(ConversionsTest, Bools) {
    for (const char* t : {"yes", "Yes", "true", "True"}) EXPECT_TRUE(sx::strToBool(t)) << t;
    // The match is exact: other capitals, a trailing space or the digit 1 all read as false.
    for (const char* t : {"", "no", "YES", "TRUE", "1", "yes "}) EXPECT_FALSE(sx::strToBool(t)) << t;
    EXPECT_EQ(sx::boolToStr(true), "yes");
    EXPECT_EQ(sx::toStr(false), "no");
}

TEST_F(ConversionsTest, Integers) {
    struct Case {
        const char* text;
        int value;
    };
    // Leading spaces and one sign are accepted, then digits up to the first other character, so
    // "3.9" gives 3. A sign must touch its digits, hence 0 for "- 1", and values beyond the range
    // of int stop at its limits.
    const Case cases[] = {{"", 0},
                          {"42", 42},
                          {"  -7", -7},
                          {"+3", 3},
                          {"12abc", 12},
                          {"abc", 0},
                          {"3.9", 3},
                          {"- 1", 0},
                          {"2147483647", INT_MAX},
                          {"99999999999", INT_MAX},
                          {"-99999999999", INT_MIN}};
    for (const Case& c : cases) EXPECT_EQ(sx::strToInt(c.text), c.value) << c.text;
    EXPECT_EQ(sx::intToStr(-15), "-15");

    // The text is read as a signed int and then converted, so -1 wraps to 2^32 - 1.
    EXPECT_EQ(sx::strTo<unsigned>("-1"), 4294967295u);
    EXPECT_EQ(sx::strTo<std::uint64_t>("-1"), ~std::uint64_t(0));  // sign-extended
    EXPECT_EQ(sx::strTo<std::uint64_t>("77"), 77u);
    // Only the low 32 bits are written, as a signed int.
    EXPECT_EQ(sx::toStr(std::uint64_t(0x100000005)), "5");
    // As a signed 32-bit value, 3000000000 becomes 3000000000 - 4294967296 = -1294967296.
    EXPECT_EQ(sx::toStr(std::uint64_t(3000000000u)), "-1294967296");
    EXPECT_EQ(sx::toStr(7u), "7");
}

TEST_F(ConversionsTest, Floats) {
    struct Case {
        const char* text;
        float value;
    };
    // Trailing characters end the number, as in "7x", but an exponent without digits voids it, so
    // "1e" gives 0 and not 1. Hexadecimal and "inf" are not recognised, overflow stops at FLT_MAX,
    // and "2..2" is a range whose ends are equal.
    const Case cases[] = {{"", 0},      {"abc", 0},  {"1.5", 1.5f},     {" -3e2", -300},
                          {".5", 0.5f}, {"5.", 5},   {"7x", 7},         {"1.5.3", 1.5f},
                          {"+2", 2},    {"1e", 0},   {"-", 0},          {"0x10", 0},
                          {"inf", 0},   {"2..2", 2}, {"1e50", FLT_MAX}, {"-1e50", -FLT_MAX}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(sx::strToFloat(c.text), c.value) << c.text;
    EXPECT_EQ(sx::floatToStr(2.5f), "2.50");
    // -0.125 is exact in binary, so two decimals make a true tie, which goes to the even digit:
    // -0.12.
    EXPECT_EQ(sx::floatToStr(-0.125f), "-0.12");
    EXPECT_EQ(sx::floatToStr2(2.5f), "2.500000");
    EXPECT_EQ(sx::toStr(1.f / 3), "0.33");
}

// Plain decimals are read by a shortcut; every text must give the very float (bit for bit) that
// the exact strtof reading gives.
bool sameFloat(float a, float b) {
    // Comparing bytes tells -0 from 0, which == would treat as equal.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(ConversionsTest, PlainDecimalsReadAsTheExactPathReadsThem) {
    // These sit on the edges where a shortcut could round differently. Above 2^24 floats are 2
    // apart, so 16777217 is a tie that goes down to 16777216, while 16777219 is a tie that goes up
    // to 16777220.
    const char* const table[] = {"0",
                                 "-0",
                                 "+0",
                                 "-0.0",
                                 ".0",
                                 "-.5",
                                 "+.5",
                                 "5.",
                                 "-5.",
                                 "00012.5000",
                                 "1.5.3",
                                 "7x8",
                                 "7e",
                                 "7e2",
                                 "7E-2",
                                 "1.e3",
                                 "  \t12.25",
                                 "0.1",
                                 "0.2",
                                 "0.3",
                                 "3.4028234",
                                 "340282346638528859811704183484516925440",
                                 "0.0000000000000000000000000000000000000117549435",
                                 "0.000000000000000000000000000000000000000000001",
                                 "16777217",
                                 "16777216.5",
                                 "16777219",
                                 "33554435",
                                 "0.30000001192092896",
                                 "123456789012345678901234",
                                 "1234567890123456789012345",
                                 "99999999999999999999999999999999999999",
                                 "-.",
                                 "+",
                                 "+-1",
                                 "-+1",
                                 "- 1",
                                 "1,5",
                                 "1_000",
                                 "0x1p3",
                                 "nan",
                                 "-inf",
                                 "12.5abc",
                                 "9.999999999999999999999"};
    for (const char* text : table)
        EXPECT_TRUE(sameFloat(sx::strToFloat(text), sx::detail::readLeadingFloatExactly(text))) << text;

    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(2024);
    auto digits = [&](int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += static_cast<char>('0' + random() % 10);
        return out;
    };
    // The empty tail is listed three times, so 3 of 11 draws leave the number plain; the others
    // add an exponent, a stray character or a second point.
    const char* const tails[] = {"", "", "", "x3", "e", "e7", "E-3", ".", ".5", " ", "#"};
    for (int i = 0; i < 200000; ++i) {
        std::string text(random() % 8 == 0 ? " " : "");
        // Two of the four characters are spaces that stand for "no sign" and are removed again
        // below. A leading space added before them stays, since only one character is popped.
        text += "  +-"[random() % 4];
        if (text.back() == ' ') text.pop_back();
        text += digits(static_cast<int>(random() % 14));
        if (random() % 4 != 0) text += '.' + digits(static_cast<int>(random() % 14));
        text += tails[random() % std::size(tails)];
        // This arises when the point has no digits after it and the tail starts with a point: "5."
        // and ".5" give "5..5", which would draw a random value on each read.
        if (text.find("..") != std::string::npos) continue;  // a range, not one number
        ASSERT_TRUE(sameFloat(sx::strToFloat(text), sx::detail::readLeadingFloatExactly(text))) << text;
    }
    // Up to seven digits the shortcut reads without a library call: every five-digit text with
    // the point anywhere, and seven-digit ones in strides.
    for (int length : {5, 7}) {
        // A stride of 997 leaves about ten thousand seven-digit numbers. It shares no factor with
        // 10, so the last digits still take every value.
        const int count = length == 5 ? 100000 : 10000000, stride = length == 5 ? 1 : 997;
        for (int n = 0; n < count; n += stride) {
            char number[16];
            std::snprintf(number, sizeof number, "%0*d", length, n);
            for (int point = 0; point <= length; ++point) {
                // The digits are cut at each position: n = 123 with length 5 and point 2 gives
                // "-00.123". The positions 0 and length leave one side of the point empty.
                const std::string text =
                    (n % 2 ? "-" : "") + std::string(number, point) + "." + std::string(number + point);
                ASSERT_TRUE(sameFloat(sx::strToFloat(text), sx::detail::readLeadingFloatExactly(text)))
                    << text;
            }
        }
    }
    // Floats printed in plain form with every precision: the texts closest to rounding boundaries.
    for (int i = 0; i < 100000; ++i) {
        // The first factor lies between 0 and 1 and the exponent runs from -30 to 29, so the
        // values reach up to 2^29.
        const float value =
            std::ldexp(static_cast<float>(random()) / 4294967296.f, static_cast<int>(random() % 60) - 30);
        char text[64];
        // With few decimals a small negative value prints as "-0.00", whose sign must survive the
        // reading. The longest text, nine digits before the point and fifteen after, fits well
        // within the buffer.
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random() % 16), i % 2 ? -value : value);
        ASSERT_TRUE(sameFloat(sx::strToFloat(text), sx::detail::readLeadingFloatExactly(text))) << text;
    }
}

TEST_F(ConversionsTest, RandomRangesAreDrawnAnewOnEachRead) {
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) {
        const float v = sx::strToFloat("5..7");
        EXPECT_GE(v, 5);
        EXPECT_LT(v, 7);
        seen.insert(v);
    }
    // A range resolved once and then remembered would leave a single value in the set.
    EXPECT_GT(seen.size(), 150u);

    // Reseeding replays the same draws, so both passes must read the float first and the point
    // second; a reader that drew more or fewer numbers would shift what follows.
    sx::setRandomSeed(99);
    const float first = sx::strToFloat("-1..1");
    const Vec2 point = sx::strToPoint("10..20x0..100");
    sx::setRandomSeed(99);
    EXPECT_EQ(sx::strToFloat("-1..1"), first);
    EXPECT_EQ(sx::strToPoint("10..20x0..100"), point);
    EXPECT_GE(point.x, 10);
    EXPECT_LT(point.x, 20);

    // A reversed range uses the same formula; a nested upper bound is itself drawn.
    const float reversed = sx::strToFloat("7..5");
    // With r from 0 up to but not including 1, 7 + (5 - 7) * r starts at 7 and stops short of 5,
    // so the included end changes sides.
    EXPECT_GT(reversed, 5);
    EXPECT_LE(reversed, 7);
    // The upper bound "1..2" is drawn first, and the result then lies between 0 and that draw.
    const float nested = sx::strToFloat("0..1..2");
    EXPECT_GE(nested, 0);
    EXPECT_LT(nested, 2);
}

TEST_F(ConversionsTest, PointsWithAnchorsAndOffsets) {
    // Design resolution 1000 x 600.
    struct Case {
        const char* text;
        Vec2 point;
    };
    // Without an "x" the whole point is zero, while a missing side is zero by itself. An anchor
    // adds its corner or middle, so "top:10x-20" gives y = 600 - 20 = 580, and "frame:" multiplies
    // by the design size. Each part joined by "add:" resolves its own anchor before the sum:
    // "frame:1x1add:right:0x0" is (1000, 600) + (1000, 0).
    const Case cases[] = {
        {"", {0, 0}},
        {"12", {0, 0}},
        {"3x", {3, 0}},
        {"x4", {0, 4}},
        {"-1.5x2.25", {-1.5f, 2.25f}},
        {"+2x-.5", {2, -0.5f}},
        {" 7x 8", {7, 8}},
        {"frame:0x-0.1", {0, -60}},
        {"frame:0.5x0.5", {500, 300}},
        {"right:-50x20", {950, 20}},
        {"top:10x-20", {10, 580}},
        {"righttop:-1x-2", {999, 598}},
        {"halfbottom:5x6", {505, 6}},
        {"halftop:5x-6", {505, 594}},
        {"lefthalf:5x6", {5, 306}},
        {"righthalf:-5x6", {995, 306}},
        {"right:-50x20add:0x5", {950, 25}},
        {"1x2add:3x4add:5x6", {9, 12}},
        {"frame:1x1add:right:0x0", {2000, 600}},
        {"left:5x5", {0, 5}},  // not an anchor: "left:5" reads as 0
    };
    for (const Case& c : cases) {
        const Vec2 p = sx::strToPoint(c.text);
        EXPECT_FLOAT_EQ(p.x, c.point.x) << c.text;
        EXPECT_FLOAT_EQ(p.y, c.point.y) << c.text;
    }
    // The unknown anchor and the incomplete points above are read as zeros without a log line.
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(sx::pointToStr({10, -3.5f}), "10.00x-3.50");
}

TEST_F(ConversionsTest, APointStartingWithAddIsADataError) {
    EXPECT_EQ(sx::strToPoint("add:5x5"), Vec2(0, 0));
    EXPECT_TRUE(logged("[add:5x5]"));
    logLines.clear();
    // The first point still counts; what follows it starts with "add:" again and contributes
    // nothing, and the log quotes the whole text.
    EXPECT_EQ(sx::strToPoint("1x1add:add:5x5"), Vec2(1, 1));
    EXPECT_TRUE(logged("[1x1add:add:5x5]"));
}

TEST_F(ConversionsTest, SizesAndRectangles) {
    EXPECT_EQ(sx::strToSize("frame:1x0.5"), eng::Size(1000, 300));
    EXPECT_EQ(sx::sizeToStr({3, 4}), "3.00x4.00");

    struct Case {
        const char* text;
        eng::Rect rect;
    };
    // The text is split at the comma and each half is read like a point, so anchors work in both:
    // "right:-10x0" gives x = 990 and "frame:0.1x0.1" a size of 100x60. A missing half is zero and
    // a third part is ignored.
    const Case cases[] = {
        {"1x2,3x4", {1, 2, 3, 4}},     {"1x2", {1, 2, 0, 0}},
        {"1x2,", {1, 2, 0, 0}},        {",3x4", {0, 0, 3, 4}},
        {"1x2,3x4,9x9", {1, 2, 3, 4}}, {"right:-10x0,frame:0.1x0.1", {990, 0, 100, 60}},
    };
    for (const Case& c : cases) EXPECT_EQ(sx::strToRect(c.text), c.rect) << c.text;
    EXPECT_EQ(sx::rectToStr({1, 2, 3, 4}), "1.00x2.00,3.00x4.00");
}

TEST_F(ConversionsTest, Colours) {
    EXPECT_EQ(sx::strToColor3B("FF8000"), (eng::Color3B{255, 128, 0}));
    EXPECT_EQ(sx::strToColor3B("0a0B0c"), (eng::Color3B{10, 11, 12}));
    EXPECT_EQ(sx::strToColor3B(""), eng::Color3B::white());
    EXPECT_EQ(sx::strToColor4B("11223344"), (eng::Color4B{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(sx::strToColor4B(""), (eng::Color4B{255, 255, 255, 255}));
    EXPECT_TRUE(logLines.empty());

    // Anything else is a data error naming the text: white.
    for (const char* bad : {"FFF", "FF80001", "GG0000", "FF 800"}) {
        // Clearing the log first keeps a line from the previous text from satisfying the check.
        logLines.clear();
        EXPECT_EQ(sx::strToColor3B(bad), eng::Color3B::white()) << bad;
        EXPECT_TRUE(logged(std::string("[") + bad + "]")) << bad;
    }
    // "FF8000" is a valid colour for the three-channel reader, but here the alpha digits are
    // required.
    for (const char* bad : {"FF8000", "112233445", "1122334G"}) {
        logLines.clear();
        EXPECT_EQ(sx::strToColor4B(bad), (eng::Color4B{255, 255, 255, 255})) << bad;
        EXPECT_TRUE(logged(std::string("[") + bad + "]")) << bad;
    }
}

TEST_F(ConversionsTest, BlendModes) {
    using F = eng::BlendFactor;
    struct Case {
        const char* text;
        eng::BlendFunc blend;
    };
    const Case cases[] = {
        {"additive", {F::SrcAlpha, F::One}},
        {"disable", {F::One, F::Zero}},
        {"alphapremultiplied", {F::One, F::OneMinusSrcAlpha}},
        {"alphanonpremultiplied", {F::SrcAlpha, F::OneMinusSrcAlpha}},
    };
    // Each name is read and written back, so the two directions cannot drift apart for these four
    // modes.
    for (const Case& c : cases) {
        EXPECT_EQ(sx::strToBlendFunc(c.text), c.blend) << c.text;
        EXPECT_EQ(sx::blendFuncToStr(c.blend), c.text);
    }
    EXPECT_TRUE(logLines.empty());
    // Names are case sensitive, and an unknown one falls back to the disabled blend with a
    // warning.
    EXPECT_EQ(sx::strToBlendFunc("Additive"), eng::BlendFunc::disable());
    EXPECT_TRUE(logged("Warning: strToBlendFunc not know blending by string [Additive]"));
    EXPECT_EQ(sx::blendFuncToStr({F::DstColor, F::Zero}), "");
}

TEST_F(ConversionsTest, KeyCodesAndStretchModes) {
    EXPECT_EQ(sx::strToKeyCode("BACK"), eng::KeyCode::Escape);
    EXPECT_EQ(sx::strTo<eng::KeyCode>("F12"), eng::KeyCode::F12);
    // Key names are matched with their case, so a lower-case letter finds no key.
    EXPECT_EQ(sx::strToKeyCode("a"), eng::KeyCode::None);
    EXPECT_EQ(sx::strToKeyCode(""), eng::KeyCode::None);

    using M = sx::Strech::Mode;
    const std::pair<const char*, M> modes[] = {{"min", M::min}, {"max", M::max}, {"x", M::x},
                                               {"y", M::y},     {"xy", M::xy},   {"", M::none},
                                               {"XY", M::none}, {"yx", M::none}};
    for (const auto& [text, mode] : modes) EXPECT_EQ(sx::strToStrechMode(text), mode) << text;
}

TEST_F(ConversionsTest, StretchRules) {
    using M = sx::Strech::Mode;
    struct Case {
        const char* text;
        M mode;
        eng::Size size;
        // A limit that the text does not give stays at -1.
        float maxx, maxu, minx, miny;
    };
    // The form is size, colon, mode, then optional limits in brackets. The size may hold a colon
    // itself, as in "frame:1x1:xy", and a missing closing bracket is tolerated. The short keys
    // "max" and "min" set both limits of their kind and override the specific ones in either
    // order: the y case ends with 4, 4, 1, 1. Without a mode the size is dropped too.
    const Case cases[] = {
        {"100x50:min[max:1]", M::min, {100, 50}, 1, 1, -1, -1},
        {"frame:1x1:xy", M::xy, {1000, 600}, -1, -1, -1, -1},
        {"10x10:x[maxx:2,maxu:3,minx:0.5,miny:0.25]", M::x, {10, 10}, 2, 3, 0.5f, 0.25f},
        {"10x10:y[maxx:2,max:4,min:1,miny:9]", M::y, {10, 10}, 4, 4, 1, 1},
        {"10x10:max[maxx:2", M::max, {10, 10}, 2, -1, -1, -1},
        {"10x10", M::none, {0, 0}, -1, -1, -1, -1},
        {"", M::none, {0, 0}, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        const sx::Strech s = sx::strTo<sx::Strech>(c.text);
        EXPECT_EQ(s.mode, c.mode) << c.text;
        EXPECT_EQ(s.size, c.size) << c.text;
        EXPECT_FLOAT_EQ(s.maxx, c.maxx) << c.text;
        EXPECT_FLOAT_EQ(s.maxu, c.maxu) << c.text;
        EXPECT_FLOAT_EQ(s.minx, c.minx) << c.text;
        EXPECT_FLOAT_EQ(s.miny, c.miny) << c.text;
    }
}

TEST_F(ConversionsTest, Json) {
    const rapidjson::Document doc = sx::strTo<rapidjson::Document>(R"( {"a": [1, 2.5, "x\"y"], "b": null} )");
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc["a"][1].GetDouble(), 2.5);
    EXPECT_EQ(sx::toStr(doc), R"({"a":[1,2.5,"x\"y"],"b":null})");

    EXPECT_EQ(sx::jsonToStr(sx::strToJson("[12e-325]")), "[0.0]");       // underflows to 0, not NaN
    // The number is about 3.2e308, above the largest double of about 1.8e308, and it makes the
    // whole document null, not just its own entry.
    EXPECT_TRUE(sx::strToJson("[1, {\"b\": 320332.35E303}]").IsNull());  // would be infinity
    EXPECT_TRUE(logged("out of range [[1, {\"b\": 320332.35E303}]]"));
    EXPECT_TRUE(sx::strToJson("{\"a\":").IsNull());
    EXPECT_TRUE(logged("[{\"a\":]"));
    logLines.clear();
    // Both bracket texts are well formed, so the first is refused for its depth alone; the deepest
    // nesting accepted lies between 200 and 299.
    EXPECT_TRUE(sx::strToJson(std::string(300, '[') + std::string(300, ']')).IsNull());
    EXPECT_TRUE(logged("nests deeper"));
    EXPECT_TRUE(sx::strToJson(std::string(200, '[') + std::string(200, ']')).IsArray());
}

TEST_F(ConversionsTest, TemplatesDispatchByType) {
    EXPECT_EQ(sx::strTo<std::string>("as is"), "as is");
    EXPECT_EQ(sx::strTo<int>("5"), 5);
    EXPECT_EQ(sx::strTo<bool>("True"), true);
    EXPECT_EQ(sx::strTo<Vec2>("1x2"), Vec2(1, 2));
    EXPECT_EQ(sx::strTo<eng::Color3B>("000000"), eng::Color3B::black());
    EXPECT_EQ(sx::strTo<eng::BlendFunc>("additive"), eng::BlendFunc::additive());
    EXPECT_EQ(sx::toStr(Vec2(1, 2)), "1.00x2.00");
    EXPECT_EQ(sx::toStr(eng::Rect(0, 0, 1, 1)), "0.00x0.00,1.00x1.00");
    EXPECT_EQ(sx::toStr(std::string("s")), "s");
    // A string literal converts to bool more readily than to std::string, so overloads of toStr
    // must not let it end up as "yes".
    EXPECT_EQ(sx::toStr("c"), "c");
    EXPECT_EQ(sx::toStr(eng::BlendFunc::additive()), "additive");
}

}  // namespace

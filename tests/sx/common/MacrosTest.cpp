#include "sx/common/macros.h"

#include <gtest/gtest.h>

#include <string>

#include "support/EngineTest.h"

namespace {

class MacrosTest : public test::EngineTest {
protected:
    void TearDown() override {
        sx::macros::clear();
        EngineTest::TearDown();
    }
    int linesWith(const std::string& fragment) const {
        int n = 0;
        for (const auto& line : logLines) n += line.find(fragment) != std::string::npos;
        return n;
    }
};

TEST_F(MacrosTest, ReferencesExpand) {
    sx::macros::set("w", "1024");
    sx::macros::set("pos", "##w##x##h##");  // h is defined later: expansion reads the table when used
    sx::macros::set("h", "768");
    sx::macros::set("prefix", "##lev");
    sx::macros::set("level1", "first");
    sx::macros::set("empty", "");
    struct Case {
        const char* text;
        const char* expanded;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"##w##", "1024"},
        {"at ##pos##!", "at 1024x768!"},
        {"##undefined##", "undefined"},
        {"a##empty##b", "ab"},
        {"####", ""},
        {"one ## marker", "one ## marker"},
        {"##w####h##", "1024768"},
        // A replacement joins the text still to be read: its marker pairs with a later one.
        {"##prefix##el1##", "first"},
    };
    for (const Case& c : cases) EXPECT_EQ(sx::macros::parse(c.text), c.expanded) << c.text;
    EXPECT_EQ(sx::macros::get("w"), "1024");
    EXPECT_EQ(sx::macros::get("nothing"), "");
    sx::macros::erase("w");
    EXPECT_EQ(sx::macros::parse("##w##"), "w");
    EXPECT_TRUE(logLines.empty());
}

TEST_F(MacrosTest, TemporalMacrosLastForTheScope) {
    sx::macros::set("tm_a", "old");
    {
        sx::macros::Temporal scope{{"tm_a", "1"}, {"tm_b", "2"}};
        EXPECT_EQ(sx::macros::parse("##tm_a####tm_b##"), "12");
    }
    EXPECT_EQ(sx::macros::parse("##tm_a##-##tm_b##"), "tm_a-tm_b");
}

TEST_F(MacrosTest, ASelfReferenceIsLeftAsWrittenAndLoggedOnce) {
    sx::macros::set("self_a", "x##self_a##");
    EXPECT_EQ(sx::macros::parse("[##self_a##]"), "[x##self_a##]");
    EXPECT_EQ(sx::macros::parse("[##self_a##]"), "[x##self_a##]");
    EXPECT_EQ(linesWith("[self_a]"), 1);
}

TEST_F(MacrosTest, ALoopThroughOtherMacrosIsLeftAsWrittenAndLoggedOnce) {
    sx::macros::set("loop_a", "a(##loop_b##)");
    sx::macros::set("loop_b", "b(##loop_c##)");
    sx::macros::set("loop_c", "c(##loop_a##)");
    EXPECT_EQ(sx::macros::parse("##loop_a##|##loop_b##"), "a(b(c(##loop_a##)))|b(c(a(##loop_b##)))");
    EXPECT_EQ(linesWith("[loop_a]"), 1);
    EXPECT_EQ(linesWith("[loop_b]"), 1);
    EXPECT_EQ(linesWith("[loop_c]"), 0);
}

TEST_F(MacrosTest, DeepOrExplodingTablesAreCutShort) {
    // 100 macros, each naming the next: nesting stops at 64 levels.
    for (int i = 0; i < 100; ++i)
        sx::macros::set("deep" + std::to_string(i), "##deep" + std::to_string(i + 1) + "##");
    const std::string deep = sx::macros::parse("##deep0##");
    EXPECT_EQ(deep, "##deep64##");
    EXPECT_EQ(linesWith("[deep64]"), 1);

    // Each macro doubles the next: 2^40 characters if nothing stopped it.
    for (int i = 0; i < 40; ++i) {
        const std::string next = "##twice" + std::to_string(i + 1) + "##";
        sx::macros::set("twice" + std::to_string(i), next + next);
    }
    sx::macros::set("twice40", "x");
    const std::string exploded = sx::macros::parse("##twice0##");
    EXPECT_LE(exploded.size(), size_t(1) << 20);
    EXPECT_EQ(linesWith("gives too much text"), 1);

    // Plain references side by side count too: the fourth one is left as written.
    sx::macros::set("big", std::string(300000, 'x'));
    const std::string wide = sx::macros::parse("##big##|##big##|##big##|##big##|##w##");
    EXPECT_EQ(wide, std::string(300000, 'x') + "|" + std::string(300000, 'x') + "|" +
                        std::string(300000, 'x') + "|##big##|##w##");
    EXPECT_EQ(linesWith("[big] gives too much text"), 1);
}

TEST_F(MacrosTest, TheCallsOfOneLoadShareOneAllowance) {
    sx::macros::set("big", std::string(1 << 19, 'x'));
    auto expandedCount = [] {
        int n = 0;
        for (int i = 0; i < 100; ++i) n += sx::macros::parse("##big##").size() == size_t(1) << 19;
        return n;
    };
    {
        const sx::macros::Budget load;
        {
            const sx::macros::Budget inner;  // a template of the load: the same allowance
            EXPECT_EQ(expandedCount(), 31);  // 16 MiB in pieces of 512 KiB and one
        }
        EXPECT_EQ(sx::macros::parse("##big##"), "##big##");
        EXPECT_EQ(linesWith("its other references are left unexpanded"), 1);
    }
    EXPECT_EQ(expandedCount(), 100) << "without a load, each call has its own";
    const sx::macros::Budget next;
    EXPECT_EQ(sx::macros::parse("##big##").size(), size_t(1) << 19) << "each load starts afresh";
}

TEST_F(MacrosTest, TextScannedAgainCountsAgainstTheBudget) {
    // Each replacement is a marker that opens the next reference, so the rest of the text is
    // scanned again after each: the work would grow with the square of the text.
    sx::macros::set("rejoin", "##");
    std::string text = "##";
    for (int i = 0; i < 20000; ++i) text += "rejoin##";
    const std::string expanded = sx::macros::parse(text);
    EXPECT_LE(expanded.size(), text.size() + (size_t(1) << 20));
    EXPECT_EQ(linesWith("[rejoin] gives too much text"), 1);

    // A name that is not defined stands for itself, markers and all (found by fuzzing: the cut
    // named it through the table's end).
    std::string undefined;
    for (int i = 0; i < 160000; ++i) undefined += "##x#y##";
    EXPECT_LE(sx::macros::parse(undefined).size(), undefined.size());
    EXPECT_EQ(linesWith("[x#y] gives too much text"), 1);
}

TEST_F(MacrosTest, WhetherATextHoldsAReference) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},     {"#", false},    {"##", false},     {"###", false},   {"####", true},
        {"a##b", false}, {"##a##", true}, {"a##b##c", true}, {"###a##", true}, {"#a#b#", false},
        {"## ##", true}, {"a#", false},   {"##a#", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(sx::macros::hasReference(text), expected) << text;
}

}  // namespace

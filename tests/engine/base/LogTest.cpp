// Log lines echo data of any size: they are cut to one bound, at a character boundary.
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>

#include "support/EngineTest.h"

namespace {

class LogTest : public test::EngineTest {};

// One text with the part of it that must survive; `cut` tells whether a mark has to follow that
// part.
struct CutCase {
    const char* what;
    std::string text;
    std::string kept;  // the line's start before the mark; the whole line when nothing is cut
    bool cut;
};

TEST_F(LogTest, LinesLongerThanTheBoundAreCutAtACharacterAndSayHowMuch) {
    const size_t bound = eng::kMaxLogLine;
    const std::string fits(bound, 'a');
    // The literal lengths here and below rely on bound - 40 being 984: this text then keeps its
    // 983 b's and one x. They have to change together with kMaxLogLine.
    const std::string ascii = std::string(983, 'b') + std::string(40, 'x');
    // "é" is two bytes: a cut inside one keeps the whole character out.
    std::string twoByte(982, 'c');
    for (int i = 0; i < 100; ++i) twoByte += "\xc3\xa9";
    const CutCase cases[] = {
        {"short", "a line", "a line", false},
        {"exactly the bound", fits, fits, false},
        {"one byte more", fits + "z", fits.substr(0, bound - 40), true},
        {"ASCII", ascii + std::string(5000, 'y'), ascii.substr(0, bound - 40), true},
        {"inside a two-byte character", std::string(983, 'c') + "\xc3\xa9" + std::string(2000, 'd'),
         std::string(983, 'c'), true},
        {"many two-byte characters", twoByte, twoByte.substr(0, 984), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int viaFormat = 0; viaFormat < 2; ++viaFormat) {
            // Both entry points are tried, and clearing first makes the single captured line
            // belong to this pass.
            logLines.clear();
            if (viaFormat) {
                eng::log("%s", c.text.c_str());
            } else {
                eng::logLine(c.text);
            }
            ASSERT_EQ(logLines.size(), 1u);
            const std::string& line = logLines.front();
            // The bound includes the mark. Its fixed text takes 16 bytes, so the 40 held back
            // leave 24 for the digits.
            EXPECT_LE(line.size(), bound);
            if (!c.cut) {
                EXPECT_EQ(line, c.text);
                continue;
            }
            EXPECT_EQ(line.substr(0, c.kept.size()), c.kept);
            // The mark counts the bytes dropped from the text: with one byte over the bound, 984
            // are kept and 41 reported.
            EXPECT_EQ(line.substr(c.kept.size()),
                      "... (" + std::to_string(c.text.size() - c.kept.size()) + " bytes cut)");
        }
    }
}

TEST_F(LogTest, AHugeValueIsLoggedCutWithTheRestOfItsMessage) {
    const std::string huge(10 << 20, 'v');
    eng::log("UserData: [%s] is unreadable", huge.c_str());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines.front().rfind("UserData: [vvv", 0), 0u);
    // The 26 is the message around the value: 11 bytes before it and 15 after it. The count thus
    // covers the whole formatted message, which shows that formatting did not shorten it first.
    EXPECT_NE(
        logLines.front().find(std::to_string(huge.size() + 26 - (eng::kMaxLogLine - 40)) + " bytes cut"),
        std::string::npos);
}

}  // namespace

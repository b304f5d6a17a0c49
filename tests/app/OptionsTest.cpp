/*
 * Checks how a command line becomes an Options value and which error text a bad one leaves in it.
 * Both tests go through parse(), which builds the argument array the way main() receives it. A
 * good line leaves error empty; a bad one is recognised by a fragment of the message.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/Options.h"

namespace {

app::Options parse(std::vector<const char*> args) {
    // The parser expects the program's name in slot 0, so the flags under test start at 1.
    args.insert(args.begin(), "vorlane");
    // No null pointer closes this array, unlike the one main() gets, so the parser has to go by
    // the count.
    return app::parseOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()));
}

}  // namespace

TEST(HostOptions, ReadsEveryFlag) {
    app::Options o = parse({"--frames", "120", "--screenshot", "shot.png", "--resources", "res"});
    EXPECT_TRUE(o.error.empty()) << o.error;
    EXPECT_EQ(o.frames, 120u);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.resources, "res");
    EXPECT_TRUE(parse({"--headless"}).headless);
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"--fullscreen"}).fullscreen);
    EXPECT_EQ(parse({"--lang", "ru"}).lang, "ru");
    EXPECT_TRUE(parse({"--showcase"}).showcase);
    EXPECT_EQ(parse({"--screen", "ini/samples/dialog.xml"}).screen, "ini/samples/dialog.xml");
    EXPECT_EQ(parse({"--input", "demo.txt"}).input, "demo.txt");
    EXPECT_NE(app::usage("vorlane").find("--screen FILE"), std::string::npos);
}

TEST(HostOptions, RejectsWhatItCannotUse) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    // The early cases break a single flag; the last three give flags that are each valid alone but
    // not in that combination.
    const Case cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "whole number"},
        {{"--frames", "12x"}, "whole number"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--fullscreen-please"}, "unknown option"},
        {{"--lang"}, "--lang needs a value"},
        {{"--screen"}, "--screen needs a value"},
        {{"--frames", "0"}, "1 or more"},
        {{"--lang", "12"}, "language code"},
        {{"--showcase", "--screen", "a.xml"}, "give one of them"},
        {{"--screenshot", "a.png"}, "needs --frames"},
        {{"--headless", "--frames", "2", "--screenshot", "a.png"}, "draws no pixels"},
    };
    for (const Case& c : cases) {
        app::Options o = parse(c.args);
        EXPECT_NE(o.error.find(c.error), std::string::npos) << c.args[0] << " gave: " << o.error;
    }
}

/*
 * Checks how Config turns XML text into keys: platform overrides, typed reads, defaults, macros
 * and failed loads. The tests load text into the one shared Config through a helper and read it
 * back, calling setDefaults() themselves where defaults matter, since loading does not add them.
 */
#include "StartupTest.h"

#include "sx/common/macros.h"

namespace {

class ConfigTest : public gametest::StartupTest {
protected:
    // Each call replaces what the shared Config held. The returned reference is to that same
    // object, so one kept from an earlier call sees the new values.
    Config& config(const std::string& body) {
        Config::shared().loadFromText("<config>" + body + "</config>");
        return Config::shared();
    }
};

TEST_F(ConfigTest, TheAndroidKeysOverrideTheRoot) {
    auto& c = config(
        "<speedRate>3</speedRate><designresolution>default</designresolution>"
        "<platforms><ios><speedRate>5</speedRate></ios><android><speedRate>4</speedRate></android></"
        "platforms>");
    // The android value 4 wins over the root's 3, and the ios value 5 is ignored. A key without an
    // override keeps its root value.
    EXPECT_EQ(c.get("speedRate"), "4");
    EXPECT_EQ(c.get("designresolution"), "default");
    EXPECT_TRUE(c.has("platforms"));
    EXPECT_EQ(c.get("platforms"), "");
}

TEST_F(ConfigTest, TypedReadsConvertTheText) {
    auto& c = config(
        "<speedRate>yes</speedRate><rate2>2.5</rate2><a>yes</a><b>Yes</b><t>true</t><T>True</T><n>no</n>"
        "<size>1024x768</size><count>7</count><empty/>");
    // Text that is no number reads as 0 and does not fail.
    EXPECT_FLOAT_EQ(c.get<float>("speedRate"), 0.f);
    EXPECT_FLOAT_EQ(c.get<float>("rate2"), 2.5f);
    for (const char* key : {"a", "b", "t", "T"}) EXPECT_TRUE(c.get<bool>(key)) << key;
    EXPECT_FALSE(c.get<bool>("n"));
    EXPECT_EQ(c.get<eng::Size>("size"), (eng::Size{1024, 768}));
    EXPECT_EQ(c.get<int>("count"), 7);
    EXPECT_EQ(c.get<std::string>("empty"), "");
    // Absent keys read as nothing of their type.
    EXPECT_EQ(c.get<int>("absent"), 0);
    EXPECT_FALSE(c.get<bool>("absent"));
    EXPECT_FLOAT_EQ(c.get<float>("absent"), 0.f);
    EXPECT_EQ(c.get<eng::Size>("absent"), (eng::Size{0, 0}));
    EXPECT_EQ(c.get("absent"), "");
}

TEST_F(ConfigTest, DefaultsFillOnlyAbsentKeys) {
    // heroesAvailabled is missing here and takes its default from heroesCount, hence the 4
    // expected below.
    auto& c = config("<useFuel>no</useFuel><speedRate>3</speedRate><heroesCount>4</heroesCount>");
    c.setDefaults();
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"useFuel", "no"},
        {"speedRate", "3"},
        {"useFreeFuel", "yes"},
        {"adsTypeBanner", "none"},
        {"levelMapSize", "1024x768"},
        {"designresolution", "default"},
        {"SmartSceneOpacityBackLayer", "204"},
        {"online_frequencyGameUpdate", "0.5"},
        {"heroesCountSelectMin", "1"},
        {"heroesAvailabled", "4"},
    };
    for (const Case& k : cases) EXPECT_EQ(c.get(k.key), k.value) << k.key;
    // Keys without a default stay absent.
    for (const char* key : {"useHeroRoom", "useHero", "isometricValue", "multiplayerServerURL"})
        EXPECT_FALSE(c.has(key)) << key;
}

TEST_F(ConfigTest, HeroesAvailableFromTheFileWins) {
    auto& c = config("<heroesCount>4</heroesCount><heroesAvailabled>2</heroesAvailabled>");
    c.setDefaults();
    EXPECT_EQ(c.get<int>("heroesAvailabled"), 2);
    // With neither hero key there is nothing to derive the value from, so the key stays absent.
    config("").setDefaults();
    EXPECT_FALSE(Config::shared().has("heroesAvailabled"));
}

TEST_F(ConfigTest, ValuesExpandMacros) {
    // Set before the value is read, so that "##folder##game/" can become "images/x/game/".
    sx::macros::set("folder", "images/x/");
    EXPECT_EQ(config("<resourceGameSceneFolder>##folder##game/</resourceGameSceneFolder>")
                  .get("resourceGameSceneFolder"),
              "images/x/game/");
}

TEST_F(ConfigTest, AnUnreadableFileLeavesItEmpty) {
    Config::shared().load("ini/no-such-config.xml");
    EXPECT_TRUE(Config::shared().values().empty());
    EXPECT_TRUE(logged("Config: cannot read [ini/no-such-config.xml]"));
    // The unclosed element spoils the whole text: even useFuel, which stands before it, is not
    // kept.
    config("<useFuel>yes</useFuel><broken>");
    EXPECT_TRUE(Config::shared().values().empty());
    // Defaults still apply after a failed load. The "yes" comes from them, since the check above
    // found no values.
    Config::shared().setDefaults();
    EXPECT_EQ(Config::shared().get("useFuel"), "yes");
}

}  // namespace

/*
 * Level texts are parsed by a recording board attached to a headless field, and the tests then
 * read back what each of the two holds. The board keeps the start parameters, routes, place
 * definitions, event lists and waves node, while the field receives the cooldown, excluded towers,
 * places, decorations and background. The board therefore needs its field before a load for the
 * field's share to arrive. Score counter, configuration, design scale, log lines and event journal
 * are shared state outside the board, so a test that depends on one sets, clears or restores it
 * itself.
 */
#include "BoardTest.h"
#include "game/DesignScale.h"
#include "support/ScoreCounter.h"

namespace {

using gametest::BoardTest;
using gametest::eventJournal;

// The compared attributes differ between the root, "normal" and "hard", so a loaded number tells
// which element it was read from. For example, a star3 of 18 can come only from "normal", 9 from
// "hard" and 3 from the root.
const char* const kParamsLevel =
    R"(<level startscore="11" healths="12" star1="1" star2="2" star3="3" wave_cooldown="9">
    <normal startscore="100" healths="20" star1="5" star2="10" star3="18" exclude="tesla,hero" wave_cooldown="15"/>
    <hard startscore="80" healths="10" star1="3" star2="6" star3="9" wave_cooldown="4"/>
    <waves/><waves_hard/>
</level>)";

// Start score, healths and stars come from the element named after the mode, or from the root when
// there is none. The wave cooldown follows another path: survival gets 4 from "hard" and not the
// root's 9, though its other values are the root's. A mode value without an element, here 9, ends
// up the same way as survival.
TEST_F(BoardTest, ParametersComeFromTheModeElementOrTheRoot) {
    struct Case {
        GameMode mode;
        int startScore, healths, star3;
        float cooldown;
        size_t excluded;
    };
    const Case cases[] = {
        {GameMode::normal, 100, 20, 18, 15, 2},
        {GameMode::hard, 80, 10, 9, 4, 0},
        {GameMode::survival, 11, 12, 3, 4, 0},  // no "survival" element: the root; cooldown of "hard"
        {static_cast<GameMode>(9), 11, 12, 3, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // A new field and board for each mode, so that a value left by the previous load cannot
        // satisfy the checks of this one.
        field = HeadlessField::create();
        board = gametest::RecordingBoard::create();
        board->setField(field.ptr());
        load(kParamsLevel, c.mode);
        const LevelStartParams& params = board->getLevelParams();
        EXPECT_EQ(params.startScore, c.startScore);
        EXPECT_EQ(params.healths, c.healths);
        EXPECT_EQ(params.stars[2], c.star3);
        EXPECT_EQ(board->startScore(), c.startScore);
        EXPECT_EQ(board->startHealth(), c.healths);
        // Loading also writes the shared counter: gears get the start score and lives get the
        // healths.
        EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::Gears), c.startScore);
        EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::Lives), c.healths);
        // The finish parameters are filled by the load itself: before a single step is played they
        // show full lives and three stars.
        EXPECT_EQ(board->getFinishParams().livesLeft, c.healths);
        EXPECT_EQ(board->getFinishParams().startLives, c.healths);
        EXPECT_EQ(board->getFinishParams().stars, 3);
        EXPECT_FLOAT_EQ(field->getWaveCooldown(), c.cooldown);
        // The exclude list is split at its comma: "tesla,hero" gives 2 entries, and an element
        // without the attribute gives 0.
        EXPECT_EQ(field->getExcludedTowers().size(), c.excluded);
    }
}

// There is no "hard" element in the first text, so the root's 7 is used. The second text gives no
// cooldown at all and must yield 20, which also shows that the 7 of the earlier load on the same
// field does not linger.
TEST_F(BoardTest, WaveCooldownFallsBackToTheRootAndToTwenty) {
    load(R"(<level wave_cooldown="7"/>)", GameMode::hard);
    EXPECT_FLOAT_EQ(field->getWaveCooldown(), 7);
    load(R"(<level/>)", GameMode::normal);
    EXPECT_FLOAT_EQ(field->getWaveCooldown(), 20);
}

// The text lists the routes as "2", "0", "2". After the load "0" comes first, and the second "2",
// with its point at 100,100, is dropped with a log line instead of replacing or extending the
// first.
TEST_F(BoardTest, RoutesAreOrderedByNameAndTheFirstOfADuplicateStays) {
    // Points are multiplied by the design scale while loading: x 5, y 6 becomes 10, 12. The tag of
    // a point does not matter, and a missing y reads as 0, so x 7 alone becomes 14, 0.
    DesignScale = 2;
    load(R"(<level><routes>
        <route name="2" type="sky"><main><p x="1" y="2"/><p x="3" y="4"/></main></route>
        <route name="0" onlyforhero="yes">
            <main><a x="5" y="6"/></main><left><b x="7"/></left><right/>
        </route>
        <route name="2"><main><p x="100" y="100"/></main></route>
    </routes></level>)");
    // The scale is a global, and a failed ASSERT leaves the test at once, so it is put back before
    // the first check.
    DesignScale = 1;
    const auto& routes = board->getCreepsRoutes();
    ASSERT_EQ(routes.size(), 2u);
    // This route has no type attribute, which makes it an earth route.
    EXPECT_EQ(routes[0].type, kUnitLayerEarth);
    EXPECT_TRUE(routes[0].onlyForHero);
    EXPECT_EQ(routes[0].main, (Route{{10, 12}}));
    EXPECT_EQ(routes[0].left, (Route{{14, 0}}));
    EXPECT_TRUE(routes[0].right.empty());
    EXPECT_EQ(routes[1].type, kUnitLayerSky);
    EXPECT_FALSE(routes[1].onlyForHero);
    EXPECT_EQ(routes[1].main, (Route{{2, 4}, {6, 8}}));
    EXPECT_TRUE(logged("duplicate routes by index. index[2]"));
}

// The board keeps a definition for each of the three places, but the field builds only two: the
// third is 20 across and 10 along y from the second. Sizes and indexes of the two lists can
// therefore differ.
TEST_F(BoardTest, TowerPlacesAreInactiveUnlessMarkedAndTheFieldSkipsOverlaps) {
    load(R"(<level><towerplaces>
        <place x="100" y="100"/>
        <place x="300" y="100" active="yes"/>
        <place x="320" y="110" active="yes"/>
    </towerplaces></level>)");
    const auto& defs = board->getTowerPlaceDefs();
    ASSERT_EQ(defs.size(), 3u);
    EXPECT_FALSE(defs[0].active);
    EXPECT_TRUE(defs[1].active);
    EXPECT_EQ(defs[0].position, eng::Vec2(100, 100));
    ASSERT_EQ(field->getTowerPlaces().size(), 2u);  // the third lies in the second's click area
    EXPECT_EQ(field->getTowerPlaces()[1]->getPosition(), eng::Vec2(300, 100));
    EXPECT_FALSE(field->getTowerPlaces()[0]->getOpponents());
}

// The opponent flag stays set on the same board for both loads, so the mode alone decides whether
// the definition is marked.
TEST_F(BoardTest, OpponentsBoardMarksItsPlacesOnlyOnline) {
    const char* level = R"(<level><towerplaces><place x="100" y="100"/></towerplaces></level>)";
    board->opponent = true;
    load(level, GameMode::multiplayer, 3);
    EXPECT_TRUE(board->getTowerPlaceDefs()[0].opponents);
    field = HeadlessField::create();
    board->setField(field.ptr());
    load(level, GameMode::normal, 3);
    EXPECT_FALSE(board->getTowerPlaceDefs()[0].opponents);
}

// Lists of one name are joined in document order: two known events from the first "startwave0" and
// one from the second make 3, the unknown tag adding none. Running a name that has no list leaves
// the journal as it was, and "@field" shows where the events ran.
TEST_F(BoardTest, EventListsAppendByNameAndRunOnTheField) {
    load(R"(<level><events>
        <list name="startwave0"><note mark="a"/><nosuchevent/><note mark="b"/></list>
        <list name="startwave1"><note mark="c"/></list>
        <list name="startwave0"><note mark="d"/></list>
    </events></level>)");
    ASSERT_EQ(board->getEvents().size(), 2u);
    EXPECT_EQ(board->getEvents().at("startwave0").size(), 3u);
    board->runEvent("startwave0");
    board->runEvent("startwave9");
    EXPECT_EQ(eventJournal(), (std::vector<std::string>{"a@field", "b@field", "d@field"}));
}

// Multiplayer has no waves element of its own here and takes the plain "waves", yet it counts as
// endless just as survival does.
TEST_F(BoardTest, WavesElementOfTheModeIsKept) {
    const char* level = R"(<level><waves n="1"/><waves_hard n="2"/><waves_survival n="3"/></level>)";
    const std::pair<GameMode, int> cases[] = {
        {GameMode::normal, 1}, {GameMode::hard, 2}, {GameMode::survival, 3}, {GameMode::multiplayer, 1}};
    for (const auto& [mode, n] : cases) {
        load(level, mode);
        EXPECT_EQ(board->getWavesNode().attribute("n").as_int(), n);
        EXPECT_EQ(board->isEndlessWaves(), mode == GameMode::survival || mode == GameMode::multiplayer);
    }
    // A mode value of 0 selects no element, even though the text has three: the node stays empty
    // and the miss is logged.
    load(level, static_cast<GameMode>(0));
    EXPECT_FALSE(board->getWavesNode());
    EXPECT_TRUE(logged("wavesXml Node not found"));
}

// Loading goes on after a parse failure: the missing routes and places are logged too, the lists
// stay empty, healths is 0 and the field is started all the same.
TEST_F(BoardTest, MissingOrBrokenFileGivesAnEmptyBoard) {
    for (const char* text : {"", "<level><routes>", "just text"}) {
        // Cleared for each text, so that a line logged for the previous one cannot pass for this
        // one.
        logLines.clear();
        load(text);
        EXPECT_TRUE(logged("cannot parce file")) << text;
        EXPECT_TRUE(logged("routesXml Node not found"));
        EXPECT_TRUE(logged("placesXml Node not found"));
        EXPECT_TRUE(board->getCreepsRoutes().empty());
        EXPECT_TRUE(board->getTowerPlaceDefs().empty());
        EXPECT_TRUE(board->getEvents().empty());
        EXPECT_EQ(board->getLevelParams().healths, 0);
        EXPECT_TRUE(field->isStarted());
    }
    logLines.clear();
    board->loadLevel(55, GameMode::normal);  // no such file at all
    EXPECT_TRUE(logged("cannot parce file [ini/maps/map55.xml]"));
}

TEST_F(BoardTest, FieldReadsBackgroundDecorationsAndSize) {
    load(R"(<level><decorations>
        <base_point x="10" y="20"/>
        <tree x="30" y="40" z="5" action="RotateBy[1,5]"/>
    </decorations></level>)",
         GameMode::normal, 0);
    // Without a bg attribute, level 0 gets the picture map1.jpg.
    EXPECT_EQ(field->getBackground(), "images/maps/map1.jpg");
    ASSERT_EQ(field->getDecorations().size(), 2u);
    // The tag itself becomes the name of the decoration, and the order of the document is kept.
    EXPECT_EQ(field->getDecorations()[0].name, "base_point");
    EXPECT_EQ(field->getDecorations()[1].position, eng::Vec2(30, 40));
    EXPECT_FLOAT_EQ(field->getDecorations()[1].z, 5);
    EXPECT_EQ(field->getDecorations()[1].action, "RotateBy[1,5]");
    // The shipped picture of the first level gives the board its size.
    EXPECT_GT(board->getBoardSize().width, 1024);

    load(R"(<level bg="images/none.jpg"/>)");
    EXPECT_EQ(field->getBackground(), "images/none.jpg");
    EXPECT_EQ(board->getBoardSize(), eng::Size(1024, 768));  // "levelMapSize" unset: its default
}

// Multiplayer creates a hero without any setting. The other modes need useHero and a level index
// that reaches minLevelHero: with a minimum of 2, index 2 gives a hero and index 1 none. An
// excluded "hero" wins over both, and a blank after the comma does not hide it.
TEST_F(BoardTest, HeroesAreCreatedWhenWanted) {
    struct Case {
        const char* config;
        GameMode mode;
        int index;
        const char* exclude;
        int heroes;
    };
    const Case cases[] = {
        {"<c/>", GameMode::multiplayer, 0, "", 1},
        {"<c/>", GameMode::normal, 5, "", 0},
        {"<c><useHero>yes</useHero><minLevelHero>2</minLevelHero></c>", GameMode::normal, 2, "", 1},
        {"<c><useHero>yes</useHero><minLevelHero>2</minLevelHero></c>", GameMode::hard, 1, "", 0},
        {"<c><useHero>yes</useHero></c>", GameMode::normal, 0, "tesla,hero", 0},
        {"<c><useHero>yes</useHero></c>", GameMode::normal, 0, "tesla, hero", 0},
        {"<c/>", GameMode::multiplayer, 0, "hero", 0},
    };
    for (const Case& c : cases) {
        Config::shared().loadFromText(c.config);
        // The count of created heroes belongs to the board, so a new board starts each case.
        board = gametest::RecordingBoard::create();
        board->setField(field.ptr());
        load(std::string("<level exclude=\"") + c.exclude + "\"/>", c.mode, c.index);
        EXPECT_EQ(board->heroesCreated, c.heroes) << c.config << " mode " << static_cast<int>(c.mode);
    }
}

// Routes and place definitions live on the board and load without a field, even from points that
// lack coordinates. Running a list then leaves the journal empty, since there is no field for its
// events to act on.
TEST_F(BoardTest, BoardLoadsWithoutAField) {
    board->setField(nullptr);
    load(R"(<level><routes><r><main><p/><p x="5"/></main></r></routes><towerplaces><p/></towerplaces>
        <events><e name="x"><note mark="m"/></e></events></level>)");
    EXPECT_EQ(board->getCreepsRoutes().size(), 1u);
    EXPECT_EQ(board->getTowerPlaceDefs().size(), 1u);
    board->runEvent("x");
    EXPECT_TRUE(eventJournal().empty());
}

}  // namespace

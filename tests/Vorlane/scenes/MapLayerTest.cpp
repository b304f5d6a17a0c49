// The campaign map: flags by progress, star locks and their unlock, curves, the start of a level
// and what missing data leaves.
#include "MapTest.h"

#include "engine/scene/ProgressTimer.h"
#include "scenes/LoadLevelScene.h"
#include "scenes/map/LaunchLevelLayer2.h"
#include "scenes/map/MapCurve.h"
#include "scenes/shop/ShopLayer.h"
#include "sx/MenuItem.h"
#include "sx/Text.h"
#include "sx/common/macros.h"

#include <vector>

namespace {

using gametest::MapTest;

// Adds readers for the flags and captions of a running map, so that a whole row of flags compares
// as one list.
class MapLayerTest : public MapTest {
protected:
    // The flag files of levels 0 to count-1 ("" for no flag).
    static std::vector<std::string> flagFiles(const MapLayer* map, int count) {
        std::vector<std::string> files;
        // The flag is checked first, so the file name is asked for only where a flag stands.
        for (int i = 0; i < count; ++i) files.push_back(map->getFlag(i) ? map->getFlagFile(i) : "");
        return files;
    }
    static std::string text(eng::Node* node) {
        if (auto* item = dynamic_cast<sx::sxMenuItem*>(node)) return item->getText();
        if (auto* label = dynamic_cast<sx::Text*>(node)) return label->getString();
        return "<none>";
    }
};

TEST_F(MapLayerTest, FlagsFollowThePassedLevels) {
    const std::string won = "ini/map/flag.xml", next = "ini/map/flag2.xml",
                      survival = "ini/map/flag_survival.xml";
    // With 3 passed, levels 0 to 2 carry the won flag, level 3 is the next one and level 4 has
    // none yet. With all 5 passed no next flag is left. The survival flag shows in every row.
    const struct {
        int passed;
        std::vector<std::string> files;  // levels 0..5 (5 is the survival one)
    } cases[] = {
        {0, {next, "", "", "", "", survival}},
        {1, {won, next, "", "", "", survival}},
        {3, {won, won, won, next, "", survival}},
        {5, {won, won, won, won, won, survival}},
    };
    for (const auto& c : cases) {
        // Progress is written before the map runs, since the flags are built from it.
        UserData::shared().level_setCountPassed(c.passed);
        MapLayer* map = runMap();
        EXPECT_EQ(flagFiles(map, 6), c.files) << "passed " << c.passed;
        // One curve per pair of shown campaign flags.
        EXPECT_EQ(map->getDots().empty(), c.passed == 0) << "passed " << c.passed;
        // Five, although six places are compared above: the survival level does not count as a
        // campaign location.
        EXPECT_EQ(UserData::shared().get<int>("locations_count"), 5);
        director()->reset();
    }
}

TEST_F(MapLayerTest, ComingBackWithALevelMorePassedShowsItsFlagAndCurve) {
    MapLayer* map = runMap();
    EXPECT_EQ(flagFiles(map, 2), (std::vector<std::string>{"ini/map/flag2.xml", ""}));
    // An empty scene stands in for the battle. It covers the map while the progress changes, and
    // popping it must make the same map object rebuild its flags.
    auto battle = eng::Scene::create();
    director()->pushScene(battle.get());
    // A step of no time still lets the director carry out the pushed or popped scene change.
    step(0);
    UserData::shared().level_setCountPassed(1);
    director()->popScene();
    step(0);
    EXPECT_EQ(flagFiles(map, 2), (std::vector<std::string>{"ini/map/flag.xml", "ini/map/flag2.xml"}));
    EXPECT_FALSE(map->getDots().empty());
}

TEST_F(MapLayerTest, AStarLockedLevelStandsAtItsLockPlaceAndUnlocksOnlyWithEnoughStars) {
    // The configuration is changed before the map is made. Level 3, the next one after three
    // passed, costs 10 stars, so 7 leave it locked.
    configure({{"useStarsForUnlock", "yes"}});
    UserData::shared().level_setCountPassed(3);
    setMoney(ScoreCounter::Stars, 7);
    MapLayer* map = runMap();
    ASSERT_NE(map->getFlag(3), nullptr);
    EXPECT_EQ(map->getFlagFile(3), "ini/map/flag_locked.xml");
    // A locked flag has a place of its own; after the unlock below the same level stands at (1000,
    // 500).
    EXPECT_EQ(map->getFlag(3)->getPosition(), (eng::Vec2{1040, 520}));

    // The flag opens the unlock window: 7 of 10, the grey button.
    dynamic_cast<eng::MenuItem*>(map->getFlag(3))->activate();
    sx::LayerExt* window = map->getChooseWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(text(window->getChildByPath("progress_text")), "7/10");
    auto* bar = dynamic_cast<eng::ProgressTimer*>(window->getChildByPath("progress_frame"));
    ASSERT_NE(bar, nullptr);
    // 7 of 10 stars fill the bar to 70 percent.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 70);
    EXPECT_EQ(text(window->getChildByPath("menu/unlock")), "10");
    EXPECT_EQ(text(window->getChildByPath("menu/unlock_gray")), "10");
    EXPECT_FALSE(window->getChildByPath("menu/unlock")->isVisible());
    EXPECT_TRUE(window->getChildByPath("menu/unlock_gray")->isVisible());
    // Two layers: the map and the unlock window above it.
    EXPECT_EQ(scene->getLevelCount(), 2u);

    // Hiding the button is not enough: the callback itself refuses a short balance.
    map->get_callback_by_description("unlock")(nullptr);
    EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::Stars), 7);
    EXPECT_TRUE(map->isStarLocked(3));
    EXPECT_TRUE(logged("needs [10] stars, the player has [7]"));

    // 12 stars cover the price of 10 and leave 2. The same callback that refused before now pays,
    // swaps the flag, moves it and closes the window.
    setMoney(ScoreCounter::Stars, 12);
    map->get_callback_by_description("unlock")(nullptr);
    EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::Stars), 2);
    EXPECT_FALSE(map->isStarLocked(3));
    EXPECT_EQ(map->getFlagFile(3), "ini/map/flag2.xml");
    EXPECT_EQ(map->getFlag(3)->getPosition(), (eng::Vec2{1000, 500}));
    EXPECT_EQ(map->getChooseWindow(), nullptr);
    // Saved: a new store from the file has it too.
    UserData::shared().reload();
    EXPECT_TRUE(UserData::shared().get<bool>("level_unlocked3"));
    // The reduced balance has to reach the file together with the unlock; with only one of them
    // saved, a restart would give the stars back or lose the level.
    EXPECT_EQ(UserData::shared().get<int>(ScoreCounter::storeKey(ScoreCounter::Stars)), 2);

    // A second unlock of the same level charges nothing.
    setMoney(ScoreCounter::Stars, 12);
    // Level 3 is still the selected one though its window has closed, so the callback has to
    // notice by itself that there is nothing left to pay for.
    map->cb_unlock();
    EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::Stars), 12);
    EXPECT_TRUE(logged("level [3] is not star-locked"));

    // With enough stars the unlock button shows instead of the grey one.
    UserData::shared().write<bool>("level_unlocked3", false);
    map->activateLocations();
    map->cb_gamelock(3);
    EXPECT_TRUE(map->getChooseWindow()->getChildByPath("menu/unlock")->isVisible());
    EXPECT_FALSE(map->getChooseWindow()->getChildByPath("menu/unlock_gray")->isVisible());
}

TEST_F(MapLayerTest, TheFlagPictureFollowsTheRecordAndTheStarsTheBest) {
    // Two stored numbers are told apart here: the record picks the flag's picture, the best score
    // lights the stars. Record 5 with best 3 gives the hard flag with three stars lit, not five.
    const struct {
        int record, best;
        std::string image;
        std::vector<bool> stars;
    } cases[] = {
        {0, 0, "flags::flag_0.png", {false, false, false}},
        {2, 2, "flags::flag_2.png", {true, true, false}},
        {3, 3, "flags::flag_3.png", {true, true, true}},
        {5, 3, "flags::flag_hard.png", {true, true, true}},
    };
    for (const auto& c : cases) {
        // One passed level makes level 0 a won one and level 1 the newest, which the last check of
        // the loop relies on.
        UserData::shared().level_setCountPassed(1);
        UserData::shared().write<int>("levelstars_0", c.record);
        UserData::shared().level_setScoresByIndex(0, c.best);
        MapLayer* map = runMap();
        auto* flag = dynamic_cast<sx::sxMenuItem*>(map->getFlag(0));
        ASSERT_NE(flag, nullptr) << c.record;
        EXPECT_EQ(flag->getImageNormalName(), c.image) << "record " << c.record;
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(flag->getChildByName("star" + std::to_string(k))->isVisible(), c.stars[k - 1])
                << "record " << c.record << " star " << k;
        // The first showing of a result is remembered; the newest level's is not.
        EXPECT_EQ(UserData::shared().get<int>("map_level_appearance0_" + std::to_string(c.best)), 1);
        EXPECT_EQ(UserData::shared().get<int>("map_level_appearance1_0"), 0);
        director()->reset();
        // Without this the record and the remembered showings of one case would still be in the
        // store for the next.
        UserData::shared().clear();
    }
}

TEST_F(MapLayerTest, CurveDotsLie18ApartAlongTheCurve) {
    // The first line is 180 long: 180 / 18 = 10 gaps, so 11 dots. The second runs 90 across and
    // 120 up, 150 long: 150 / 18 = 8.33, so 8 whole gaps and 9 dots, the last one short of the end
    // point. A count of 0 skips the exact checks.
    const struct {
        eng::Vec2 from, a, b, to;
        size_t count;
    } cases[] = {
        {{0, 0}, {0, 0}, {180, 0}, {180, 0}, 11},         // straight: control points on the ends
        {{10, 10}, {10, 10}, {100, 130}, {100, 130}, 9},  // straight, diagonal: 150 long
        {{0, 0}, {100, 200}, {300, -200}, {400, 0}, 0},   // a real curve: count not fixed
    };
    for (const auto& c : cases) {
        const auto dots = mapcurve::dots(c.from, c.a, c.b, c.to, 18);
        ASSERT_GE(dots.size(), 2u);
        EXPECT_EQ(dots.front(), c.from);
        if (c.count) {
            EXPECT_EQ(dots.size(), c.count) << c.to.x;
            // A unit vector, so dot k lies 18 * k along it. For the diagonal it is (0.6, 0.8),
            // which puts dot 1 at (20.8, 24.4).
            const eng::Vec2 dir = (c.to - c.from) / (c.to - c.from).length();
            for (size_t k = 0; k < dots.size(); ++k) {
                const eng::Vec2 expected = c.from + dir * (18.f * k);
                EXPECT_NEAR(dots[k].x, expected.x, 0.01f) << k;
                EXPECT_NEAR(dots[k].y, expected.y, 0.01f) << k;
            }
        }
        // Holds for the bent curve as well. The distance is taken straight between neighbours and
        // not along the curve, hence the wider tolerance of half a unit.
        for (size_t k = 1; k < dots.size(); ++k)
            EXPECT_NEAR(dots[k].distance(dots[k - 1]), 18, 0.5f) << "dot " << k << " of " << c.to.x;
    }
}

TEST_F(MapLayerTest, TheNewestCurveGrowsInDotByDotOnce) {
    // One passed level gives two campaign flags and so one curve, the newest, which has not been
    // shown yet.
    UserData::shared().level_setCountPassed(1);
    MapLayer* map = runMap();
    const auto& dots = map->getDots();
    ASSERT_GT(dots.size(), 2u);
    // The flag's delay is published as a macro: "4" while the curve has to grow in first, "0.5"
    // once it has been shown, as the end of the test checks.
    EXPECT_EQ(sx::macros::get("flag_delay_appearance"), "4");
    EXPECT_FLOAT_EQ(dots.front()->getScale(), 0);
    // At 2.1 the first dot is more than half grown while the last has not begun; at 2.1 + 2.5 =
    // 4.6 the last one is full size. Dots that all grew together would fail the middle check.
    step(2.1f);
    EXPECT_GT(dots.front()->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(dots.back()->getScale(), 0);
    step(2.5f);
    EXPECT_FLOAT_EQ(dots.back()->getScale(), 1);
    // The showing is noted in the player's store, which is what lets the next activation skip the
    // growth.
    EXPECT_EQ(UserData::shared().get<int>("map_level_1_pathshowed"), 1);
    // Shown once: the next activation draws it at once.
    map->activateLocations();
    EXPECT_FLOAT_EQ(map->getDots().front()->getScale(), 1);
    EXPECT_EQ(sx::macros::get("flag_delay_appearance"), "0.5");
}

TEST_F(MapLayerTest, AFeeThatCannotBePaidNeverLoadsTheLevel) {
    // In these cases a hard start is refused with 1 fuel and accepted with 2, while 1 is enough
    // for a normal one. The first two rows differ only in whether a dialog or the shop answers the
    // refusal.
    const struct {
        bool useDialogs;
        int fuel, mode;
        bool starts;
        const char* window;  // what is open after
    } cases[] = {
        {true, 1, LevelParams::Hard, false, "nofuel"},
        {false, 1, LevelParams::Hard, false, ""},
        {true, 2, LevelParams::Hard, true, ""},
        {true, 1, LevelParams::Normal, true, ""},
    };
    for (const auto& c : cases) {
        // configure starts from the shipped text on each call, so no key set by an earlier case
        // stays behind.
        configure({{"useDialogs", c.useDialogs ? "yes" : "no"}});
        MapLayer* map = runMap();
        setMoney(ScoreCounter::Fuel, c.fuel);
        // Opening the window also selects level 0; cb_game is given only the mode and starts the
        // selected level.
        map->cb_showChoose(0);
        ASSERT_NE(map->getChooseWindow(), nullptr);
        map->cb_game(c.mode);
        step(0);
        const bool loading = dynamic_cast<LoadLevelScene*>(director()->getRunningScene()) != nullptr;
        EXPECT_EQ(loading, c.starts) << "fuel " << c.fuel << " mode " << c.mode;
        EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::Fuel),
                  c.fuel);  // taken when the battle starts
        if (!c.starts) {
            // The choose window is closed; the dialog (when used) is what is open.
            sx::LayerExt* open = map->getChooseWindow();
            // getChooseWindow returns whichever window is open, the shop included, so the type has
            // to be asked for.
            const bool shop = dynamic_cast<ShopLayer*>(open) != nullptr;
            // Without an open window the expression stops at its first term, so null is never
            // dereferenced. True means that a window other than the shop, with a title in its
            // panel, is open.
            EXPECT_EQ(open && !shop && open->getChildByPath("panel/title"), std::string(c.window) == "nofuel")
                << c.useDialogs;
            // Without the dialog, the shop opens for what is missing.
            EXPECT_EQ(shop, !c.useDialogs) << c.useDialogs;
        }
        director()->reset();
    }
}

TEST_F(MapLayerTest, ADragScrollsTheMapWithinItsPictureAndATapOpensAFlag) {
    MapLayer* map = runMap();
    step(0.6f);  // the flags have grown in
    auto* view = director()->getView();
    // Phases are 0 for down, 1 for move and 2 for up. Points are given in design coordinates and
    // converted here, because the view takes frame coordinates.
    auto touch = [&](int phase, eng::Vec2 at) {
        const eng::Vec2 f = view->designToFrame(at);
        if (phase == 0) view->touchBegan(0, f.x, f.y);
        if (phase == 1) view->touchMoved(0, f.x, f.y);
        if (phase == 2) view->touchEnded(0, f.x, f.y);
    };
    // The picture (2560x1024) is shown at 768/1024: 1920 wide, so it scrolls by up to 554.
    EXPECT_FLOAT_EQ(map->getMap()->getScale(), 0.75f);
    // Where the flag stands before any scrolling, kept to be compared with its place after the
    // drag.
    const eng::Vec2 flag = map->getFlag(0)->convertToWorldSpaceAR({0, 0});
    touch(0, {900, 300});
    touch(1, {905, 300});  // within the tap distance: the map stays
    EXPECT_EQ(map->getMap()->getPosition(), (eng::Vec2{0, 0}));
    // The shift is counted from where the finger went down: 600 - 900 = -300, not -305 from the
    // small move before it.
    touch(1, {600, 300});
    EXPECT_EQ(map->getMap()->getPosition(), (eng::Vec2{-300, 0}));
    // The finger asks for -400 - 900 = -1300, but the map stops where its right edge meets the
    // screen's: 1366 - 1920 = -554.
    touch(1, {-400, 300});
    EXPECT_EQ(map->getMap()->getPosition(), (eng::Vec2{-554, 0}));
    touch(2, {-400, 300});
    // Letting go after a drag is no tap, so no level opens.
    EXPECT_EQ(map->getChooseWindow(), nullptr);

    // A tap on the flag where it now is opens the level's window.
    const eng::Vec2 moved = map->getFlag(0)->convertToWorldSpaceAR({0, 0});
    // The flag is a part of the scrolled map and has moved left by the same 554.
    EXPECT_FLOAT_EQ(moved.x, flag.x - 554);
    touch(0, moved);
    touch(2, moved);
    ASSERT_NE(map->getChooseWindow(), nullptr);
    EXPECT_EQ(map->getSelectedLevel(), 0);
    // The map below the window takes no touches.
    touch(0, {900, 300});
    touch(1, {600, 300});
    touch(2, {600, 300});
    EXPECT_EQ(map->getMap()->getPosition(), (eng::Vec2{-554, 0}));

    // A touch down when a window opens ends unheard by the map: the next one still drags it.
    map->getChooseWindow()->removeFromParent();
    // The touch goes down on the bare map, the window opens while it is held, and its end comes
    // when the window is already there. A map that still waited for that end would not take the
    // next touch as a new drag.
    touch(0, {300, 300});
    map->cb_showChoose(0);
    touch(2, {300, 300});
    map->getChooseWindow()->removeFromParent();
    touch(0, {300, 300});
    touch(1, {500, 300});
    touch(2, {500, 300});
    // The new drag goes 200 to the right from where the map stood: -554 + 200 = -354.
    EXPECT_EQ(map->getMap()->getPosition(), (eng::Vec2{-354, 0}));
}

TEST_F(MapLayerTest, TheSimpleWindowOfTheFirstLaunchVersionStartsTheLevelToo) {
    // This setting picks the simple launch window; the cast below proves that it is not the window
    // with two modes.
    configure({{"launchversion", "1"}});
    setMoney(ScoreCounter::Fuel, 5);
    MapLayer* map = runMap();
    map->cb_showChoose(0);
    sx::LayerExt* window = map->getChooseWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(dynamic_cast<LaunchLevelLayer2*>(window), nullptr);
    auto* start = dynamic_cast<eng::MenuItem*>(window->getChildByPath("panel/normal/menu/start"));
    ASSERT_NE(start, nullptr);
    start->activate();
    step(0);
    auto* loading = dynamic_cast<LoadLevelScene*>(director()->getRunningScene());
    ASSERT_NE(loading, nullptr);
    // The simple window's button passes the mode along by itself: a start from its normal panel
    // loads the level in normal mode.
    EXPECT_EQ(loading->getMode(), LevelParams::Normal);
}

TEST_F(MapLayerTest, TheModeWindowShowsTheLevelsFeesRewardsAndStars) {
    // Level 1 is the second one. Its best score of 2 lights stars 1 and 2 but not 3, and its
    // record of 4 lights the hard star.
    UserData::shared().level_setCountPassed(2);
    UserData::shared().level_setScoresByIndex(1, 2);
    UserData::shared().write<int>("levelstars_1", 4);
    setMoney(ScoreCounter::Fuel, 5);
    MapLayer* map = runMap();
    map->cb_showChoose(1);
    auto* window = dynamic_cast<LaunchLevelLayer2*>(map->getChooseWindow());
    ASSERT_NE(window, nullptr);
    // The window's texts are filled through macros, so these are checked by name. "levelindex"
    // counts from 1, so level 1 reads "2".
    const std::pair<const char*, const char*> macros[] = {
        {"levelindex", "2"},       {"cost_normalmode", "1"},       {"cost_hardmode", "2"},
        {"gold_normalmode", "80"}, {"gold_hardmode", "125"},       {"tickets_normalmode", "1"},
        {"tickets_hardmode", "2"}, {"preview_caption", "Level 2"}, {"star1_visible", "yes"},
        {"star2_visible", "yes"},  {"star3_visible", "no"},        {"starhard_visible", "yes"},
        {"with_heroes", "no"},
    };
    for (auto [name, value] : macros) EXPECT_EQ(sx::macros::get(name), value) << name;
    EXPECT_EQ(text(window->findNode("title")), "Level 2");
    // The window opens on the normal mode; the "hard" callback swaps the two panels.
    EXPECT_TRUE(window->findNode("normal")->isVisible());
    EXPECT_FALSE(window->findNode("hard")->isVisible());
    window->get_callback_by_description("hard")(nullptr);
    EXPECT_FALSE(window->findNode("normal")->isVisible());
    EXPECT_TRUE(window->findNode("hard")->isVisible());
    EXPECT_TRUE(window->findNode("caption/hard")->isVisible());
    // The tab of the shown mode is disabled, and the other one is left enabled to switch back.
    EXPECT_FALSE(dynamic_cast<eng::MenuItem*>(window->findNode("tabs/hard"))->isEnabled());
    EXPECT_TRUE(dynamic_cast<eng::MenuItem*>(window->findNode("tabs/normal"))->isEnabled());
    // Its start buttons are the map's.
    auto* start = dynamic_cast<eng::MenuItem*>(window->findNode("hard/menu/start"));
    ASSERT_NE(start, nullptr);
    start->activate();
    step(0);
    auto* loading = dynamic_cast<LoadLevelScene*>(director()->getRunningScene());
    ASSERT_NE(loading, nullptr);
    // Both choices must arrive at the loading scene: the level picked on the map and the mode
    // picked in the window.
    EXPECT_EQ(loading->getLevel(), 1);
    EXPECT_EQ(loading->getMode(), LevelParams::Hard);
}

TEST_F(MapLayerTest, SurvivalLevelsWaitForTheirPassedLevelsAndTheListForGold) {
    // Two passed levels are too few for survival level 5, so a plain window with its title opens
    // in place of the mode window. Four passed levels are enough, as the second half shows.
    UserData::shared().level_setCountPassed(2);
    MapLayer* map = runMap();
    map->cb_showChoose(5);
    ASSERT_NE(map->getChooseWindow(), nullptr);
    EXPECT_EQ(map->getChooseWindow()->getChildByPath("panel/title")
                  ? text(map->getChooseWindow()->getChildByPath("panel/title"))
                  : "",
              "Level 6");
    director()->reset();

    UserData::shared().level_setCountPassed(4);
    map = runMap();
    map->cb_showChoose(5);
    EXPECT_NE(dynamic_cast<LaunchLevelLayer2*>(map->getChooseWindow()), nullptr);

    // The list: a level starts only with its price in gold.
    setMoney(ScoreCounter::Gold, 49);
    map->get_callback_by_description("survival")(nullptr);
    // Three layers: the map, the mode window still open from the call above, and the list on top,
    // which is why the list is taken from level 2.
    ASSERT_EQ(scene->getLevelCount(), 3u);
    auto* list = dynamic_cast<sx::LayerExt*>(scene->getLevel(2).front().get());
    ASSERT_NE(list, nullptr);
    auto* item = dynamic_cast<eng::MenuItem*>(list->getChildByPath("levels/3"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(text(item->getChildByName("price")), "50");
    item->activate();
    step(0);
    EXPECT_EQ(director()->getRunningScene(), scene.ptr());
    EXPECT_NE(dynamic_cast<ShopLayer*>(map->getChooseWindow()), nullptr) << "the shop, for the missing gold";
    setMoney(ScoreCounter::Gold, 50);
    // The same button is used again: the refusal left the list in place, and a balance equal to
    // the price is enough.
    item->activate();
    step(0);
    auto* loading = dynamic_cast<LoadLevelScene*>(director()->getRunningScene());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getLevel(), 3);
    EXPECT_EQ(loading->getMode(), LevelParams::Survival);
}

TEST_F(MapLayerTest, MissingDataLeavesTheMapUsable) {
    // More passed levels than locations: the flags stop at the last location.
    UserData::shared().level_setCountPassed(9);
    // Nine passed levels on five locations: all five show the won flag, the survival flag follows,
    // and index 6 has none.
    MapLayer* map = runMap();
    EXPECT_EQ(
        flagFiles(map, 7),
        (std::vector<std::string>{"ini/map/flag.xml", "ini/map/flag.xml", "ini/map/flag.xml",
                                  "ini/map/flag.xml", "ini/map/flag.xml", "ini/map/flag_survival.xml", ""}));
    EXPECT_TRUE(logged("[9] levels passed but the map has [5] locations"));
    // A level past every location opens nothing and starts nothing.
    map->cb_showChoose(12);
    EXPECT_EQ(map->getChooseWindow(), nullptr);
    EXPECT_TRUE(logged("level [12] has no location on the map"));
    // Level 12 stays the selected one although its window was refused, so the start has to check
    // the location again for itself.
    map->cb_game(LevelParams::Normal);
    step(0);
    EXPECT_EQ(director()->getRunningScene(), scene.ptr());
    EXPECT_TRUE(logged("level [12] has no location on the map; nothing starts"));
    map->cb_gamelock(12);
    EXPECT_EQ(map->getChooseWindow(), nullptr);
    director()->reset();

    // A refused value: logged with the file, the default used.
    map = runMap("scenes/maplayer_bad.xml");
    ASSERT_EQ(map->getLocations().size(), 2u);
    // The faulty attribute falls back to 0 stars, and the location itself is kept.
    EXPECT_EQ(map->getLocations()[1].stars, 0);
    EXPECT_TRUE(logged("[scenes/maplayer_bad.xml] attribute [stars]")) << logLines.back();
    // Fewer locations than the shipped level files: said once, the two flags still work.
    EXPECT_TRUE(logged("[3] level files but [2] locations in [scenes/maplayer_bad.xml]"));
    EXPECT_NE(map->getFlag(0), nullptr);
    director()->reset();

    // No description at all: an empty map with its back button.
    auto under = eng::Scene::create();
    director()->runWithScene(under.get());
    step(0);
    auto empty = MapLayer::create("ini/map/no_such_map.xml");
    // The raw pointer is only borrowed; the local smart pointer keeps the map alive until the
    // scene takes it.
    map = empty.ptr();
    EXPECT_TRUE(logged("map description [ini/map/no_such_map.xml] not found"));
    EXPECT_EQ(map->getLevelCount(), 0);
    EXPECT_NE(map->getChildByPath("menu/back"), nullptr);
    scene = sx::SmartScene::create(map);
    director()->pushScene(scene.ptr());
    step(0);
    dynamic_cast<eng::MenuItem*>(map->getChildByPath("menu/back"))->activate();
    step(0);
    EXPECT_EQ(director()->getRunningScene(), under.get());
}

TEST_F(MapLayerTest, ButtonsOfScreensNotBuiltOnlySaySo) {
    // Runs on the shipped description and not on the fixture's map, so the callbacks are looked up
    // on the map that players get.
    MapLayer* map = runMap(MapLayer::kDescription);
    for (const char* name :
         {"laboratory", "laboratory2", "itemshop", "heroes", "heroes2", "settings", "options", "shop:gold"}) {
        auto callback = map->get_callback_by_description(name);
        ASSERT_TRUE(callback) << name;
        callback(nullptr);
        EXPECT_TRUE(logged(std::string("the screen [") + name + "] does not exist yet")) << name;
    }
    map->get_callback_by_description("multiplayer")(nullptr);
    EXPECT_NE(map->getChooseWindow(), nullptr);  // fewer than three passed levels
    // Only the map and the multiplayer window: none of the eight buttons before it has pushed a
    // layer.
    EXPECT_EQ(scene->getLevelCount(), 2u);
}

}  // namespace

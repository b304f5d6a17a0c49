/*
 * Reads level files map0 to map2 twice, once through the board's own loader and once directly with
 * pugixml, and checks that the two agree. The first test builds a new headless field and board for
 * every level and mode, loads the level, then walks the XML beside the board's routes, tower
 * places, events and waves. The second test looks at the XML alone and compares each level with
 * the one before it. Both take their XML from one document in the fixture, so the nodes of a level
 * stay usable only until the next level is read.
 */
#include <pugixml.hpp>

#include <set>

#include "BoardTest.h"
#include "game/UnitLayer.h"
#include "sx/loadxml/xmlLoader.h"

namespace {

// The campaign's levels load headless into boards that hold what their files say, in every mode.
class ShippedLevelsTest : public gametest::BoardTest {
protected:
    // Runs before each test, while the factory is shared between them. The isBooked check
    // therefore keeps a type that an earlier test or another fixture has booked, instead of
    // booking it a second time.
    void SetUp() override {
        BoardTest::SetUp();
        Config::shared().loadFromText("<config><isometricValue>1.5</isometricValue></config>");
        // Event types the level files use, where this test binary has none booked of its own.
        for (const char* type : {"createnode", "setproperty", "playsound", "runevent", "runaction"})
            if (!sx::Factory::shared().isBooked(type)) sx::Factory::shared().book<gametest::NoteEvent>(type);
    }
    // The returned node is a handle into _document, and the next call replaces that tree. A failed
    // load is reported with its path but does not stop the test here, because the ASSERT macros
    // cannot be used in a function that returns a value.
    pugi::xml_node file(int index) {
        const std::string path =
            std::string(VORLANE_RESOURCES_DIR) + "/ini/maps/map" + std::to_string(index) + ".xml";
        EXPECT_TRUE(_document.load_file(path.c_str())) << path;
        return _document.document_element();
    }

private:
    pugi::xml_document _document;
};

TEST_F(ShippedLevelsTest, EveryLevelLoadsAsItsFileSays) {
    for (int index = 0; index < 3; ++index) {
        const pugi::xml_node level = file(index);
        for (const GameMode mode : {GameMode::normal, GameMode::hard, GameMode::survival}) {
            SCOPED_TRACE("map" + std::to_string(index) + " mode " + gameModeWord(mode));
            // A new field and board for each mode keep routes, places and events of the previous
            // load out of the counts below.
            field = HeadlessField::create();
            board = gametest::RecordingBoard::create();
            board->setField(field.ptr());
            logLines.clear();
            board->loadLevel(index, mode);
            // The message after << is evaluated only when the check fails, so front() is not
            // called on an empty log.
            EXPECT_TRUE(logLines.empty()) << logLines.front();

            const pugi::xml_node params = level.child(levelParamsElement(mode));
            // Stops here if the mode's element is missing: pugixml reads absent attributes as 0,
            // and the comparisons below would then be made against zeros.
            ASSERT_TRUE(params);
            EXPECT_EQ(board->getLevelParams().startScore, params.attribute("startscore").as_int());
            EXPECT_EQ(board->getLevelParams().healths, params.attribute("healths").as_int());
            EXPECT_GT(board->getLevelParams().healths, 0);
            EXPECT_EQ(board->startScore(), params.attribute("startscore").as_int());

            // Routes: one per element, in name order, three lines each, as many points as the file.
            const auto& routes = board->getCreepsRoutes();
            size_t position = 0;
            for (const pugi::xml_node& element : level.child("routes").children("route")) {
                // Has to be an ASSERT, since routes[position] is indexed just below.
                ASSERT_LT(position, routes.size());
                EXPECT_EQ(element.attribute("name").as_int(), static_cast<int>(position));
                const TripleRoute& route = routes[position++];
                EXPECT_EQ(unitLayerToStr(route.type), element.attribute("type").as_string());
                for (const char* line : {"main", "left", "right"}) {
                    const Route* points = route.line(strToRouteSubType(line));
                    EXPECT_EQ(points->size(), static_cast<size_t>(std::distance(element.child(line).begin(),
                                                                                element.child(line).end())));
                    EXPECT_GE(points->size(), 2u) << line;
                }
            }
            EXPECT_EQ(position, routes.size());

            // Tower places: all of them on the field, some to be dug out first.
            const auto places = level.child("towerplaces").children("place");
            const auto count = static_cast<size_t>(std::distance(places.begin(), places.end()));
            EXPECT_EQ(board->getTowerPlaceDefs().size(), count);
            EXPECT_EQ(field->getTowerPlaces().size(), count);
            // The two bounds together ask for at least one place to dig out and at least one that
            // is ready from the start.
            size_t inactive = 0;
            for (const auto& place : board->getTowerPlaceDefs()) inactive += !place.active;
            EXPECT_GT(inactive, 0u);
            EXPECT_LT(inactive, count);

            // Events: the lists and their events as written.
            std::set<std::string> names;
            for (const pugi::xml_node& list : level.child("events").children()) {
                names.insert(list.attribute("name").as_string());
                const auto events = list.children();
                EXPECT_EQ(board->getEvents().at(list.attribute("name").as_string()).size(),
                          static_cast<size_t>(std::distance(events.begin(), events.end())));
            }
            // Catches lists on the board that the file does not have. A name used twice in the
            // file counts once in the set.
            EXPECT_EQ(board->getEvents().size(), names.size());
            EXPECT_FALSE(names.empty());

            // Waves of the mode, kept for the generator; the field with its picture and decorations.
            EXPECT_STREQ(board->getWavesNode().name(), levelWavesElement(mode));
            EXPECT_GE(std::distance(board->getWavesNode().children("wave").begin(),
                                    board->getWavesNode().children("wave").end()),
                      5);
            // Level files count from 0 and pictures from 1, so map0 shows map1.jpg.
            EXPECT_EQ(field->getBackground(), "images/maps/map" + std::to_string(index + 1) + ".jpg");
            EXPECT_EQ(board->getBoardSize(), eng::Size(1536, 1024));
            bool basePoint = false;
            for (const auto& decoration : field->getDecorations())
                basePoint = basePoint || decoration.name == "base_point";
            EXPECT_TRUE(basePoint);
        }
    }
}

// Each level asks more of the player than the one before.
TEST_F(ShippedLevelsTest, LevelsGrowHarder) {
    // Starting from zero makes the first level prove that it has at least one wave, creep and
    // route.
    int previousWaves = 0, previousCreeps = 0;
    size_t previousRoutes = 0;
    for (int index = 0; index < 3; ++index) {
        const pugi::xml_node level = file(index);
        int waves = 0, creeps = 0;
        for (const pugi::xml_node& wave : level.child("waves").children("wave")) {
            ++waves;
            const int count = wave.attribute("count").as_int();
            // A wave gives its size either as a positive count or by listing its creeps:
            // count="12" adds 12, while a wave without count and with four child elements adds 4.
            creeps += count > 0 ? count : static_cast<int>(std::distance(wave.begin(), wave.end()));
        }
        const auto routes = level.child("routes").children("route");
        const auto routeCount = static_cast<size_t>(std::distance(routes.begin(), routes.end()));
        EXPECT_GT(waves, previousWaves) << index;
        EXPECT_GT(creeps, previousCreeps) << index;
        EXPECT_GT(routeCount, previousRoutes) << index;
        previousWaves = waves, previousCreeps = creeps, previousRoutes = routeCount;
    }
}

}  // namespace

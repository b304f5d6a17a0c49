/*
 * Gives the tower tests a small world they know by heart: unit files, a tower table and a level
 * are written or loaded in SetUp, and the table is taken away again in TearDown. The helpers
 * rewrite those files, drop the file cache and reload the shared table, so a test can change the
 * rules halfway through. The sound helpers read back what the silent audio device was asked to
 * play.
 */
#pragma once

#include <string>
#include <vector>

#include "BattleTest.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/director/Director.h"
#include "game/TowerPlace.h"
#include "game/TowersInfo.h"
#include "support/UserData.h"

namespace gametest {

// A level with a road at y 400, two active places and an inactive one, 300 gears to start; a
// tower table of "gun" (costs 100, 150, 200, sell rate 0.6, three levels) and what a test adds.
class TowerTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (auto* device =
                dynamic_cast<eng::NullAudioDevice*>(eng::Director::getInstance()->getAudioDevice()))
            device->setSoundDuration(1000);
        // The descriptions are written before the table, because writeTable loads it at once and
        // its statistics come from these files.
        for (int level = 1; level <= 3; ++level) writeGun("gun", level);
        writeTable(R"(<towers digcost="40">
            <tower name="gun"><cost value="100,150,200"/><costlab value="10,20"/><sell value="0.6"/></tower>
        </towers>)");
        load(R"(<level><normal startscore="300" healths="10"/>
            <routes><route name="0"><main><p x="10" y="400"/><p x="1010" y="400"/></main></route></routes>
            <towerplaces><place x="200" y="300" active="yes"/><place x="400" y="300" active="yes"/>
                         <place x="600" y="300"/></towerplaces><waves/></level>)");
        // Opens all three levels in the laboratory, so upgrades are held back by it just in tests
        // that lower this.
        UserData::shared().tower_upgradeLevel("gun", 3);
    }
    void TearDown() override {
        // The order matters: the file goes first, then its cached text, and the reload then leaves
        // the shared singleton without this test's kinds and prices.
        std::filesystem::remove(levelsDir + "/ini/towers.xml");
        eng::FileUtils::getInstance()->purgeCachedEntries();
        sxTowersInfo::shared().load();
        BattleTest::TearDown();
    }
    // ini/units/KIND<level>.xml: a direct-hit tower of that kind, `maxlevel` levels.
    void writeGun(const std::string& kind, int level, int maxlevel = 3, const std::string& machine = "") {
        // Radius and damage grow with the level, so the numbers can be worked out in a test: level
        // 2 has radius 120 and damage 20. Without a machine text of its own the tower charges one
        // shot in half a second.
        writeUnit(
            kind + std::to_string(level),
            "<t name=\"" + kind + "\" unittype=\"tower\" maxlevel=\"" + std::to_string(maxlevel) +
                "\" radius=\"" + std::to_string(100 + 10 * level) + "\"><effects><positive damage=\"" +
                std::to_string(10 * level) + "\"/></effects><machine_unit><params>" +
                (machine.empty() ? "<state_readyfire charge_volume=\"1\"/><state_charging duration=\"0.5\"/>"
                                 : machine) +
                "</params></machine_unit></t>");
    }
    void writeTable(const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the reload reads it.
        std::ofstream(levelsDir + "/ini/towers.xml") << text;
        eng::FileUtils::getInstance()->purgeCachedEntries();
        sxTowersInfo::shared().load();
    }
    // Looks a place up by its own index, not its position in the list: with place 0 built on, 1
    // still gives the second place. The result is null while a tower stands there, so ask again
    // after building or selling.
    TowerPlace* spot(int index) { return field->getTowerPlace(index); }
    // The sound files played since the test began, in order.
    static std::vector<std::string> sounds() {
        std::vector<std::string> files;
        auto* device = dynamic_cast<eng::NullAudioDevice*>(eng::Director::getInstance()->getAudioDevice());
        // Ids without a file are skipped, and with another kind of device the list stays empty.
        for (int id = 1; device && id < 2000; ++id)
            if (std::string file = device->getFile(id); !file.empty()) files.push_back(file);
        return files;
    }
    // Compares just the part after the last slash, as a substring, so folder and extension do not
    // matter. A sound from earlier in the same test also counts.
    static bool played(const std::string& sound) {
        for (const std::string& file : sounds())
            if (file.find(sound.substr(sound.rfind('/') + 1)) != std::string::npos) return true;
        return false;
    }
};

}  // namespace gametest

/*
 * Gives tests a battle without a screen: a recording board on a headless field, fed with level
 * files that the test writes itself. SetUp places a folder of the test's own in the search path,
 * load() writes a level there and hands it to the board, and "note" events in that level write to
 * one journal. The journal and the configuration are shared by the whole process, so they are
 * emptied before and after each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Config.h"
#include "engine/platform/FileUtils.h"
#include "game/HeadlessField.h"
#include "game/gameboard.h"
#include "support/EngineTest.h"
#include "sx/Events.h"
#include "sx/ObjectFactory.h"

namespace gametest {

// What the events below did, in order.
inline std::vector<std::string>& eventJournal() {
    // A static inside an inline function is one object for the whole program, so every test file
    // sees the same journal.
    static std::vector<std::string> journal;
    return journal;
}

// An event that notes its "mark" and the node it acts on.
class NoteEvent : public sx::EventBase {
public:
    static sx::IntrusivePtr<NoteEvent> create() { return sx::make_intrusive<NoteEvent>(); }
    void execute(sx::NodeExt* owner) override {
        eng::Node* node = owner ? owner->as_node_pointer() : nullptr;
        // For example "shoot@noted"; without a node the part after the sign is "none".
        eventJournal().push_back(_mark + "@" + (node ? node->getName() : std::string("none")));
    }
    void setParam(const std::string& name, const std::string& value) override {
        if (name == "mark") _mark = value;
    }
    std::string getParam(const std::string& name) const override { return name == "mark" ? _mark : ""; }

private:
    std::string _mark;
};

// A board that notes what it hands on.
class RecordingBoard : public GameBoard {
public:
    static sx::IntrusivePtr<RecordingBoard> create() { return eng::createWithInit<RecordingBoard>(); }
    int heroesCreated = 0;
    bool opponent = false;
    int startScore() const { return _startScore; }
    int startHealth() const { return _startHealth; }
    bool isOpponentBoard() const override { return opponent; }

protected:
    // Only counts the call, so the board under test gets no heroes.
    void createHeroes() override { ++heroesCreated; }
};

// Level files written by the test into a search path of their own, ahead of the shipped ones.
class BoardTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The factory outlives a test, so the static lets the event be booked once per process and
        // not at each SetUp.
        static const bool booked = [] {
            sx::Factory::shared().book<NoteEvent>("note");
            return true;
        }();
        (void)booked;
        eventJournal().clear();
        Config::shared().loadFromText("<config/>");
        levelsDir = writableDir + "/levels";
        std::filesystem::create_directories(levelsDir + "/ini/maps");
        eng::FileUtils::getInstance()->addSearchPath(levelsDir, true);
        field = HeadlessField::create();
        field->setName("field");
        board = RecordingBoard::create();
        board->setField(field.ptr());
    }
    void TearDown() override {
        Config::shared().loadFromText("<config/>");
        eventJournal().clear();
        EngineTest::TearDown();
    }
    void writeLevel(const std::string& name, const std::string& text) {
        std::ofstream(levelsDir + "/ini/maps/" + name) << text;
        // Lookups are remembered, so a name asked for before would still get its old answer.
        eng::FileUtils::getInstance()->purgeCachedEntries();
    }
    // Writes map7.xml and loads it.
    void load(const std::string& text, GameMode mode = GameMode::normal, int index = 7) {
        // The name must be the one the board looks for: multiplayer with index 6 gives
        // online_6.xml.
        writeLevel((mode == GameMode::multiplayer ? "online_" : "map") + std::to_string(index) + ".xml",
                   text);
        board->loadLevel(index, mode);
    }

    std::string levelsDir;
    sx::IntrusivePtr<HeadlessField> field;
    sx::IntrusivePtr<RecordingBoard> board;
};

}  // namespace gametest

/*
 * Checks how the player store treats its files on disk: the main file, the backup, the temporary
 * file and the copies kept aside. Tests change values in memory, save, then damage, remove or
 * block a file and reload, comparing what the store returns with what the files hold. Two tables
 * drive the variations, one of ways to damage the text and one of obstacles that make a save fail.
 * Store and counter keep their state between table rows, so the loops reset what they need at the
 * start of each row.
 */
#include "support/UserData.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <sys/resource.h>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "Vorlane/support/ProgressTest.h"
#include "support/ScoreByTime.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// The store on disk: what is written, what is kept as the backup, what happens to files that
// cannot be read, and to saves that fail.
class UserDataFileTest : public test::ProgressTest {
protected:
    static std::string read(const std::string& path) {
        return eng::FileUtils::getInstance()->getStringFromFile(path);
    }
    // The value of a key as the file on disk has it ("" when absent or unreadable).
    static std::string onDisk(const std::string& path, const char* key) {
        pugi::xml_document doc;
        if (!doc.load_file(path.c_str())) return "";
        return doc.child("root").child(key).attribute("value").as_string();
    }
    std::string mainFile() const { return data().filePath(); }
    std::string backupFile() const { return data().backupPath(); }
    std::string asideFile(const std::string& path) const { return path + UserData::kUnreadableSuffix; }
    // Removes the copies kept aside as well. Left in place, they would tell the next reload that
    // this is no fresh installation, and would push the next copy to a numbered name.
    void emptyWritableDirectory() const {
        for (const auto& entry : fs::directory_iterator(writablePath())) fs::remove_all(entry.path());
    }

    // A played installation: starting gifts granted, some progress, saved twice so that the
    // backup holds the first state (level 2 passed) and the file the second (level 3).
    void playAndSaveTwice() {
        // The gifts are granted before the first save, so the backup records them too. A store
        // recovered from it then knows that they were already given.
        LevelParams::shared().grantStartingGold();
        data().bonusitem_grantDefaults();
        data().level_setCountPassed(2);
        ASSERT_TRUE(data().save());
        data().level_setCountPassed(3);
        ASSERT_TRUE(data().save());
    }
};

// The backup trails by exactly one save: after writing 1, 2 and 3 the main file holds 3 and the
// backup 2. Neither temporary file may outlive a save.
TEST_F(UserDataFileTest, EachSaveKeepsTheFileItReplacesAsTheBackup) {
    data().write<int>("x", 1);
    ASSERT_TRUE(data().save());
    data().write<int>("x", 2);
    ASSERT_TRUE(data().save());
    data().write<int>("x", 3);
    ASSERT_TRUE(data().save());
    EXPECT_EQ(onDisk(mainFile(), "x"), "3");
    EXPECT_EQ(onDisk(backupFile(), "x"), "2");
    EXPECT_FALSE(fs::exists(mainFile() + ".tmp"));
    EXPECT_FALSE(fs::exists(backupFile() + ".tmp"));
}

struct Damage {
    const char* what;
    std::function<std::string(const std::string&)> damage;
};

// Each entry turns the intact text into a broken one. Dropping three bytes is enough to cut into
// the closing root tag. The garbage needs the s suffix, since a plain literal would end at its
// leading zero byte. The last entry is well-formed XML, so a successful parse alone must not count
// as readable: the root element matters too.
const Damage kDamages[] = {
    {"emptied", [](const std::string&) { return std::string(); }},
    {"cut in half", [](const std::string& text) { return text.substr(0, text.size() / 2); }},
    {"last bytes missing", [](const std::string& text) { return text.substr(0, text.size() - 3); }},
    {"garbage", [](const std::string&) { return "\x00\xff\x13 not xml \x7f"s; }},
    {"another document",
     [](const std::string&) { return std::string("<settings><a value=\"1\"/></settings>"); }},
};

TEST_F(UserDataFileTest, AnUnreadableFileIsKeptAsideAndTheBackupGrantsNothingTwice) {
    for (const auto& d : kDamages) {
        SCOPED_TRACE(d.what);
        emptyWritableDirectory();
        data().clear();
        counter().reload();
        playAndSaveTwice();
        const int gold = counter().getMoney(ScoreCounter::Gold);
        ASSERT_GT(gold, 0);
        const std::string broken = d.damage(read(mainFile()));
        writeFile(UserData::kFileName, broken);

        logLines.clear();
        data().reload();
        EXPECT_TRUE(data().wasRecovered());
        EXPECT_TRUE(logged("[" + mainFile() + "] is unreadable"));
        EXPECT_EQ(read(asideFile(mainFile())), broken);
        // Level 2 proves that the backup was read, as the damaged main file had level 3.
        EXPECT_EQ(data().level_getCountPassed(), 2);

        // The counter takes up the recovered store before the grants run again; gold and item 1
        // must then stay as they were, not double.
        counter().reload();
        LevelParams::shared().grantStartingGold();
        data().bonusitem_grantDefaults();
        EXPECT_EQ(counter().getMoney(ScoreCounter::Gold), gold);
        EXPECT_EQ(data().bonusitem_count(1), 3);

        // The good backup stays the backup; the next start reads the new file cleanly.
        ASSERT_TRUE(data().save());
        // This save must not move the damaged file over the backup, or the last good state would
        // be lost. Level 2 is still there.
        EXPECT_EQ(onDisk(backupFile(), "level_passed"), "2");
        data().reload();
        EXPECT_FALSE(data().wasRecovered());
        EXPECT_EQ(read(asideFile(mainFile())), broken);
    }
}

TEST_F(UserDataFileTest, WithNoReadableFileTheStoreStartsEmptyAndGrantsNoStartingGiftAgain) {
    playAndSaveTwice();
    writeFile(UserData::kFileName, "<root><a value=");
    writeFile(UserData::kBackupName, "garbage");
    data().reload();
    EXPECT_TRUE(data().wasRecovered());
    EXPECT_TRUE(logged("[" + mainFile() + "] is unreadable"));
    EXPECT_TRUE(logged("[" + backupFile() + "] is unreadable"));
    EXPECT_EQ(read(asideFile(mainFile())), "<root><a value=");
    EXPECT_EQ(read(asideFile(backupFile())), "garbage");
    EXPECT_EQ(data().level_getCountPassed(), 0);

    // Killed before any save: the kept files still tell that this is no fresh installation.
    data().reload();
    EXPECT_TRUE(data().wasRecovered());

    counter().reload();
    LevelParams::shared().grantStartingGold();
    data().bonusitem_grantDefaults();
    auto& refill = ScoreByTime::shared();
    // Starting the refill is tried as well, because fuel must stay at 0 just like the gold and the
    // bonus items.
    refill.start();
    refill.stop();
    EXPECT_EQ(counter().getMoney(ScoreCounter::Gold), 0);
    EXPECT_EQ(counter().getMoney(ScoreCounter::Fuel), 0);
    EXPECT_EQ(data().bonusitem_count(1), 0);

    // A second damage later keeps both earlier copies.
    ASSERT_TRUE(data().save());
    writeFile(UserData::kFileName, "again");
    data().reload();
    EXPECT_EQ(read(asideFile(mainFile())), "<root><a value=");
    // The plain name is already taken by the first copy, so the second gets a number instead of
    // overwriting it.
    EXPECT_EQ(read(asideFile(mainFile()) + ".1"), "again");
}

TEST_F(UserDataFileTest, AMissingFileIsReadFromTheBackup) {
    playAndSaveTwice();
    fs::remove(mainFile());
    data().reload();
    EXPECT_TRUE(data().wasRecovered());
    EXPECT_TRUE(logged("[" + mainFile() + "] is missing"));
    EXPECT_EQ(data().level_getCountPassed(), 2);
}

TEST_F(UserDataFileTest, AFreshInstallationIsNoRecovery) {
    emptyWritableDirectory();
    data().reload();
    EXPECT_FALSE(data().wasRecovered());
    // The defaults passed here come back only if the keys are absent or hold the same values, so a
    // reload of nothing must not mark any gift as given.
    EXPECT_EQ(data().get<int>(UserData::kStartingGoldGranted, 0), 0);
    EXPECT_TRUE(data().get<bool>(UserData::kDefaultBonusItemsPending, true));
}

struct Obstacle {
    const char* what;
    std::function<void(const std::string& file)> put;
    std::function<void(const std::string& file)> remove;
};

// Filled when the size limit is put in place and read when it is lifted. They live outside the
// table because its functions capture nothing.
rlimit g_limit;
void (*g_sizeSignal)(int);

const Obstacle kObstacles[] = {
    {"the temporary file cannot be made",
     [](const std::string& file) { fs::create_directory(file + ".tmp"); },
     [](const std::string& file) { fs::remove(file + ".tmp"); }},
    // As a full disk does: writing stops part way (a file size limit, which holds even for root).
    {"the disk takes no more",
     [](const std::string&) {
         getrlimit(RLIMIT_FSIZE, &g_limit);
         // By default this signal ends the process when a write passes the limit. Ignored, it lets
         // the write fail with an error that the save can report.
         g_sizeSignal = std::signal(SIGXFSZ, SIG_IGN);
         // Only the soft limit drops to 64 bytes. The hard limit stays, since an unprivileged
         // process could not raise it again afterwards.
         const rlimit small{64, g_limit.rlim_max};
         setrlimit(RLIMIT_FSIZE, &small);
     },
     [](const std::string&) {
         setrlimit(RLIMIT_FSIZE, &g_limit);
         std::signal(SIGXFSZ, g_sizeSignal);
     }},
};

TEST_F(UserDataFileTest, AFailedSaveIsReportedAndTheNextOneWritesEverything) {
    for (const auto& o : kObstacles) {
        SCOPED_TRACE(o.what);
        data().clear();
        data().write<int>("x", 1);
        ASSERT_TRUE(data().save());
        data().write<int>("x", 2);
        // Fifty more keys make the new state far larger than 64 bytes, so the size limit is sure
        // to be hit.
        for (int i = 0; i < 50; ++i) data().write<int>("key" + std::to_string(i), i);

        o.put(mainFile());
        logLines.clear();
        const bool saved = data().save();
        // The size limit holds for the whole process, so it is lifted before the checks, which may
        // write output of their own.
        o.remove(mainFile());
        EXPECT_FALSE(saved);
        EXPECT_TRUE(logged("progress not saved to [" + mainFile() + "]"));
        EXPECT_EQ(onDisk(mainFile(), "x"), "1");
        EXPECT_EQ(data().get<int>("x", 0), 2);

        // Nothing is written to the store in between, so the failed save must have left its
        // changes pending for this one.
        ASSERT_TRUE(data().save());
        EXPECT_EQ(onDisk(mainFile(), "x"), "2");
        EXPECT_EQ(onDisk(mainFile(), "key49"), "49");
    }
}

}  // namespace

// A file edited or damaged into another shape keeps what the store can read: its keys with their
// values. The rest goes, so that a 10,000-deep nesting is not written back indented 10,000 times.
TEST_F(UserDataFileTest, OnlyKeysWithAValueAreKeptAndNothingSavedGrowsWithDepth) {
    std::string deep;
    // All opening tags come before the closing ones, so the elements nest. With one tab per level,
    // the opening tags alone would need about 50 million tabs.
    for (int i = 0; i < 10000; ++i) deep += "<x value=\"1\">";
    for (int i = 0; i < 10000; ++i) deep += "</x>";
    writeFile(UserData::kFileName,
              "<root><level_passed value=\"3\">" + deep +
                  "</level_passed><a value=\"1\" other=\"2\">text<b/></a><a value=\"later\"/>"
                  "<novalue/><hero_current value=\"1,2\"/></root>");
    data().reload();
    EXPECT_FALSE(data().wasRecovered());
    // The count comes to 6 with the outer x and all inside it as one, then the attribute other,
    // the text, b, the second a and novalue.
    EXPECT_TRUE(logged("holds 6 node(s) that are no key with a value, the first [level_passed/x]; dropped"));
    EXPECT_EQ(data().level_getCountPassed(), 3);
    EXPECT_EQ(data().get_string("a"), "1");
    EXPECT_EQ(data().get_string("hero_current"), "1,2");

    ASSERT_TRUE(data().save());
    EXPECT_LT(read(mainFile()).size(), 200u) << read(mainFile());
    EXPECT_EQ(onDisk(mainFile(), "level_passed"), "3");
    EXPECT_EQ(onDisk(mainFile(), "a"), "1");
    // Without this the message of the first reload would still be found.
    logLines.clear();
    data().reload();
    EXPECT_FALSE(logged("dropped")) << "what is saved has the store's shape";
}

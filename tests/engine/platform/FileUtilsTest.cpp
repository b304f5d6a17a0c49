/*
 * Exercises file lookup, path refusal, safe writing and property-list reading against real files
 * on disk. Lookups go through an ordered list of search roots, optionally by way of resolution
 * folders, while writes are confined to the writable directory. The tests place their input with
 * plain streams, ask the shared FileUtils instance, then compare the result and the captured log
 * lines. The property-list tests feed text or a fixture file and compare whole value maps.
 */
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/EngineTest.h"
#include "support/TestImages.h"

using namespace eng;
namespace fs = std::filesystem;

// Two search roots made fresh beside the writable directory, so that every case shows its files.
class FileUtilsTest : public test::EngineTest {
protected:
    // The base set-up has to run first, since writableDir and the FileUtils state used here come
    // from it. The roots sit beside the writable directory rather than in it, so a file in a root
    // is readable but not a permitted write target.
    void SetUp() override {
        EngineTest::SetUp();
        writable = files()->getWritablePath();
        roots = writableDir + "-roots/";
        first = roots + "first/";
        second = roots + "second/";
        files()->setSearchPaths({first, second});
    }
    // The roots lie outside the writable directory, so they are removed here, while the base
    // fixture is still up.
    void TearDown() override {
        fs::remove_all(roots);
        EngineTest::TearDown();
    }

    FileUtils* files() const { return FileUtils::getInstance(); }
    // Files in the roots are made directly: the engine writes only to the writable directory.
    static void put(const std::string& path, const std::string& text = "x") {
        // An ofstream does not create missing folders, so the parents are made first. Binary mode
        // keeps line ends and null bytes exactly as given.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    std::string writable, roots, first, second;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    put(first + "both.txt", "first");
    put(second + "both.txt", "second");
    put(second + "only.txt", "second");
    EXPECT_EQ(files()->fullPathForFilename("both.txt"), first + "both.txt");
    EXPECT_EQ(files()->getStringFromFile("only.txt"), "second");
    EXPECT_EQ(files()->fullPathForFilename("none.txt"), "");

    // The second root is already in the list, and "both.txt" has already been resolved to the
    // first one. Moving the root to the front must change the answer, so a remembered earlier
    // result may not be returned.
    files()->addSearchPath(second, true);
    EXPECT_EQ(files()->getStringFromFile("both.txt"), "second");
}

TEST_F(FileUtilsTest, ResolutionFoldersAreTriedFirstInsideEachPath) {
    // One folder is given without a trailing slash and one with it, and both must work. For a.png
    // the order inside the first root is hd, then md, then the root itself; b.png has no hd copy
    // and falls through to md.
    files()->setSearchResolutionsOrder({"hd", "md/"});
    put(first + "hd/a.png");
    put(first + "md/a.png");
    put(first + "a.png");
    put(first + "md/b.png");
    put(first + "c.png");
    put(second + "hd/c.png");
    EXPECT_EQ(files()->fullPathForFilename("a.png"), first + "hd/a.png");
    EXPECT_EQ(files()->fullPathForFilename("b.png"), first + "md/b.png");
    // The first path's own file beats the second path's resolution folder.
    EXPECT_EQ(files()->fullPathForFilename("c.png"), first + "c.png");
}

TEST_F(FileUtilsTest, NamesThatLeaveTheRootsAreRefusedWithALogLine) {
    // "../ini/x.xml" taken inside "hd/" would land back in the root: still refused.
    files()->setSearchResolutionsOrder({"hd"});
    put(first + "ini/x.xml");
    put(first + "images/a.png");
    // A name is judged by its steps, not by where it ends up: "images/../../x" goes one down and
    // two up, and "../first/ini/x.xml" leaves the root even though it comes back in. Absolute
    // paths outside the roots are refused as well.
    const char* refused[] = {"../../etc/passwd",   "images/../../x", "../ini/x.xml",
                             "../first/ini/x.xml", "/etc/passwd",    "/etc/../etc/passwd"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        // Clearing the log for each name makes every refusal prove its own line, not one left by
        // the name before.
        logLines.clear();
        EXPECT_TRUE(files()->isRefused(name));
        EXPECT_EQ(files()->fullPathForFilename(name), "");
        EXPECT_FALSE(files()->isFileExist(name));
        EXPECT_TRUE(logged(std::string("refused [") + name + "]"));
    }
    logLines.clear();
    // These names contain dots but do not climb above the root: "images/.." only returns to it.
    // They resolve to the normalised path and log nothing.
    const char* allowed[] = {"images/../ini/x.xml", "./ini/x.xml"};
    for (const char* name : allowed) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(files()->isRefused(name));
        EXPECT_EQ(files()->fullPathForFilename(name), first + "ini/x.xml");
    }
    EXPECT_TRUE(logLines.empty());
}

TEST_F(FileUtilsTest, FullPathsAreAcceptedInsideTheRootsOnly) {
    put(first + "images/a.png");
    put(writable + "save.xml");
    EXPECT_EQ(files()->fullPathForFilename(first + "images/a.png"), first + "images/a.png");
    // The answer is the normalised path, so different spellings of one file give the same string.
    EXPECT_EQ(files()->fullPathForFilename(first + "images/../images/a.png"), first + "images/a.png");
    EXPECT_EQ(files()->fullPathForFilename(writable + "save.xml"), writable + "save.xml");
    // Refusal depends on the place alone, so a path inside the writable directory is accepted
    // before its file exists. Code that is about to create a file can rely on this.
    EXPECT_FALSE(files()->isRefused(writable + "not-there-yet.xml"));
    // Both steps up are applied before the check: the path comes down to "elsewhere" directly
    // under the common parent, which is in neither root. The log shows the path as it was passed
    // in, not the reduced one.
    EXPECT_EQ(files()->fullPathForFilename(first + "../second/../elsewhere"), "");
    EXPECT_TRUE(logged("refused [" + first + "../second/../elsewhere]"));
}

TEST_F(FileUtilsTest, ExistsAndReadsTextAndBytes) {
    // The explicit length of 6 keeps the null byte in the string. The bytes would expose reading
    // that stops at a null, translates "\r\n", or treats 0xff as an end mark.
    const std::string bytes("a\0b\r\n\xff", 6);
    put(first + "data/blob.bin", bytes);
    EXPECT_TRUE(files()->isFileExist("data/blob.bin"));
    // Files and directories are told apart, so each query says no to the other kind. A name that
    // climbs out of the roots also counts as no directory.
    EXPECT_FALSE(files()->isFileExist("data"));
    EXPECT_TRUE(files()->isDirectoryExist("data"));
    EXPECT_FALSE(files()->isDirectoryExist("data/blob.bin"));
    EXPECT_FALSE(files()->isDirectoryExist("../.."));
    EXPECT_EQ(files()->getStringFromFile("data/blob.bin"), bytes);
    EXPECT_EQ(files()->getDataFromFile("data/blob.bin"),
              std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // A missing file reads as empty text or data, which is the same result an empty file would
    // give. Callers that must tell them apart have to ask isFileExist.
    EXPECT_EQ(files()->getStringFromFile("data/none.bin"), "");
    EXPECT_TRUE(files()->getDataFromFile("data/none.bin").empty());
}

TEST_F(FileUtilsTest, WritableDirectoryExistsAndEndsWithASlash) {
    // Callers append names straight to this path, as the tests here do, so without the slash they
    // would write beside the directory.
    EXPECT_EQ(writable.back(), '/');
    EXPECT_TRUE(fs::is_directory(writable));
    // Both sides are normalised because the two paths may be spelled differently and still mean
    // one directory.
    EXPECT_EQ(fs::path(writable).lexically_normal(), fs::path(writableDir + "/").lexically_normal());
}

TEST_F(FileUtilsTest, WritesReplaceWholeFilesThroughATemporaryOne) {
    const std::string path = writable + "save/progress.xml";
    // The test does not make the "save" folder itself; the write must succeed all the same. The
    // second write replaces the text instead of appending, and no ".tmp" file may remain.
    ASSERT_TRUE(files()->writeStringToFile("one", path));
    ASSERT_TRUE(files()->writeStringToFile("two", path));
    EXPECT_EQ(files()->getStringFromFile(path), "two");
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // When the temporary file cannot be made, the old file stays whole.
    fs::create_directories(path + ".tmp");
    // A directory now occupies the temporary file's name, so that file cannot be opened for
    // writing. The write has to fail at this step, before the old file is touched.
    logLines.clear();
    EXPECT_FALSE(files()->writeStringToFile("three", path));
    EXPECT_EQ(files()->getStringFromFile(path), "two");
    EXPECT_TRUE(logged("[" + path + ".tmp]"));
}

TEST_F(FileUtilsTest, WritesOutsideTheWritableDirectoryAreRefused) {
    put(first + "ini/x.xml", "original");
    // The targets are a file in a readable root, a relative name, a path that starts in the
    // writable directory but climbs out, and a path elsewhere. A relative name is not completed to
    // the writable directory: callers must pass the full path.
    const std::string targets[] = {first + "ini/x.xml", "relative.xml", writable + "../escape.xml",
                                   fs::temp_directory_path().string() + "/vorlane-stray.xml"};
    for (const auto& target : targets) {
        SCOPED_TRACE(target);
        logLines.clear();
        EXPECT_FALSE(files()->writeStringToFile("changed", target));
        EXPECT_TRUE(logged("refused to write [" + target + "]"));
    }
    EXPECT_EQ(files()->getStringFromFile("ini/x.xml"), "original");
    // The disk is asked directly here, because FileUtils answers no for a path outside its roots
    // whether or not the file is there.
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "vorlane-stray.xml"));
}

TEST_F(FileUtilsTest, RemovedFilesAreNoLongerFound) {
    const std::string path = writable + "old.xml";
    ASSERT_TRUE(files()->writeStringToFile("x", path));
    // The file is looked up before it is removed, so that a remembered hit would show up as a
    // wrong answer afterwards. Removal is limited to the writable directory, as writing is, and
    // leaves the file in the root in place.
    EXPECT_TRUE(files()->isFileExist(path));
    EXPECT_TRUE(files()->removeFile(path));
    EXPECT_FALSE(files()->isFileExist(path));
    put(first + "keep.txt");
    EXPECT_FALSE(files()->removeFile(first + "keep.txt"));
    EXPECT_TRUE(files()->isFileExist("keep.txt"));
}

// The property-list fixture lives in tests/data, the first search path of the engine fixture.
class PropertyListTest : public test::EngineTest {};

TEST_F(PropertyListTest, ReadsEveryKindOfValueNested) {
    ValueMap map = FileUtils::getInstance()->getValueMapFromFile("platform/nested.plist");
    ValueMap wave;
    wave["creep"] = "orc";
    // Value comparison tells integers from doubles, so -2.0 must arrive as a double and the 3 in
    // "waves" as an integer for the maps to match.
    wave["spawn"] = ValueVector{0.5, -2.0};
    ValueMap expected;
    expected["name"] = "Vorlane & friends";
    expected["empty"] = "";
    expected["gold"] = 250;
    expected["speed"] = 1.25;
    expected["sound"] = true;
    expected["music"] = false;
    expected["waves"] = ValueVector{3, wave, ValueVector{}};
    EXPECT_TRUE(map == expected);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(PropertyListTest, BrokenListsGiveAnEmptyMapAndNameTheFile) {
    // The cases are XML cut off before its end, well-formed XML whose list holds an array instead
    // of a dict, and empty text. The name passed with the text serves only to label the log line.
    struct Case {
        const char* xml;
        const char* logged;
    } cases[] = {
        {"<plist><dict><key>a</key>", "[broken.plist] does not parse"},
        {"<plist><array/></plist>", "[broken.plist] has no dict"},
        {"", "[broken.plist] does not parse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        logLines.clear();
        EXPECT_TRUE(FileUtils::getInstance()->getValueMapFromString(c.xml, "broken.plist").empty());
        EXPECT_TRUE(logged(c.logged));
    }
    logLines.clear();
    EXPECT_TRUE(FileUtils::getInstance()->getValueMapFromFile("platform/none.plist").empty());
    EXPECT_TRUE(logged("[platform/none.plist] not found"));
}

TEST_F(PropertyListTest, StrayEntriesAreLoggedAndSkipped) {
    // "lonely" is followed by another key, so it is dropped and "kept" takes the value 1. The date
    // is unsupported but still uses up its key, leaving "when" with a null value. The outer dict
    // needs no plist element around it.
    const char* xml = R"(<dict>
        <key>lonely</key>
        <key>kept</key><integer>1</integer>
        <string>no key</string>
        <key>when</key><date>2026-01-01T00:00:00Z</date>
        <key>last</key>
    </dict>)";
    ValueMap map = FileUtils::getInstance()->getValueMapFromString(xml, "stray.plist");
    // The size is checked before the lookups below, because operator[] adds a missing key. The two
    // entries are "kept" and "when".
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map["kept"].asInt(), 1);
    EXPECT_TRUE(map["when"].isNull());
    EXPECT_TRUE(logged("[stray.plist]: key [lonely] has no value"));
    EXPECT_TRUE(logged("[stray.plist]: <string> without a key"));
    EXPECT_TRUE(logged("[stray.plist]: unsupported <date>"));
    EXPECT_TRUE(logged("[stray.plist]: key [last] has no value"));
}

TEST_F(PropertyListTest, DeepNestingIsCutOffInsteadOfExhaustingTheStack) {
    // The text is well formed with 10000 arrays inside each other, so only the depth can be at
    // fault. The outer key must survive the cut, which shows that the reader gives back what it
    // has instead of dropping the whole map.
    std::string xml = "<dict><key>k</key>";
    for (int i = 0; i < 10000; ++i) xml += "<array>";
    for (int i = 0; i < 10000; ++i) xml += "</array>";
    xml += "</dict>";
    ValueMap map = FileUtils::getInstance()->getValueMapFromString(xml, "deep.plist");
    EXPECT_EQ(map.count("k"), 1u);
    EXPECT_TRUE(logged("[deep.plist] nests too deeply"));
}

/*
 * Checks two logging helpers: log_once, which writes a given formatted text a single time, and
 * fileLog, which appends to a file in the working directory.
 */
#include "sx/common/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "support/EngineTest.h"

namespace {

class LogTest : public test::EngineTest {};

TEST_F(LogTest, LogOnceWritesEachTextOnce) {
    sx::log_once("log once %d [%s]", 1, "a");
    sx::log_once("log once %d [%s]", 1, "a");
    // The formatted result is what counts as the same text, so a new argument under the same
    // format is written.
    sx::log_once("log once %d [%s]", 2, "a");
    const std::vector<std::string> expected = {"log once 1 [a]", "log once 2 [a]"};
    EXPECT_EQ(logLines, expected);

    const std::string longText(20000, 'z');
    sx::log_once("%s", longText.c_str());
    ASSERT_EQ(logLines.size(), 3u);
    EXPECT_LE(logLines.back().size(), eng::kMaxLogLine);
    EXPECT_EQ(logLines.back().substr(0, 100), longText.substr(0, 100));
}

TEST_F(LogTest, FileLogAppendsToLogTxtInTheWorkingDirectory) {
    // The file name is relative, so the working directory is changed for the calls and restored
    // before the check, which keeps later tests unaffected.
    const auto previous = std::filesystem::current_path();
    std::filesystem::create_directories(writableDir);
    std::filesystem::current_path(writableDir);
    sx::fileLog("one\n");
    sx::fileLog("two\n");
    std::ifstream in("log.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::current_path(previous);
    EXPECT_EQ(text, "one\ntwo\n");
}

}  // namespace

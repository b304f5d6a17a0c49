#include "support/EngineTest.h"
#include "support/UserData.h"

#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class UserDataTest : public test::EngineTest {};

TEST_F(UserDataTest, TypedValuesSurviveASaveAndReload) {
    auto& data = UserData::shared();
    data.clear();
    EXPECT_EQ(data.get<int>("x", 5), 5);
    data.write<int>("x", 0);
    data.write<bool>("flag", true);
    data.write<std::string>("name", "abc");
    ASSERT_TRUE(data.save());
    data.reload();
    EXPECT_EQ(data.get<int>("x", 5), 0);
    EXPECT_TRUE(data.get<bool>("flag", false));
    EXPECT_EQ(data.get_string("name"), "abc");
}

}  // namespace

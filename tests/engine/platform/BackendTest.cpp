/*
 * Checks which addresses the backend will open and what its headless form does in place of real
 * windows. A table drives the static address test directly. The other tests reach the backend
 * through the director and read the captured log, because a refusal or a message box shows up
 * there.
 */
#include "engine/platform/Backend.h"

#include <gtest/gtest.h>

#include "engine/backend/HeadlessBackend.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

class BackendTest : public test::EngineTest {};

TEST_F(BackendTest, OnlyPlainWebAddressesCount) {
    struct Case {
        std::string url;
        bool web;
    };
    // Schemes match in any letter case, a host must follow the slashes, and spaces and control
    // characters are refused anywhere. The null case passes its length, 20 characters of address
    // plus the null and "x", since a plain literal would stop at the null and look valid.
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/path?q=1&r=two#top", true},
        {"HTTPS://Example.com", true},
        {"https://", false},
        {"http://", false},
        {"https:///etc/passwd", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.com", false},
        {"", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\t", false},
        {"https://example.com/\n--flag", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Backend::isWebUrl(c.url), c.web) << "[" << c.url << "]";
}

TEST_F(BackendTest, OpenUrlRefusesWhatIsNotAWebAddressAndSaysSo) {
    Backend* backend = director()->getBackend();
    EXPECT_FALSE(backend->openUrl("file:///etc/passwd"));
    EXPECT_TRUE(logged("[file:///etc/passwd]"));
    EXPECT_TRUE(backend->openUrl("https://example.com"));
}

TEST_F(BackendTest, HeadlessMessageBoxesAreLogged) {
    director()->getBackend()->showMessageBox("Title", "Text");
    EXPECT_TRUE(logged("[Title]: Text"));
    EXPECT_EQ(director()->getBackend()->getLanguageCode(), "en");
}

}  // namespace

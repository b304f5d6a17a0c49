// The server's settings: defaults, a settings file, flags over it, and refusals that name the
// offender.

#include <gtest/gtest.h>

#include <fstream>

#include "server/Settings.h"
#include "support/Player.h"
#include "support/ServerProcess.h"

namespace {

using server::parseSettings;

TEST(Settings, FlagsOverrideTheFileWhereverItStands) {
    const std::string file = servertest::temporaryFolder() + "/server.conf";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the parser opens it.
    std::ofstream(file)
        << "# the test's settings\nport = 9000\nstore = redis  # shared\nredis = cache.local:7000\n"
           "threads=64\n\n";
    // The port flag stands before the config file that also sets a port, and still wins. Both
    // spellings of a flag are used, with a space and with an equals sign.
    const auto parse = parseSettings({"--port", "9100", "--config", file, "--disconnect-ms=2500"});
    ASSERT_EQ(parse.error, "");
    EXPECT_EQ(parse.settings.port, 9100);
    // Blanks around the value and the comment after it are not part of it.
    EXPECT_EQ(parse.settings.store, "redis");
    // The one redis setting is split at its colon into host and port.
    EXPECT_EQ(parse.settings.redisHost, "cache.local");
    EXPECT_EQ(parse.settings.redisPort, 7000);
    EXPECT_EQ(parse.settings.threads, 64);
    EXPECT_EQ(parse.settings.rules.disconnectMs, 2500);
    EXPECT_EQ(parse.settings.database, "vorlane-server.db");  // untouched default
}

TEST(Settings, RefusesWhatItCannotUseAndSaysWhat) {
    const std::string file = servertest::temporaryFolder() + "/bad.conf";
    std::ofstream(file) << "port = 80\nthis line has no equals sign\n";
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // 65536 is one more than the highest port, and 80x must not pass as 80 on the strength of its
    // leading digits.
    const Case cases[] = {
        {{"--port", "65536"}, "bad value [65536] for port"},
        {{"--port", "80x"}, "bad value [80x] for port"},
        {{"--store", "postgres"}, "bad value [postgres] for store"},
        {{"--redis", "nohost"}, "bad value [nohost] for redis"},
        {{"--colour", "red"}, "unknown setting [colour]"},
        {{"--threads"}, "--threads needs a value"},
        {{"stray"}, "unexpected argument [stray]"},
        {{"--cert", "c.pem"}, "--cert and --key go together"},
        {{"--config", file}, ":2: expected name = value"},
        {{"--config", "/nonexistent/server.conf"}, "cannot read settings file [/nonexistent/server.conf]"},
    };
    for (const Case& c : cases) {
        const auto parse = parseSettings(c.args);
        // Only a part of the message is compared, so it may say more around it, as with the place
        // in the settings file.
        EXPECT_NE(parse.error.find(c.says), std::string::npos) << c.args[0] << ": " << parse.error;
    }
    EXPECT_TRUE(parseSettings({"--port", "1", "--help"}).help);
    EXPECT_NE(server::settingsHelp().find("--disconnect-ms"), std::string::npos);
}

// With a certificate and its key the server speaks https, and its cookie is marked Secure.
TEST(Settings, ServesHttpsWithACertificate) {
    // The certificate is made with the openssl command, so without it the test is skipped rather
    // than failed.
    if (system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not installed";
    const std::string folder = servertest::temporaryFolder();
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " + folder +
        "/key.pem -out " + folder + "/cert.pem >/dev/null 2>&1";
    ASSERT_EQ(system(make.c_str()), 0);
    servertest::ServerProcess server({"--cert", folder + "/cert.pem", "--key", folder + "/key.pem"});
    const auto answer =
        servertest::httpsPost(server.port(), "/login.php", "client_id=tls-client&nickname=Tia");
    EXPECT_EQ(answer.status, 200);
    // The server is new, so its first player gets id 1.
    EXPECT_EQ(answer.body, "{\"result\":\"ok\",\"id\":1}");
    EXPECT_NE(answer.setCookie.find("; Secure"), std::string::npos) << answer.setCookie;
}

}  // namespace

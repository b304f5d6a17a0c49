#pragma once

// The server's settings: defaults, then a settings file (--config), then the command line.

#include <cstddef>
#include <string>
#include <vector>

#include "server/Rules.h"

namespace server {

struct Settings {
    std::string host = "127.0.0.1";
    int port = 8088;
    std::string store = "sqlite";  // sqlite, memory or redis
    std::string database = "vorlane-server.db";
    std::string redisHost = "127.0.0.1";
    int redisPort = 6379;
    std::string certificate;  // with key: serve https
    std::string key;
    std::string dataDir;      // holds bots/
    std::string clientIdKey;  // key of the hash under which client ids are stored
    std::string log = "-";    // "-": standard error; "off"; or a file
    int threads = 512;
    int backlog = 1024;
    int keepAliveSeconds = 5;
    int keepAliveRequests = 1000;
    int readTimeoutMs = 5000;
    int writeTimeoutMs = 5000;
    std::size_t maxBodyBytes = 64 * 1024;
    Rules rules;
};

struct SettingsParse {
    Settings settings;
    bool help = false;
    std::string error;  // not empty: the settings are unusable
};

SettingsParse parseSettings(const std::vector<std::string>& args, Settings defaults = {});
std::string settingsHelp();

}  // namespace server

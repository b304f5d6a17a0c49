// vorlane-server: the online duel server. --help lists the settings.

#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include "server/HttpFront.h"
#include "server/MemoryStore.h"
#include "server/RedisStore.h"
#include "server/SqliteStore.h"

namespace {

// A signal handler gets only the signal number, so it reaches the front through this global.
server::HttpFront* running = nullptr;

void onSignal(int) {
    if (running) running->stop();
}

// Any name but "memory" and "redis" gives the SQLite store. Its constructor throws when the file
// cannot be opened, which main() turns into exit code 1.
std::unique_ptr<server::Store> openStore(const server::Settings& s) {
    if (s.store == "memory") return std::make_unique<server::MemoryStore>();
    if (s.store == "redis") return std::make_unique<server::RedisStore>(s.redisHost, s.redisPort);
    return std::make_unique<server::SqliteStore>(s.database);
}

}  // namespace

int main(int argc, char** argv) {
    server::Settings defaults;
    defaults.dataDir = VORLANE_SERVER_DATA_DIR;
    const auto parse = server::parseSettings({argv + 1, argv + argc}, defaults);
    if (parse.help) {
        std::fputs(server::settingsHelp().c_str(), stdout);
        return 0;
    }
    // Exit code 2 means bad settings or an unusable log, 1 a failure while starting or running.
    if (!parse.error.empty()) {
        std::fprintf(stderr,
                     "vorlane-server: %s\nusage: vorlane-server [--config FILE] [--NAME VALUE]... (--help "
                     "lists them)\n",
                     parse.error.c_str());
        return 2;
    }
    const server::Settings& settings = parse.settings;
    server::RequestLog log(settings.log);
    if (!log.ok()) {
        std::fprintf(stderr, "vorlane-server: cannot open log [%s]\n", settings.log.c_str());
        return 2;
    }
    try {
        // Locals are destroyed in reverse order, so the store outlives the service built on it,
        // and the service outlives the front.
        auto store = openStore(settings);
        server::Service service(*store, settings.rules, server::BotScripts::load(settings.dataDir),
                                settings.clientIdKey);
        server::HttpFront front(service, settings, log);
        if (!front.bind()) {
            std::fprintf(stderr, "vorlane-server: %s\n", front.error().c_str());
            return 1;
        }
        // Set before the handlers are installed, so the first signal already finds the front.
        running = &front;
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        // Without this, a write to a connection the client has closed would end the process.
        std::signal(SIGPIPE, SIG_IGN);
        // The port on standard output, so a caller that asked for port 0 learns which one it got.
        std::printf("listening %s:%d store %s\n", settings.host.c_str(), front.port(),
                    settings.store.c_str());
        // Output into a pipe is buffered, so without the flush the line would wait while run()
        // serves.
        std::fflush(stdout);
        front.run();
        // A signal from here on finds null, not a front that is being destroyed.
        running = nullptr;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorlane-server: %s\n", error.what());
        return 1;
    }
    return 0;
}

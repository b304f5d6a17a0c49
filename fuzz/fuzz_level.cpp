// The level file through the board's loader, on the headless field: the bytes are the file
// "ini/maps/map0.xml" of a search path of the process's own, loaded in each mode, and the routes
// it gave are asked as creeps ask them. Whatever the file, the load ends without aborting.
#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Config.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "fuzz/FuzzSupport.h"
#include "game/HeadlessField.h"
#include "game/gameboard.h"

namespace {

const std::string& levelFile() {
    static const std::string file = [] {
        const auto root = std::filesystem::temp_directory_path() / ("fuzz_level." + std::to_string(getpid()));
        std::filesystem::create_directories(root / "ini" / "maps");
        Config::shared().loadFromText("<config/>");
        return (root / "ini" / "maps" / "map0.xml").string();
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    sx::macros::clear();
    const std::string& file = levelFile();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto* files = eng::FileUtils::getInstance();
    files->setSearchPaths({std::filesystem::path(file).parent_path().parent_path().parent_path().string()});
    files->purgeCachedEntries();

    for (const GameMode mode : {GameMode::normal, GameMode::hard, GameMode::survival}) {
        auto field = HeadlessField::create();
        auto board = GameBoard::create();
        board->setField(field.ptr());
        board->loadLevel(0, mode);
        for (int layer = 0; layer < 3; ++layer) {
            int subType = -1;
            (void)board->getRandomRoute(layer, 0, subType);
        }
        float distance = 1e9f;
        (void)board->getRoute(0, {100, 100}, distance, false);
        for (const auto& [name, list] : board->getEvents()) board->runEvent(name);
    }
    sx::macros::clear();
    eng::Director::getInstance()->reset();
    return 0;
}

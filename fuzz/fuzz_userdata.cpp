// The player-data store on any bytes as its save file: the file is read as at start-up, the values
// the game reads are read, and the store is saved and read again. Whatever the file, nothing
// aborts, what is saved does not grow with the depth of what was read, and every key it kept with
// its value is saved and read back the same.
#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <pugixml.hpp>

#include "Config.h"
#include "engine/platform/FileUtils.h"
#include "fuzz/FuzzSupport.h"
#include "support/UserData.h"

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A writable directory of the process's own, emptied before each input.
const std::string& writableDirectory() {
    static const std::string dir = [] {
        const auto path =
            std::filesystem::temp_directory_path() / ("fuzz_userdata." + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        eng::FileUtils::getInstance()->setWritablePath(path.string() + "/");
        Config::shared().loadFromText(
            "<config><heroesCountSelectMin>1</heroesCountSelectMin><heroesCountSelectMax>3</"
            "heroesCountSelectMax>"
            "</config>");
        return path.string() + "/";
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::withoutFiles();
    const std::string& dir = writableDirectory();
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        std::filesystem::remove_all(entry.path());
    std::ofstream(dir + UserData::kFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    UserData& store = UserData::shared();
    store.reload();
    (void)store.level_getCountPassed();
    (void)store.level_incrementPassed();
    (void)store.level_getScoresByIndex(0);
    (void)store.tower_upgradeLevel("cannon");
    (void)store.bonusitem_add(1, 1);
    (void)store.hero_getSelected();
    store.hero_select(2);
    (void)store.getElapsedTimeFromPreviosLaunch(UserData::kFuelTimeStamp);
    (void)store.getElapsedTimeFromPreviosLaunch("last_launch");
    fuzz::require(store.save(), "the store saves");

    const std::string saved = fileText(store.filePath());
    // Escaping may grow a value (">" is written "&gt;"); the store adds a few keys of its own.
    fuzz::require(saved.size() <= 6 * size + 1024, "what is saved does not grow with the depth of the input");
    pugi::xml_document document;
    fuzz::require(static_cast<bool>(document.load_string(saved.c_str())), "the saved file parses");
    for (const pugi::xml_node& key : document.document_element().children())
        fuzz::require(
            key.first_child().empty() && store.get_string(key.name()) == key.attribute("value").value(),
            "each saved key is flat and holds the value in memory");
    store.reload();
    for (const pugi::xml_node& key : document.document_element().children())
        fuzz::require(store.get_string(key.name()) == key.attribute("value").value(),
                      "each saved key reads back the same");
    return 0;
}

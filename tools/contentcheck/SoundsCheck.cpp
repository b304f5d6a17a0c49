// The sound table: every entry that names a file names one that exists, read with the macros the
// game defines before it reads the table.
#include <cctype>
#include <filesystem>

#include "sx/Audio/SoundNames.h"
#include "sx/ParamCollection.h"
#include "sx/common/macros.h"
#include "sx/loadxml/xmlLoader.h"
#include "tools/contentcheck/ContentCheck.h"

namespace contentcheck {

namespace {

constexpr const char* kSounds = "ini/sounds.xml";

}  // namespace

void checkSounds(Checker& checker) {
    XmlFile table;
    // A file that does not parse was reported with the others.
    if (!table.load((std::filesystem::path(checker.resources()) / kSounds).string())) return;
    const sx::macros::Temporal startup{{"sound_dir", sx::kPathSound},
                                       {"sound_ext", sx::kSoundsEXT},
                                       {"music_dir", sx::kPathMusic},
                                       {"music_ext", sx::kMusicEXT}};
    for (const pugi::xml_node& entry : table.root().children()) {
        if (entry.type() != pugi::node_element) continue;
        // Read one entry at a time as the game reads the table, to know the line of each.
        pugi::xml_document single;
        single.append_copy(entry);
        sx::ParamCollection read;
        sx::xmlLoader::load_paramcollection(read, single);
        const auto& [name, path] = *read.begin();
        // Entries that are no file names (no extension of letters: "0.5") are other macros.
        const std::string extension = std::filesystem::path(path).extension().string();
        const bool file = extension.size() > 1 && std::isalpha(static_cast<unsigned char>(extension[1]));
        if (!file || checker.fileExists(path)) continue;
        checker.report(kSounds, table.lineOf(entry),
                       "sound [" + name + "] names missing file [" + path + "]");
    }
}

}  // namespace contentcheck

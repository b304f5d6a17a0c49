// The sound table: every entry that names a file names one that exists, read with the macros the
// game defines before it reads the table.
#include <cctype>
#include <filesystem>

#include "sx/Audio/SoundNames.h"
#include "sx/loadxml/macros.h"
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
    // Entries as a parameter collection reads them: the name is the "name" or the tag, the value
    // the "value" or the text.
    for (const pugi::xml_node& entry : table.root().children()) {
        if (entry.type() != pugi::node_element) continue;
        std::string name = entry.attribute("name").as_string();
        if (name.empty()) name = entry.name();
        std::string value = entry.attribute("value").as_string();
        if (value.empty()) value = entry.text().as_string();
        const std::string path = sx::macros::parse(value);
        // Entries that are no file names (no extension of letters: "0.5") are other macros.
        const std::string extension = std::filesystem::path(path).extension().string();
        const bool file = extension.size() > 1 && std::isalpha(static_cast<unsigned char>(extension[1]));
        if (!file || checker.fileExists(path)) continue;
        checker.report(kSounds, table.lineOf(entry),
                       "sound [" + name + "] names missing file [" + path + "]");
    }
}

}  // namespace contentcheck

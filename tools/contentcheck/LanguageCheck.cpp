// The language packs: each must have the keys the others have, so that no language shows a key
// where another shows its text.
#include <set>

#include "engine/platform/FileUtils.h"
#include "sx/Language.h"
#include "tools/contentcheck/ContentCheck.h"

namespace contentcheck {

namespace {

struct Pack {
    std::string code;
    std::string file;
    int line = 1;  // where its keys go: the pack's "dict"
    std::set<std::string> keys;
};

// The packs "languages" names, read as the game reads them; packs that give no texts are
// reported and left out.
std::vector<Pack> readPacks(Checker& checker, const XmlFile& languages) {
    std::vector<Pack> packs;
    auto* files = eng::FileUtils::getInstance();
    for (const pugi::xml_node& entry : languages.root().child("languages").children()) {
        const pugi::xml_attribute first = entry.first_attribute();
        if (entry.type() != pugi::node_element || !first) continue;
        Pack pack;
        pack.code = first.name();
        pack.file = first.value();
        for (const auto& [key, value] : files->getValueMapFromFile(pack.file)) pack.keys.insert(key);
        if (pack.keys.empty()) {
            checker.report(sx::Language::kFile, languages.lineOf(entry),
                           "pack [" + pack.code + "] [" + pack.file + "] gives no texts");
            continue;
        }
        if (const XmlFile* text = checker.parsed(pack.file)) {
            const pugi::xml_node dict = text->root().child("dict");
            pack.line = text->lineOf(dict ? dict : text->root());
        }
        packs.push_back(std::move(pack));
    }
    return packs;
}

}  // namespace

void checkLanguagePacks(Checker& checker) {
    // A file that does not parse was reported with the others.
    const XmlFile* languages = checker.parsed(sx::Language::kFile);
    if (!languages) return;
    const std::vector<Pack> packs = readPacks(checker, *languages);
    std::set<std::string> every;
    for (const Pack& pack : packs) every.insert(pack.keys.begin(), pack.keys.end());
    for (const Pack& pack : packs) {
        for (const std::string& key : every) {
            if (pack.keys.count(key)) continue;
            const Pack* holder = nullptr;
            for (const Pack& other : packs)
                if (!holder && other.keys.count(key)) holder = &other;
            std::string message =
                "pack [" + pack.code + "] lacks key [" + key + "] that pack [" + holder->code + "] has";
            const auto use = checker.textUses().find(key);
            if (use != checker.textUses().end()) message += " (the text at " + use->second + ")";
            checker.report(pack.file, pack.line, message);
        }
    }
}

}  // namespace contentcheck

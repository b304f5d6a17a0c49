/*
 * Walks a resources folder and collects the problems in its content. Checker::run() first points
 * the engine's file lookup at the folder and gathers what the checks look things up in: atlas
 * frames, the creep roster and the field's event lists. It then passes the files under ini/ and
 * lang/ in sorted order to checkFile(), which picks a check by path, and runs the checks that span
 * several files last, when the text keys have been noted. Findings come in through report() and
 * are sorted and shortened at the end, while XmlFile turns parser offsets into line numbers.
 */
#include "tools/contentcheck/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/AtlasFile.h"
#include "game/UnitLayer.h"
#include "game/UnitName.h"
#include "scenes/shop/BonusItems.h"
#include "scenes/shop/ShopParams.h"
#include "sx/ImageManager.h"
#include "sx/Language.h"
#include "sx/schema/Schema.h"

namespace contentcheck {

namespace fs = std::filesystem;

// Reads in binary mode so that the offsets counted here are those of the bytes the parser gets; a
// translated line end would shift them. The parser works on its own copy, so the local text may go
// when this returns.
bool XmlFile::load(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        _error = "cannot read the file";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // Holds the offset at which each line begins, in rising order: the text "a\nb" gives 0 and 2.
    // lineAt() searches it, and it is filled before parsing so that a parse error can be given a
    // line too.
    _lineStarts.assign(1, 0);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') _lineStarts.push_back(static_cast<std::ptrdiff_t>(i + 1));
    const pugi::xml_parse_result result = _document.load_buffer(text.data(), text.size());
    if (!result) {
        _error = std::string("cannot parse: ") + result.description();
        _errorLine = lineAt(result.offset);
        return false;
    }
    if (!root()) {
        _error = "no element in the file";
        return false;
    }
    return true;
}

int XmlFile::lineAt(std::ptrdiff_t offset) const {
    if (offset < 0 || _lineStarts.empty()) return 1;
    const auto it = std::upper_bound(_lineStarts.begin(), _lineStarts.end(), offset);
    return static_cast<int>(it - _lineStarts.begin());
}

// Strips folder, suffix and prefix and wants nothing but digits in what is left:
// "ini/maps/map12.xml" leaves "12". Use online and index just when this returns true, since online
// may have been written before a later test fails.
bool levelFile(std::string_view name, bool& online, int& index) {
    constexpr std::string_view kFolder = "ini/maps/", kSuffix = ".xml";
    if (!name.starts_with(kFolder) || !name.ends_with(kSuffix)) return false;
    name = name.substr(kFolder.size(), name.size() - kFolder.size() - kSuffix.size());
    online = name.starts_with("online_");
    if (online) {
        name.remove_prefix(7);
    } else if (name.starts_with("map")) {
        name.remove_prefix(3);
    } else {
        return false;
    }
    // Nine digits at most keep std::stoi below within an int; it would throw on a larger number.
    if (name.empty() || name.size() > 9) return false;
    for (const char c : name)
        if (c < '0' || c > '9') return false;
    index = std::stoi(std::string(name));
    return true;
}

namespace {

constexpr size_t kShownRepeats = 3;

// Sorted problems without exact repeats, and each message shown at most kShownRepeats times per
// file, then once with the count of its other places.
std::vector<Problem> summarised(const std::vector<Problem>& sorted) {
    // Relies on the input being sorted by file and line: the places shown are then the first ones
    // in the file, and the one kept in firstHidden is the next after them.
    std::vector<Problem> out;
    std::set<std::tuple<std::string, int, std::string>> seen;
    std::map<std::pair<std::string, std::string>, size_t> repeats;
    std::map<std::pair<std::string, std::string>, Problem> firstHidden;
    for (const Problem& problem : sorted) {
        // An exact repeat is dropped before it is counted, so it does not use up one of the shown
        // places.
        if (!seen.insert({problem.file, problem.line, problem.message}).second) continue;
        const auto key = std::make_pair(problem.file, problem.message);
        if (++repeats[key] <= kShownRepeats) {
            out.push_back(problem);
        } else {
            // emplace keeps the entry already there, so later places just raise the count.
            firstHidden.emplace(key, problem);
        }
    }
    for (const auto& [key, problem] : firstHidden) {
        // The first hidden place is printed itself, so the text counts one less. Six places show
        // three, and the fourth says "and at 2 more places"; with four in all, the fourth is shown
        // as it is, without a count.
        const size_t more = repeats[key] - kShownRepeats;
        if (more == 1) {
            out.push_back(problem);
            continue;
        }
        out.push_back({problem.file, problem.line,
                       problem.message + " (and at " + std::to_string(more - 1) + " more place" +
                           (more - 1 == 1 ? "" : "s") + " after this one)"});
    }
    // The hidden places were appended at the end and have to go back among their file's lines. A
    // stable sort keeps the order of problems on the same line.
    std::stable_sort(out.begin(), out.end(), [](const Problem& a, const Problem& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    return out;
}

}  // namespace

Checker::Checker(std::string resourcesDir) : _resources(std::move(resourcesDir)) {}

void Checker::report(const std::string& file, int line, std::string message) {
    _problems.push_back({file, line, std::move(message)});
}

// One text can name several keys, and a part without a key notes nothing. An earlier place is
// kept; as run() checks the files in sorted order, that place does not change from run to run.
void Checker::noteText(const std::string& text, const std::string& file, int line) {
    const std::string where = file + ":" + std::to_string(line);
    const auto note = [&](const std::string& key) {
        if (!key.empty()) _textUses.emplace(key, where);
    };
    for (const auto& part : sx::Language::parts(text)) note(std::string(part.key));
}

bool Checker::fileExists(const std::string& name) const {
    return eng::FileUtils::getInstance()->isFileExist(name);
}

// A failure is stored too, as a null pointer, so a missing or broken file is tried just once. The
// pointer returned stays good while the cache grows, until the next run() clears it.
const XmlFile* Checker::parsed(const std::string& name) const {
    auto it = _parsed.find(name);
    if (it == _parsed.end()) {
        const std::string full = eng::FileUtils::getInstance()->fullPathForFilename(name);
        auto file = std::make_unique<XmlFile>();
        if (full.empty() || !file->load(full)) file.reset();
        it = _parsed.emplace(name, std::move(file)).first;
    }
    return it->second.get();
}

bool Checker::pictureExists(const std::string& name) const {
    return _frames.count(name) != 0 || fileExists(name);
}

bool Checker::unitKnown(const std::string& name) const {
    if (_unitsFolder) return fileExists(unitDescriptionPath(name));
    return _roster.count(name) != 0;
}

// With a units folder the roster is not asked, and 0 then means that the unit's description is
// missing or does not parse.
int Checker::unitLayer(const std::string& name) const {
    if (!_unitsFolder) {
        auto it = _roster.find(name);
        return it == _roster.end() ? 0 : it->second;
    }
    const XmlFile* unit = parsed(unitDescriptionPath(name));
    if (!unit) return 0;
    // An empty "unitlayer" means any layer; a missing one comes from the templates, else the unit
    // stays on the earth (a template loop is reported with the unit descriptions).
    for (int depth = 0; unit && depth < 32; ++depth) {
        const pugi::xml_attribute layer = unit->root().attribute("unitlayer");
        if (layer) return *layer.value() ? strToUnitLayer(layer.value()) : kUnitLayerAny;
        // Goes up one template when the description has no layer of its own, so the nearest one
        // that names a layer decides. A template that is missing or does not parse ends the climb,
        // and the earth is the answer.
        const pugi::xml_attribute base = unit->root().attribute("template");
        unit = base ? parsed(base.value()) : nullptr;
    }
    return kUnitLayerEarth;
}

// An atlas that does not parse is skipped without a report and adds no frames. This has to run
// before the files are checked, since pictureExists() looks in the set it fills.
void Checker::collectAtlasFrames() {
    const fs::path images = fs::path(_resources) / "images";
    if (!fs::is_directory(images)) return;
    for (const auto& entry : fs::recursive_directory_iterator(images)) {
        if (entry.path().extension() != ".atlas") continue;
        const std::string path = entry.path().string();
        const auto atlas =
            eng::AtlasFile::parse(eng::FileUtils::getInstance()->getStringFromFile(path), path);
        if (!atlas) continue;
        // By its plain name (an atlas loaded into the engine's cache) and by the key of an atlas loaded
        // under its file's stem ("ui::button.png" for images/ui/ui.atlas).
        const std::string stem = entry.path().stem().string();
        for (const eng::AtlasFrameDef& frame : atlas->frames) {
            _frames.insert(frame.name);
            _frames.insert(stem + sx::ImageManager::kSeparator + frame.name);
        }
    }
}

// Returns without a word when the roster does not load; if the file is there but broken,
// checkFile() loads it again and reports it.
void Checker::readRoster() {
    const std::string name = "ini/maps/roster.xml";
    XmlFile roster;
    if (!roster.load((fs::path(_resources) / name).string())) return;
    for (const pugi::xml_node& creep : roster.root().children()) {
        if (creep.type() != pugi::node_element) continue;
        const std::string creepName = creep.attribute("name").as_string();
        const std::string layer = creep.attribute("layer").as_string();
        if (!isValidUnitName(creepName))
            report(name, roster.lineOf(creep), "creep name [" + creepName + "] is not a valid unit name");
        // Turns the word into a layer and back: one that does not come out the same is not a
        // layer's name.
        if (unitLayerToStr(strToUnitLayer(layer)) != layer)
            report(name, roster.lineOf(creep), "unknown layer [" + layer + "]");
        // Entered even after a report, so that one bad row does not make the creep unknown in the
        // levels that use it.
        _roster[creepName] = strToUnitLayer(layer);
    }
}

// The names of both files go into one set, and either file is enough for the field to count as
// described. A file without an "events" element adds no names, as pugixml gives an empty node for
// it.
void Checker::readFieldEvents() {
    for (const char* name : {"ini/gamescene/gamelayer.xml", "ini/gamescene/gamelayer_actions.xml"}) {
        XmlFile description;
        if (!description.load((fs::path(_resources) / name).string())) continue;
        _fieldDescribed = true;
        for (const pugi::xml_node& list : description.root().child("events").children())
            _fieldEvents.insert(list.attribute("name").as_string());
    }
}

// Loads before it looks at the kind, so a file no branch knows is still checked for parsing. The
// order of the branches matters: the last one takes whatever under ini/ looks like a node
// description, so the special kinds must come before it.
void Checker::checkFile(const std::string& relative) {
    if (fs::path(relative).extension() != ".xml") return;
    XmlFile file;
    if (!file.load((fs::path(_resources) / relative).string())) {
        report(relative, file.errorLine(), file.error());
        return;
    }
    bool online = false;
    int index = 0;
    if (levelFile(relative, online, index)) {
        checkLevel(*this, file, relative);
    } else if (relative.starts_with("ini/maps/animations/")) {
        checkNodeDescription(*this, file, relative, "sprite");
    } else if (relative.starts_with("ini/units/")) {
        checkUnitDescription(*this, file, relative);
    } else if (relative == "ini/towers.xml") {
        checkTowerTable(*this, file, relative);
        checkTowerEconomy(*this, file, relative);
    } else if (relative == "ini/skills.xml") {
        checkSkillsTable(*this, file, relative);
    } else if (relative == kBonusItemTable || relative == ShopParams::kFile) {
        checkShopTable(*this, file, relative);
    } else if (relative == "ini/maps/roster.xml") {
        // Read at the start.
    } else if (relative.starts_with("ini/") && looksLikeNodeDescription(file.root())) {
        checkNodeDescription(*this, file, relative);
    }
}

std::vector<Problem> Checker::run() {
    _problems.clear();
    _textUses.clear();
    _parsed.clear();
    auto* files = eng::FileUtils::getInstance();
    // This changes the engine's shared file lookup and leaves it changed. The cached names are
    // purged because they could still point into a folder searched before.
    files->setSearchPaths({_resources});
    files->setSearchResolutionsOrder({});
    files->purgeCachedEntries();
    if (files->isFileExist(Config::kFile)) Config::shared().load(Config::kFile);

    // The lookups are filled before the first file is checked; otherwise pictures and creeps that
    // exist would be reported as missing.
    collectAtlasFrames();
    _unitsFolder = fs::is_directory(fs::path(_resources) / "ini" / "units");
    readRoster();
    readFieldEvents();

    std::vector<std::string> names;
    for (const char* folder : {"ini", "lang"}) {
        const fs::path root = fs::path(_resources) / folder;
        if (!fs::is_directory(root)) continue;
        // The paths are made relative and with forward slashes, the form that the comparisons in
        // checkFile() and levelFile() expect.
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                names.push_back(fs::relative(entry.path(), _resources).generic_string());
    }
    // Directory iteration has no fixed order; sorting makes the report the same on each machine.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) checkFile(name);
    checkLanguagePacks(*this);
    checkSounds(*this);
    checkLevelParams(*this, names);

    // The declarations themselves: a base chain that loops is cut by every lookup, and named here.
    for (const std::string& type : sx::schema::declaredNames())
        if (const std::string loop = sx::schema::baseLoop(type); !loop.empty())
            report("(declarations)", 0, "base types of [" + type + "] loop: " + loop);
    // Counts the regular files found in both folders, also those that are not XML and that
    // checkFile() passes over.
    _files = names.size();
    // Brings the findings of the later checks in among those of the files, as summarised() needs
    // sorted input; problems on the same line keep the order in which they were reported.
    std::stable_sort(_problems.begin(), _problems.end(), [](const Problem& a, const Problem& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    return summarised(_problems);
}

}  // namespace contentcheck

#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

// Checks the game's content under a resources folder the way the game reads it, and reports each
// problem with the file and line it lies on. It checks the kinds of file it knows (levels,
// decoration and node descriptions, the creep roster, the language packs, the sound table, the
// levels' economy) and that every XML file parses; files of other kinds are skipped.
namespace contentcheck {

struct Problem {
    std::string file;  // relative to the resources folder
    int line = 0;
    std::string message;
    std::string text() const { return file + ":" + std::to_string(line) + ": " + message; }
};

// One parsed XML file with its line numbers.
class XmlFile {
public:
    // False when the file cannot be read or parsed; error() then says why and errorLine() where.
    bool load(const std::string& fullPath);
    const pugi::xml_document& document() const { return _document; }
    pugi::xml_node root() const { return _document.document_element(); }
    int lineOf(const pugi::xml_node& node) const { return lineAt(node.offset_debug()); }
    int lineAt(std::ptrdiff_t offset) const;
    const std::string& error() const { return _error; }
    int errorLine() const { return _errorLine; }

private:
    pugi::xml_document _document;
    std::vector<std::ptrdiff_t> _lineStarts;
    std::string _error;
    int _errorLine = 1;
};

class Checker {
public:
    // The folder holds ini/, images/, ... as the game's search path does.
    explicit Checker(std::string resourcesDir);
    // Every distinct problem found, ordered by file and line. A message repeated in one file is
    // listed at its first three places, then once more with the count of the others.
    std::vector<Problem> run();
    // The files the last run read.
    size_t filesChecked() const { return _files; }

    // Used by the checks of single kinds.
    void report(const std::string& file, int line, std::string message);
    bool fileExists(const std::string& name) const;
    // A file found through the search paths, parsed once per run; null when it is missing or does
    // not parse.
    const XmlFile* parsed(const std::string& name) const;
    // A file, or a frame of one of the atlases under images/: by its name, or as
    // "<atlas file stem>::<frame>", the key of an atlas loaded under its stem.
    bool pictureExists(const std::string& name) const;
    // Whether the creep is known: its unit description when ini/units/ exists, else the roster.
    bool unitKnown(const std::string& name) const;
    // The layer the creep walks (UnitLayer); 0 when unknown.
    int unitLayer(const std::string& name) const;
    // Event list names that the field layer defines for itself (its own descriptions), and
    // whether those descriptions exist at all.
    const std::set<std::string>& fieldEventLists() const { return _fieldEvents; }
    bool fieldDescribed() const { return _fieldDescribed; }
    const std::string& resources() const { return _resources; }
    // A shown text of a node description: the text key it is, or the "#key#" parts it holds.
    void noteText(const std::string& text, const std::string& file, int line);
    // Each text key noted, with the first place that names it ("file:line").
    const std::map<std::string, std::string>& textUses() const { return _textUses; }

private:
    void collectAtlasFrames();
    void readRoster();
    void readFieldEvents();
    void checkFile(const std::string& relative);

    std::string _resources;
    size_t _files = 0;
    std::vector<Problem> _problems;
    std::set<std::string> _frames;
    std::map<std::string, int> _roster;  // name -> layer
    bool _unitsFolder = false;
    std::set<std::string> _fieldEvents;
    bool _fieldDescribed = false;
    std::map<std::string, std::string> _textUses;
    mutable std::map<std::string, std::unique_ptr<XmlFile>> _parsed;
};

// The checks of single kinds of file, each given the parsed file and its name.
void checkLevel(Checker& checker, const XmlFile& file, const std::string& name);
// A node description; `type` is the kind of node it is applied to when its root names none. A
// "runevent:" callback must name a list of the nearest enclosing node that answers it (a layer).
void checkNodeDescription(Checker& checker, const XmlFile& file, const std::string& name,
                          const std::string& type = "");
// A node description inside another file (an inline "node" of an event), with that file's lines.
void checkNodeElement(Checker& checker, const XmlFile& file, const std::string& name,
                      const pugi::xml_node& element, const std::string& type);
// A unit description of "ini/units/": its declared format, template chain, machine and events.
void checkUnitDescription(Checker& checker, const XmlFile& file, const std::string& name);
// The tower table "ini/towers.xml": its declared format, and a description for every level of
// every kind ("ini/units/" + kind + level + ".xml") that names the kind.
void checkTowerTable(Checker& checker, const XmlFile& file, const std::string& name);
// The abilities' numbers "ini/skills.xml": its declared format, a distance to road above 0, and a
// unit description and a level for every ability but the air strike's button.
void checkSkillsTable(Checker& checker, const XmlFile& file, const std::string& name);
// The bonus item table and the shop's amounts.
void checkShopTable(Checker& checker, const XmlFile& file, const std::string& name);
// Rules that catch a broken battle economy or a flight that cannot end (TowerEconomyCheck.cpp):
// a sell rate above 1 (building and selling would make money), a line bullet's velocity or any
// bullet's radius at or below 0, a parabolic flight time of 0.2 or less (its random part could
// make it none).
void checkTowerEconomy(Checker& checker, const XmlFile& file, const std::string& name);
void checkBulletFlight(Checker& checker, const XmlFile& file, const std::string& name);
// Files read as tables, after the others: the language packs of "lang/lang.xml" (with the text
// keys noted), the sound and music files of "ini/sounds.xml", and the campaign levels'
// entries in "ini/levels.xml" (`names`: every file checked).
void checkLanguagePacks(Checker& checker);
void checkSounds(Checker& checker);
void checkLevelParams(Checker& checker, const std::vector<std::string>& names);
// A wave of a level whose creeps were counted: the rules its format cannot say (WaveCheck.cpp).
void checkWaveRules(Checker& checker, const XmlFile& file, const std::string& name,
                    const pugi::xml_node& wave, int creeps);
// Whether the name is a level file, "ini/maps/mapN.xml" or "ini/maps/online_N.xml" (N of at most
// nine digits), with the level it holds.
bool levelFile(std::string_view name, bool& online, int& index);
// Whether a root element reads as a node description (a type, a template, or the loader's
// child elements).
bool looksLikeNodeDescription(const pugi::xml_node& root);

// Event elements: the type is known, "setproperty" names a property the target takes,
// "createnode" builds what it names. `lists` are the event list names the owner has; a
// "runevent" without a target must name one of them (unless `lists` is null: not known).
void checkEvent(Checker& checker, const XmlFile& file, const std::string& name, const pugi::xml_node& event,
                const std::set<std::string>* lists, bool ownerIsField);

}  // namespace contentcheck

/*
 * Holds the player's progress as one XML document in memory: get_string() and write_string() work
 * on that document, and the changes reach the disk with save(). reload() fills it from the
 * progress file or else from the backup, and moves an unreadable file aside so that a later save
 * cannot overwrite it. The level, tower, bonus item and hero methods are views on those keys; they
 * clamp or repair what they read, because a stored file may hold any text. Tower upgrades and
 * squad changes also notify their observers, after the document has changed.
 */
#include "support/UserData.h"

#include "Config.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "support/UserDataTimeStamp.h"
#include "sx/common/Log.h"
#include "sx/common/Split.h"
#include "sx/schema/Schema.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

constexpr const char* kRoot = "root";

// The store's shape: the root's children are keys, of any name, each with its "value". What a
// file holds beyond that is dropped when it is read (keepKeysOnly).
const sx::schema::Declaration kStoreShape("userdata", "",
                                          [](sx::schema::Type& type) { type.child("*", "userdata/key"); });
// The required flag is what complete() in keepKeysOnly() tests: a key without a "value" is
// dropped.
const sx::schema::Declaration kKeyShape("userdata/key", "", [](sx::schema::Type& type) {
    type.attribute("value", sx::schema::Kind::Text).required();
});
constexpr const char* kLevelPassed = "level_passed";
constexpr const char* kHeroSelection = "hero_current";

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isRegularFile(const std::string& path) {
    // With the error_code a path that cannot be examined counts as no file instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Collects the pieces pugixml writes, so that save() can pass the whole text on in one call.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// The number stands before the suffix: level 3 with "scores_" gives "level_3scores_". Stored
// progress is found by this spelling, so changing it would orphan existing keys.
std::string levelKey(int level, const char* suffix) {
    return "level_" + std::to_string(level) + suffix;
}

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The smallest hero number that is neither in the list nor `other`.
int nextFreeHero(const std::vector<int>& list, int other) {
    // For the list 0, 1, 3 and other = 2 the answer is 4.
    int hero = 0;
    while (hero == other || contains(list, hero)) ++hero;
    return hero;
}

// The first occurrence keeps its place: 2, 5, 2, 1 becomes 2, 5, 1.
std::vector<int> withoutLaterDuplicates(const std::vector<int>& list) {
    std::vector<int> out;
    for (int hero : list)
        if (!contains(out, hero)) out.push_back(hero);
    return out;
}

struct HeroLimits {
    int min;
    int max;
};

// A squad of at least one slot: a missing or zero maximum would leave no slot to select into.
HeroLimits heroLimits() {
    const int configuredMax = Config::shared().get<int>("heroesCountSelectMax");
    HeroLimits limits{std::max(0, Config::shared().get<int>("heroesCountSelectMin")), configuredMax};
    // A maximum of 0 with a minimum of 2 gives two slots; with a minimum of 0 it gives one.
    if (limits.max < 1) {
        limits.max = std::max(1, limits.min);
        sx::log_once("UserData: [heroesCountSelectMax] is %d; the squad has %d slot(s)", configuredMax,
                     limits.max);
    }
    // A minimum above the maximum gives way. Callers rely on 0 <= min <= max and max >= 1, for
    // instance when they erase from a full squad.
    limits.min = std::min(limits.min, limits.max);
    return limits;
}

const eng::Clock& wallClock() {
    return eng::Director::getInstance()->getClock();
}

}  // namespace

void UserData::onCreate() {
    reload();
}

// Narrower than XML itself: only ASCII letters and digits count, and a colon is refused.
bool UserData::isValidKey(std::string_view key) {
    if (key.empty() || !(isLetter(key[0]) || key[0] == '_')) return false;
    return std::all_of(key.begin(), key.end(),
                       [](char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '-' || c == '.'; });
}

std::string UserData::filePath() const {
    return eng::FileUtils::getInstance()->getWritablePath() + kFileName;
}

std::string UserData::backupPath() const {
    return eng::FileUtils::getInstance()->getWritablePath() + kBackupName;
}

void UserData::resetDocument() {
    _doc.reset();
    _doc.append_child(kRoot);
}

// On failure `problem` says why and the document is an empty root again, since a failed parse can
// leave part of a tree behind. A file that parses but has another first element fails too.
bool UserData::loadFile(const std::string& path, std::string& problem) {
    const pugi::xml_parse_result result = _doc.load_file(path.c_str());
    if (result && std::string_view(_doc.document_element().name()) == kRoot) {
        keepKeysOnly(path);
        return true;
    }
    problem = result ? "no root element" : result.description();
    resetDocument();
    return false;
}

// The shape is kStoreShape's. Built afresh rather than pruned: removing a deep subtree from a
// pugixml document recurses once per level, while dropping a whole document frees its memory
// pages without a walk.
void UserData::keepKeysOnly(const std::string& path) {
    pugi::xml_document kept;
    pugi::xml_node root = kept.append_child(kRoot);
    // The views point at names owned by _doc, so _doc may be replaced only after the last insert.
    std::unordered_set<std::string_view> keys;
    size_t dropped = 0;
    std::string first;
    // Counts what is left out and copies the first name, so that the log gets one line however
    // many nodes are dropped.
    auto drop = [&](std::string_view what) {
        if (dropped++ == 0) first = what;
    };
    const sx::schema::Type* store = sx::schema::find("userdata");
    const pugi::xml_node source = _doc.document_element();
    for (const pugi::xml_attribute& attribute : source.attributes()) drop(attribute.name());
    const auto complete = [](const sx::schema::Type& type, const pugi::xml_node& key) {
        for (const sx::schema::Entry* entry : type.entries())
            if (entry->required && !key.attribute(entry->name.c_str())) return false;
        return true;
    };
    for (const pugi::xml_node& key : source.children()) {
        const sx::schema::Type* keyType = store->childType(key.name());
        // insert() stands last, so that only a key that passed the other tests claims its name: a
        // key without a value does not block a complete one of the same name after it. Of two
        // complete ones the first is kept.
        if (key.type() != pugi::node_element || !keyType || !complete(*keyType, key) ||
            !keys.insert(key.name()).second) {
            drop(key.type() == pugi::node_element ? key.name() : "text");
            continue;
        }
        pugi::xml_node copy = root.append_child(key.name());
        for (const pugi::xml_attribute& attribute : key.attributes()) {
            // pugixml accepts repeated attributes; the first is copied and later ones are dropped,
            // like those the shape does not know.
            if (keyType->find(attribute.name()) && !copy.attribute(attribute.name())) {
                copy.append_attribute(attribute.name()).set_value(attribute.value());
            } else {
                drop(std::string(key.name()) + "/@" + attribute.name());
            }
        }
        for (const pugi::xml_node& child : key.children())
            drop(std::string(key.name()) + "/" +
                 (child.type() == pugi::node_element ? child.name() : "text"));
    }
    for (pugi::xml_node other = source.next_sibling(); other; other = other.next_sibling())
        drop(other.name());
    if (dropped > 0)
        eng::log("UserData: [%s] holds %zu node(s) that are no key with a value, the first [%s]; dropped",
                 path.c_str(), dropped, first.c_str());
    _doc = std::move(kept);
}

// Tries the plain suffix, then the suffix with .1, .2 and so on, so that files kept earlier are
// not replaced.
void UserData::keepAside(const std::string& path, const std::string& problem) {
    std::string aside = path + kUnreadableSuffix;
    for (int n = 1; isRegularFile(aside); ++n) aside = path + kUnreadableSuffix + "." + std::to_string(n);
    eng::log("UserData: [%s] is unreadable (%s); kept as [%s]", path.c_str(), problem.c_str(), aside.c_str());
    eng::FileUtils::getInstance()->renameFile(path, aside);
}

// Tells a lost store from a fresh installation: a file renamed by keepAside() from the progress
// file's path still begins with its name and contains the suffix. A folder that cannot be opened
// gives no entries and so false.
bool UserData::hasKeptUnreadableFiles() const {
    const std::string prefix = std::string(kFileName) + ".";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(eng::FileUtils::getInstance()->getWritablePath(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0 && name.find(kUnreadableSuffix) != std::string::npos)
            return true;
    }
    return false;
}

// A readable file ends it at once, and no trace of earlier progress means a fresh installation.
// Everything else is a recovery, which tries the backup, may end with an empty store, and in both
// cases closes the starting gifts.
void UserData::reload() {
    _recovered = false;
    const std::string path = filePath();
    const std::string backup = backupPath();
    const bool hasFile = isRegularFile(path);
    const bool hasBackup = isRegularFile(backup);
    std::string problem;
    if (hasFile && loadFile(path, problem)) return;
    if (!hasFile && !hasBackup && !hasKeptUnreadableFiles()) {
        resetDocument();  // a fresh installation
        return;
    }
    _recovered = true;
    if (hasFile) {
        // Has to happen before the next save(), which writes to this same path.
        keepAside(path, problem);
    } else {
        eng::log("UserData: [%s] is missing", path.c_str());
    }
    if (hasBackup && loadFile(backup, problem)) {
        eng::log("UserData: progress read from the backup [%s]", backup.c_str());
    } else {
        if (hasBackup) keepAside(backup, problem);
        eng::log("UserData: no readable progress in [%s]; starting empty", path.c_str());
    }
    markStartingGiftsGiven();
}

// Keeps a recovery from paying out one-time gifts again. The stamp belongs to them because
// ScoreByTime::checktime() fills the tank when there is none. Values the backup brought along
// stay, and the marks reach the disk with the next save().
void UserData::markStartingGiftsGiven() {
    if (get<int>(kStartingGoldGranted, 0) == 0) write<int>(kStartingGoldGranted, 1);
    if (get<bool>(kDefaultBonusItemsPending, true)) write<bool>(kDefaultBonusItemsPending, false);
    if (get_string(kFuelTimeStamp).empty()) writeTimeStamp(kFuelTimeStamp);
}

void UserData::write_string(const std::string& key, const std::string& value) {
    // The key becomes an element name, and one that XML does not allow could make the whole saved
    // file unreadable at the next start.
    if (!isValidKey(key)) {
        eng::log("UserData: refused the key [%s]: not an XML element name", key.c_str());
        return;
    }
    pugi::xml_node root = _doc.child(kRoot);
    if (!root) root = _doc.append_child(kRoot);
    pugi::xml_node element = root.child(key.c_str());
    if (!element) element = root.append_child(key.c_str());
    pugi::xml_attribute attribute = element.attribute("value");
    if (!attribute) attribute = element.append_attribute("value");
    attribute.set_value(value.c_str());
}

std::string UserData::get_string(const std::string& key, const std::string& defaultValue) const {
    // A missing root, key or attribute gives a null handle whose as_string() is empty, so the
    // chain needs no checks. A value stored as empty text therefore also yields the default.
    const char* text = _doc.child(kRoot).child(key.c_str()).attribute("value").as_string();
    return *text ? std::string(text) : defaultValue;
}

// The default is returned as it is, without the range check. A value outside takes the nearer
// bound: 250 in 0..100 reads as 100. The store is not corrected, so the message repeats until the
// key is written again.
int UserData::get_clamped(const std::string& key, int lo, int hi, int defaultValue) const {
    const std::string text = get_string(key);
    if (text.empty()) return defaultValue;
    const int value = sx::strToInt(text);
    if (value >= lo && value <= hi) return value;
    const int safe = value < lo ? lo : hi;
    eng::log("UserData: [%s] holds [%s], outside %d..%d; %d used", key.c_str(), text.c_str(), lo, hi, safe);
    return safe;
}

bool UserData::save() {
    StringWriter writer;
    _doc.save(writer, "\t");
    if (!eng::FileUtils::getInstance()->writeStringToFile(writer.text, filePath(), backupPath())) {
        eng::log("UserData: progress not saved to [%s]; it stays in memory and the next save tries again",
                 filePath().c_str());
        return false;
    }
    return true;
}

// The marks of the starting gifts go too, so default bonus items count as pending again. Observers
// are not told, and ScoreCounter keeps its own copies until its reload().
void UserData::clear() {
    resetDocument();
    save();
}

void UserData::level_complite(int level) {
    write_string(levelKey(level, "complite_"), "complite_yes");
    // The count rises by one at most: with 3 passed, finishing level 3 or level 7 gives 4, and
    // repeating level 1 leaves 3.
    if (level >= level_getCountPassed()) level_incrementPassed();
}

int UserData::level_getCountPassed() const {
    return get_clamped(kLevelPassed, 0, kMaxLevelCount);
}

void UserData::level_setCountPassed(int count) {
    write<int>(kLevelPassed, std::clamp(count, 0, kMaxLevelCount));
}

int UserData::level_incrementPassed() {
    level_setCountPassed(level_getCountPassed() + 1);
    // Read back rather than computed, so that at kMaxLevelCount the answer is the clamped count.
    return level_getCountPassed();
}

int UserData::level_getScoresByIndex(int level) const {
    return get_clamped(levelKey(level, "scores_"), 0, INT_MAX);
}

void UserData::level_setScoresByIndex(int level, int stars) {
    // Keeps the best result: 2 stars after 3 change nothing.
    if (stars >= level_getScoresByIndex(level)) write<int>(levelKey(level, "scores_"), stars);
}

int UserData::tower_upgradeLevel(const std::string& name) const {
    return get_clamped("tower_upgrade_level" + name, 0, kMaxTowerUpgradeLevel);
}

void UserData::tower_upgradeLevel(const std::string& name, int level) {
    ENG_ASSERT(level >= 0, "level >= 0");
    write<int>("tower_upgrade_level" + name, std::clamp(level, 0, kMaxTowerUpgradeLevel));
    // Sent after the write, so that an observer reading the tower's level gets the new one.
    _towerObserver.pushevent(name);
}

int UserData::bonusitem_count(int index) const {
    return get_clamped("bonusitem" + std::to_string(index), 0, INT_MAX);
}

int UserData::bonusitem_add(int index, int count) {
    // A negative count takes items away, down to 0: 2 items and a count of -5 leave 0. The wide
    // sum cannot overflow before it is clamped.
    const long long sum = static_cast<long long>(bonusitem_count(index)) + count;
    const int result = static_cast<int>(std::clamp<long long>(sum, 0, INT32_MAX));
    write<int>("bonusitem" + std::to_string(index), result);
    return result;
}

void UserData::bonusitem_grantDefaults() {
    if (!get<bool>(kDefaultBonusItemsPending, true)) return;
    const std::string text = eng::FileUtils::getInstance()->getStringFromFile(kBonusItemsFile);
    pugi::xml_document doc;
    if (text.empty() || !doc.load_buffer(text.data(), text.size())) {
        // Kept pending, so that a repaired file still grants them.
        eng::log("UserData: cannot read [%s]; default bonus items not granted yet", kBonusItemsFile);
        return;
    }
    for (pugi::xml_node item = doc.document_element().first_child(); item; item = item.next_sibling()) {
        if (item.type() != pugi::node_element) continue;
        const int index = item.attribute("default").as_int();
        bonusitem_add(index, item.attribute("initcount").as_int(index));
    }
    // Cleared after the loop, in memory like the counts themselves, so one save() stores both. A
    // readable file without items settles the grant as well.
    write<bool>(kDefaultBonusItemsPending, false);
}

std::vector<int> UserData::hero_getSelected() const {
    std::vector<std::string> pieces;
    sx::split(pieces, get_string(kHeroSelection), ',');
    std::vector<int> heroes;
    for (const auto& piece : pieces) {
        int hero = -1;
        // The whole piece must be a number: "3x", " 3" and a number too large for int are skipped,
        // as is a negative one.
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), hero);
        if (error != std::errc() || end != piece.data() + piece.size() || hero < 0) {
            eng::log("UserData: [%s] holds [%s]: no hero number; skipped", kHeroSelection, piece.c_str());
            continue;
        }
        heroes.push_back(hero);
    }
    // Repairs the size for the caller without writing it back: with a minimum of 2 and a maximum
    // of 3, no heroes read as 0, 1, and 5, 6, 7, 8 read as 5, 6, 7.
    const HeroLimits limits = heroLimits();
    while (static_cast<int>(heroes.size()) < limits.min) heroes.push_back(nextFreeHero(heroes, -1));
    if (static_cast<int>(heroes.size()) > limits.max) heroes.resize(static_cast<size_t>(limits.max));
    return heroes;
}

// Slots keep their heroes: with an active slot, the chosen hero takes that slot and the hero
// there moves to the chosen hero's old slot (or leaves the squad when the chosen one was not in
// it). Without one, the chosen hero joins at the end and the first leaves when the squad is full.
//
// Hero numbers and slots come from screen descriptions and the squad size from the configuration,
// which need not agree: a negative hero is not selected, and a slot past the squad counts as none
// (both logged).
void UserData::hero_select(int hero) {
    if (hero < 0) {
        eng::log("UserData: [%d] is no hero number; nothing selected", hero);
        return;
    }
    const HeroLimits limits = heroLimits();
    // With duplicates gone a hero holds one slot at most, which the single swap below depends on.
    // Removing them can leave too few heroes, hence the second filling.
    std::vector<int> heroes = withoutLaterDuplicates(hero_getSelected());
    while (static_cast<int>(heroes.size()) < limits.min) heroes.push_back(nextFreeHero(heroes, -1));
    int slot = _activeSlot;
    if (slot >= limits.max) {
        eng::log(
            "UserData: slot [%d] is past the squad of %d ([heroesCountSelectMax]); the hero joins at the end",
            slot, limits.max);
        slot = -1;
    }
    // Fills the squad up to the slot, leaving out the chosen hero so that it does not appear
    // twice.
    if (slot >= 0) {
        while (static_cast<int>(heroes.size()) <= slot) heroes.push_back(nextFreeHero(heroes, hero));
        // Looked up before the slot is overwritten, or find() could meet the new entry. With squad
        // 4, 7 and slot 0, choosing 7 gives 7, 4 and choosing 9 gives 9, 7.
        const auto previous = std::find(heroes.begin(), heroes.end(), hero);
        const int displaced = heroes[static_cast<size_t>(slot)];
        heroes[static_cast<size_t>(slot)] = hero;
        if (previous != heroes.end() && previous - heroes.begin() != slot) *previous = displaced;
    } else {
        // Removed first, so that a hero already in the squad moves to the end without pushing
        // another out: with a maximum of 3, choosing 2 turns 1, 2, 3 into 1, 3, 2, while choosing
        // 5 gives 2, 3, 5.
        heroes.erase(std::remove(heroes.begin(), heroes.end(), hero), heroes.end());
        if (static_cast<int>(heroes.size()) >= limits.max) heroes.erase(heroes.begin());
        heroes.push_back(hero);
    }
    hero_writeArray(std::move(heroes));
}

// The stored list may fall below the minimum here; hero_getSelected() fills it up when it is read.
void UserData::hero_unselect(int hero) {
    std::vector<int> heroes = hero_getSelected();
    heroes.erase(std::remove(heroes.begin(), heroes.end(), hero), heroes.end());
    hero_writeArray(std::move(heroes));
}

// Stores the numbers as "4,7" without duplicates and does not check the squad limits. The observer
// is told even when the list is the same as before.
void UserData::hero_writeArray(std::vector<int> heroes) {
    std::string text;
    for (int hero : withoutLaterDuplicates(heroes)) {
        if (!text.empty()) text += ',';
        text += std::to_string(hero);
    }
    write_string(kHeroSelection, text);
    _selectionObserver.pushevent();
}

void UserData::writeTimeStamp(const std::string& key) {
    write_string(key, timeStampNow(wallClock()));
}

// A missing or unreadable stamp counts as no time passed. The stamp itself is not moved, so the
// caller renews it once the time is used, or the same seconds would count twice;
// ScoreByTime::checktime() does so through savetime().
long long UserData::getElapsedTimeFromPreviosLaunch(const std::string& key) const {
    const std::string stamp = get_string(key);
    if (stamp.empty()) return 0;
    const auto seconds = secondsSinceTimeStamp(stamp, wallClock());
    if (!seconds) {
        eng::log("UserData: [%s] holds [%s]: no time stamp; taken as now", key.c_str(), stamp.c_str());
        return 0;
    }
    return *seconds;
}

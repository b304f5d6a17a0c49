#pragma once

#include "sx/Observer.h"
#include "sx/Singlton.h"
#include "sx/common/Conversions.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The player's progress: one XML document ("root", a child per key with a "value" attribute),
// kept in memory and written as "xmlfile_pugi.xml" in the writable directory by save().
//
// The file is never left half-written: save() goes through a flushed temporary file and a rename,
// and keeps the file it replaces as kBackupName. An unreadable file is moved aside (kFileName +
// ".unreadable", numbered when taken) and the backup is loaded instead; a store that had to be
// recovered that way is never taken for a fresh installation, so the starting gifts are not
// granted again. Keys must be XML element names; others are refused with a log line.
//
// The file is outside input. Only its shape (the schema type "userdata") is kept: root -> key
// elements with a "value"; anything else it holds (nested elements, text, other attributes, later
// copies of a key) is dropped with one log line, so nothing kept grows with the depth of what was
// read. Numbers read through the accessors below are brought into their range (logged), so no
// arithmetic on them can overflow.
class UserData : public sx::Singlton<UserData> {
public:
    static constexpr const char* kFileName = "xmlfile_pugi.xml";
    static constexpr const char* kBackupName = "xmlfile_pugi.xml.backup";
    static constexpr const char* kUnreadableSuffix = ".unreadable";

    // The one-time starting gifts: gold (int, 1 once granted), the default bonus items (bool, true
    // while still to be granted) and the full fuel tank (granted while the fuel stamp is empty).
    static constexpr const char* kStartingGoldGranted = "award_was_obtained_for_real_default";
    static constexpr const char* kDefaultBonusItemsPending = "bonusitemdefaultgetted";
    static constexpr const char* kFuelTimeStamp = "score_timer";

    static constexpr const char* kBonusItemsFile = "ini/bonusitems.xml";

    // The highest laboratory level of a tower kind, and more levels than any campaign has.
    static constexpr int kMaxTowerUpgradeLevel = 5;
    static constexpr int kMaxLevelCount = 100000;

    using SelectionObserver = sx::ObServer<UserData, std::function<void()>>;
    using TowerObserver = sx::ObServer<UserData, std::function<void(const std::string&)>>;

    void onCreate() override;

    // Letters, digits, '_', '-' and '.', not starting with a digit, '-' or '.'.
    static bool isValidKey(std::string_view key);

    void write_string(const std::string& key, const std::string& value);
    std::string get_string(const std::string& key, const std::string& defaultValue = "") const;

    // Unsigned 64-bit values are kept whole in decimal (the common text form keeps 32 bits).
    template <class T>
    void write(const std::string& key, const T& value) {
        if constexpr (std::is_same_v<T, std::uint64_t>) {
            write_string(key, std::to_string(value));
        } else {
            write_string(key, sx::toStr(value));
        }
    }
    void write(const std::string& key, const char* value) { write_string(key, value); }
    template <class T>
    T get(const std::string& key, const T& defaultValue = T()) const {
        const std::string text = get_string(key);
        if (text.empty()) return defaultValue;
        if constexpr (std::is_same_v<T, std::uint64_t>) {
            std::uint64_t value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            return error == std::errc() ? value : defaultValue;
        } else {
            return sx::strTo<T>(text);
        }
    }

    // The integer under key brought into lo..hi (a value outside is logged, naming the key, and
    // replaced by the nearest bound); defaultValue when nothing is stored.
    int get_clamped(const std::string& key, int lo, int hi, int defaultValue = 0) const;

    // Writes the whole document; false (and a log line) when it could not be written: the data
    // stays in memory and the next save writes it all again.
    bool save();
    // Empties the document and saves it.
    void clear();

    // Reads the file again (start-up, tests, a change of the writable directory).
    void reload();
    std::string filePath() const;
    std::string backupPath() const;
    // Whether the last reload had to fall back from an unreadable or missing file.
    bool wasRecovered() const { return _recovered; }

    // Level progress; levels are indexed from 0.
    void level_complite(int level);
    int level_getCountPassed() const;
    void level_setCountPassed(int count);
    int level_incrementPassed();
    int level_getScoresByIndex(int level) const;
    // Keeps the best: a lower count than the stored one is not written.
    void level_setScoresByIndex(int level, int stars);

    // Laboratory levels of tower kinds.
    int tower_upgradeLevel(const std::string& name) const;
    void tower_upgradeLevel(const std::string& name, int level);
    TowerObserver& observerTowerUpgrade() { return _towerObserver; }

    // Bonus item counts, never below 0.
    int bonusitem_count(int index) const;
    int bonusitem_add(int index, int count);
    int bonusitem_sub(int index, int count) { return bonusitem_add(index, -count); }
    // Once per installation: the items of kBonusItemsFile with their "initcount" (or "default").
    void bonusitem_grantDefaults();

    // The hero squad: a list of hero numbers, slot by slot.
    std::vector<int> hero_getSelected() const;
    void hero_select(int hero);
    void hero_unselect(int hero);
    void hero_writeArray(std::vector<int> heroes);
    // -1: none; a selected hero then joins at the end.
    void hero_setActiveSlot(int slot) { _activeSlot = slot; }
    int hero_getActiveSlot() const { return _activeSlot; }
    SelectionObserver& observerHeroSelection() { return _selectionObserver; }

    // Time stamps of the wall clock (Director's clock).
    void writeTimeStamp(const std::string& key);
    // Seconds from the stamp under key to now: 0 when nothing (or no stamp) is stored, or when
    // the stamp lies in the future (the clock was set back).
    long long getElapsedTimeFromPreviosLaunch(const std::string& key) const;

private:
    friend class sx::Singlton<UserData>;
    UserData() = default;

    void resetDocument();
    bool loadFile(const std::string& path, std::string& problem);
    void keepKeysOnly(const std::string& path);
    void keepAside(const std::string& path, const std::string& problem);
    bool hasKeptUnreadableFiles() const;
    void markStartingGiftsGiven();

    pugi::xml_document _doc;
    bool _recovered = false;
    int _activeSlot = -1;
    SelectionObserver _selectionObserver;
    TowerObserver _towerObserver;
};

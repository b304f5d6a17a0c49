/*
 * Fills a flat table of text values from an XML document and then completes it with defaults.
 * Creation of the singleton leads through load(), loadFromText() and loadDocument(), where the
 * general keys are read first and the Android ones over them. A file that cannot be read or parsed
 * leaves the table empty. setDefaults() has to be called after loading, because it adds just the
 * keys that are still absent.
 */
#include "Config.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <utility>

namespace {

// Comments and other nodes that are not elements are skipped. The last argument of set() makes a
// later value replace an earlier one, which is what lets the second pass in loadDocument()
// override the first. The "platforms" element itself also passes through here as a key.
void readKeys(sx::ParamCollection& values, const pugi::xml_node& parent) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        values.set(child.name(), child.text().as_string(), true);
    }
}

}  // namespace

void Config::onCreate() {
    load(kFile);
}

void Config::load(const std::string& path) {
    const std::string text = eng::FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty()) {
        eng::log("Config: cannot read [%s]; defaults apply", path.c_str());
        _values.clear();
        return;
    }
    loadFromText(text);
}

void Config::loadFromText(const std::string& xml) {
    // Cleared before parsing, so a failed parse cannot leave values of the previous document
    // behind. Defaults are lost as well, so setDefaults() is needed again after a reload.
    _values.clear();
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_string(xml.c_str());
    if (!result) {
        eng::log("Config: [%s] at offset %d; defaults apply", result.description(),
                 static_cast<int>(result.offset));
        return;
    }
    loadDocument(doc);
}

void Config::loadDocument(const pugi::xml_document& doc) {
    const pugi::xml_node root = doc.document_element();
    if (!root) return;
    readKeys(_values, root);
    // pugixml returns a null node for a missing child and lets it be walked as an empty one, so a
    // document without this section needs no check.
    readKeys(_values, root.child("platforms").child("android"));
}

void Config::setDefaultValue(const std::string& key, const std::string& value) {
    _values.set(key, value, false);
}

void Config::setDefaults() {
    static constexpr std::pair<const char*, const char*> kDefaults[] = {
        {"useFuel", "yes"},
        {"useFreeFuel", "yes"},
        {"useFreeGold", "yes"},
        {"freeGoldAsVideo", "no"},
        {"useStarsForUnlock", "no"},
        {"useAds", "yes"},
        {"showAdInPause", "no"},
        {"adsTypeBanner", "none"},
        {"useLeaderboards", "no"},
        {"useEula", "no"},
        {"useUsersGift", "no"},
        {"useRateSpeedButton", "no"},
        {"speedRate", "2"},
        {"useDailyReward", "no"},
        {"hideMainLogo", "no"},
        {"hideMoreButton", "no"},
        {"desertBuild", "yes"},
        {"useRateMe", "yes"},
        {"useStatistic", "yes"},
        {"levelMapSize", "1024x768"},
        {"resourceGameSceneFolder", "images/gamescene/"},
        {"resourceHeroRoomFolder", "images/heroroom/"},
        {"designresolution", "default"},
        {"launchversion", "1"},
        {"shopversion", "1"},
        {"lab_usepopup", "no"},
        {"SmartSceneOpacityBackLayer", "204"},
        {"towerparameter_maxvalue", "10"},
        {"blockHeroesBeforeFirstWave", "no"},
        {"multipleActiveSkills", "no"},
        {"useFreeCoinsButton", "yes"},
        {"useDialogs", "no"},
        {"instanttowerbuild", "no"},
        {"online_frequencyGameUpdate", "0.5"},
        {"online_disconnectGameDuration", "10"},
        {"online_runbot_duration", "7"},
        {"scrollerEnabled", "no"},
        {"heroesCountSelectMin", "1"},
    };
    for (const auto& [key, value] : kDefaults) setDefaultValue(key, value);
    // With heroesCount 3 and no heroesAvailabled in the file, the latter becomes "3"; a value from
    // the file stays. Without heroesCount the key remains absent.
    if (has("heroesCount")) setDefaultValue("heroesAvailabled", get("heroesCount"));
}

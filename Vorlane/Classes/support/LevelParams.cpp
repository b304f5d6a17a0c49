/*
 * Holds the per-level rewards and costs and the multiplayer bets, and moves the player's money
 * when a level starts or ends. load() fills both lists; the getters answer from them, and
 * onLevelStarted() and the onLevelFinished functions use the same data to charge or pay, then
 * save. Multiplayer takes its cost and award from the chosen bet and ignores the level number,
 * while the other modes look the level up through find(). Levels are counted from 0 here but from
 * 1 in the XML.
 */
#include "support/LevelParams.h"

#include "Config.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Backend.h"
#include "engine/platform/FileUtils.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

#include <pugixml.hpp>

#include <climits>

namespace {

// An empty text fails without a log line, a parse error with one. The caller owns the document and
// must keep it alive while it uses nodes from it.
bool loadDocument(pugi::xml_document& doc, const std::string& file) {
    const std::string text = eng::FileUtils::getInstance()->getStringFromFile(file);
    if (text.empty()) return false;
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result) eng::log("LevelParams: cannot parse [%s]: %s", file.c_str(), result.description());
    return static_cast<bool>(result);
}

LevelParams::Level readLevel(const pugi::xml_node& node) {
    LevelParams::Level level;
    // Each field passes its own initial value as the default, so a missing attribute leaves the
    // default of Level in place.
    level.star1 = node.attribute("star1").as_int(level.star1);
    level.star2 = node.attribute("star2").as_int(level.star2);
    level.star3 = node.attribute("star3").as_int(level.star3);
    level.starhard = node.attribute("starhard").as_int(level.starhard);
    level.starshard = node.attribute("starshard").as_int(level.starshard);
    // payWin() stores 3 + starshard as the level's best and reads it back limited to 3 +
    // kMaxHardStars. A larger number would come back smaller and pay its stars again on each win.
    if (level.starshard < 0 || level.starshard > LevelParams::kMaxHardStars) {
        const int safe = std::clamp(level.starshard, 0, LevelParams::kMaxHardStars);
        eng::log("LevelParams: [%s] starshard [%d] is outside 0..%d; %d used", node.name(), level.starshard,
                 LevelParams::kMaxHardStars, safe);
        level.starshard = safe;
    }
    level.tickets = node.attribute("tickets").as_int(level.tickets);
    level.ticketshard = node.attribute("ticketshard").as_int(level.ticketshard);
    level.fuel = node.attribute("fuel").as_int(level.fuel);
    level.fuelhard = node.attribute("fuelhard").as_int(level.fuelhard);
    level.gold = node.attribute("gold").as_int(level.gold);
    return level;
}

int betKind(const std::string& type) {
    if (type == "gold") return ScoreCounter::Gold;
    if (type == "fuel") return ScoreCounter::Fuel;
    if (type == "ticket") return ScoreCounter::Tickets;
    return -1;
}

// Hard mode pays one fixed amount for any win. Normal and Survival go by the stars: 1 pays star1,
// 2 pays star2, and 3 or more pay star3.
int awardGold(const LevelParams::Level& level, int stars, int mode) {
    if (stars < 1) return 0;
    if (mode == LevelParams::Hard) return level.starhard;
    if (mode != LevelParams::Normal && mode != LevelParams::Survival) return 0;
    return stars == 1 ? level.star1 : stars == 2 ? level.star2 : level.star3;
}

int ticketsOf(const LevelParams::Level& level, int mode) {
    return mode == LevelParams::Normal ? level.tickets : mode == LevelParams::Hard ? level.ticketshard : 0;
}

void save() {
    UserData::shared().save();
}

}  // namespace

void LevelParams::onCreate() {
    load();
    grantStartingGold();
}

void LevelParams::load(const std::string& file) {
    _levels.clear();
    _bets.clear();
    // The choice is an index into the list just cleared, so it returns to the first bet.
    _currentBet = 0;
    pugi::xml_document doc;
    if (!loadDocument(doc, file)) return;
    const pugi::xml_node root = doc.document_element();
    // Reading stops at the first missing number: with level_1, level_2 and level_4 only two levels
    // are loaded. level_1 is stored at index 0.
    for (int number = 1;; ++number) {
        const pugi::xml_node node = root.child(("level_" + std::to_string(number)).c_str());
        if (!node) break;
        _levels.push_back(readLevel(node));
    }
    for (pugi::xml_node node = root.child("multiplayer_bets").first_child(); node;
         node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        const std::string type = node.attribute("type").as_string();
        const int kind = betKind(type);
        if (kind < 0) {
            // A skipped bet takes no place in the list, so the indexes used by
            // setPayForMultiplayer() count the accepted bets only.
            eng::log("LevelParams: [%s] bet of type [%s] skipped: gold, fuel or ticket", file.c_str(),
                     type.c_str());
            continue;
        }
        _bets.push_back(Bet{kind, node.attribute("cost").as_int(0), node.attribute("award").as_int(0)});
    }
}

void LevelParams::grantStartingGold(const std::string& file) {
    auto& data = UserData::shared();
    // The flag in the player data makes this a one-time grant, although onCreate() calls it on
    // each start.
    if (data.get<int>(UserData::kStartingGoldGranted, 0) != 0) return;
    pugi::xml_document doc;
    // The flag is not yet set here, so an unreadable file leaves the grant open for a later start.
    if (!loadDocument(doc, file)) return;
    const int gold = doc.document_element().child("default").attribute("value").as_int(0);
    if (gold > 0) ScoreCounter::shared().addMoney(ScoreCounter::Gold, gold, true);
    // Set even when the value is 0 or below: raising it in the file later gives this player
    // nothing.
    data.write<int>(UserData::kStartingGoldGranted, 1);
}

// `what` only completes the message shown for an unknown level. The pointer goes into _levels and
// is good until the next load().
const LevelParams::Level* LevelParams::find(int level, const char* what) const {
    if (level >= 0 && level < getLevelCount()) return &_levels[static_cast<size_t>(level)];
    const std::string text =
        std::string("Sorry, I have not ") + what + " for level [" + std::to_string(level) + "]";
    if (auto* backend = eng::Director::getInstance()->getBackend()) backend->showMessageBox("Error", text);
    return nullptr;
}

const LevelParams::Bet* LevelParams::currentBet() const {
    // The check is needed even for the initial index 0, because the list may be empty.
    const bool valid = _currentBet >= 0 && _currentBet < getMultiplayerCount();
    return valid ? &_bets[static_cast<size_t>(_currentBet)] : nullptr;
}

int LevelParams::getMaxStars(int level, int mode) const {
    // Answered without a lookup, so an unknown level brings up no message in this mode.
    if (mode == Normal) return 3;
    if (mode != Hard) return 0;
    const Level* data = find(level, "award");
    return data ? data->starshard : 0;
}

int LevelParams::getAwardGold(int level, int stars, int mode) const {
    if (mode == Multiplayer) {
        const Bet* bet = currentBet();
        return bet ? bet->award : 0;
    }
    const Level* data = find(level, "award");
    return data ? awardGold(*data, stars, mode) : 0;
}

int LevelParams::getTickets(int level, int mode) const {
    const Level* data = find(level, "award");
    return data ? ticketsOf(*data, mode) : 0;
}

void LevelParams::getPayForLevel(int level, int mode, int& kind, int& amount) const {
    // Set first, so that each early return below means "nothing to pay": kind -1, amount 0.
    kind = -1;
    amount = 0;
    if (mode == Multiplayer) {
        if (const Bet* bet = currentBet()) {
            kind = bet->kind;
            amount = bet->cost;
        }
        return;
    }
    const bool useFuel = Config::shared().get<bool>("useFuel");
    const Level* data = find(level, useFuel ? "fuel" : "gold");
    if (!data) return;
    // Fuel goes before gold, and only one of them is charged. With fuel in use, a fuel cost of 0
    // and a gold cost of 50, Normal mode costs 50 gold; with a fuel cost of 2 it costs 2 fuel and
    // no gold. Survival can cost fuel but never gold.
    const int fuel = !useFuel ? 0 : mode == Hard ? data->fuelhard : data->fuel;
    const int gold = mode == Normal || mode == Hard ? data->gold : 0;
    if (fuel >= 1) {
        kind = ScoreCounter::Fuel;
        amount = fuel;
    } else if (gold >= 1) {
        kind = ScoreCounter::Gold;
        amount = gold;
    }
}

LevelParams::Bet LevelParams::getMultiplayerBet(int index) const {
    const bool valid = index >= 0 && index < getMultiplayerCount();
    ENG_ASSERT(valid, "bet index within the list");
    // Checked again beside the assert, so that an index outside the list gives an empty Bet where
    // asserts do not stop the program.
    return valid ? _bets[static_cast<size_t>(index)] : Bet{};
}

void LevelParams::setPayForMultiplayer(int index) {
    const bool valid = index >= 0 && index < getMultiplayerCount();
    ENG_ASSERT(valid, "bet index within the list");
    if (valid) _currentBet = index;
}

void LevelParams::onLevelStarted(int level, int mode) {
    int kind = -1;
    int amount = 0;
    getPayForLevel(level, mode, kind, amount);
    // A kind of -1 means that the level is free, and it must not reach the counter as a currency.
    if (kind >= 0) ScoreCounter::shared().subMoney(kind, amount, true, "level_pay");
    save();
}

void LevelParams::onLevelFinished(int level, const Result& result, int mode) {
    // A loss pays nothing, but the save still follows.
    if (!result.isLoss()) payWin(level, result.paidStars(), mode);
    save();
}

void LevelParams::payWin(int level, int stars, int mode) {
    auto& counter = ScoreCounter::shared();
    if (mode == Multiplayer) {
        const Bet* bet = currentBet();
        // The award is paid in the currency of the bet, which need not be gold.
        if (bet && stars > 0) counter.addMoney(bet->kind, bet->award, true);
        return;
    }
    const Level* data = find(level, "award");
    if (!data) return;
    counter.addMoney(ScoreCounter::Gold, awardGold(*data, stars, mode), true);
    counter.addMoney(ScoreCounter::Tickets, ticketsOf(*data, mode), true);
    // Gold is already 0 without stars, and the best result needs at least one star to change.
    if (stars < 1) return;
    // A best above 3 is a hard-mode completion on the map.
    const int value = mode == Hard ? 3 + data->starshard : std::min(stars, 3);
    auto& store = UserData::shared();
    const std::string key = "levelstars_" + std::to_string(level);
    // The key holds the level alone, so Normal and Hard share one best value. It is limited on
    // reading, so a damaged entry cannot distort the difference below.
    const int best = store.get_clamped(key, 0, 3 + kMaxHardStars);
    // Only the improvement is paid: from a best of 2, a win with 3 stars adds 1, and repeating it
    // adds none. A Hard win with starshard 2 has the value 5 and adds 2 to a best of 3.
    if (value > best) {
        store.write<int>(key, value);
        counter.addMoney(ScoreCounter::Stars, value - best, true);
    }
}

void LevelParams::onLevelFinishedSurvival(int level, int wavesPassed, int mode) {
    (void)mode;
    if (const Level* data = find(level, "award")) {
        // Each wave passed pays star1: 50 gold and 12 waves make 600. A negative wave count pays
        // 0, and the product is formed as long long so that it can be capped at INT_MAX before the
        // cast.
        const long long gold = static_cast<long long>(data->star1) * std::max(0, wavesPassed);
        ScoreCounter::shared().addMoney(ScoreCounter::Gold,
                                        static_cast<int>(std::min<long long>(gold, INT_MAX)), true);
    }
    // Saved even when the level is unknown and nothing was paid.
    save();
}

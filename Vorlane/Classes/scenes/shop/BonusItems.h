#pragma once

#include <string>
#include <vector>

// The bonus item table, "ini/bonusitems.xml": every child element of the document's first element
// is one item, its tag the item's name, "cost" its gold price and "default" its number in the
// player data (bonusitem_count); "initcount" is what a new player gets. Read each time a shop
// opens, so the shop sells what the file says now.
inline constexpr const char* kBonusItemTable = "ini/bonusitems.xml";

struct BonusItem {
    std::string name;
    int cost = 0;
    int number = 0;
};

// The items in file order; a missing or unreadable file gives none, with a log line.
std::vector<BonusItem> readBonusItems(const std::string& file = kBonusItemTable);
// The item of that name in the list, or null.
const BonusItem* findBonusItem(const std::vector<BonusItem>& items, const std::string& name);

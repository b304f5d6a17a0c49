#pragma once

#include <string>
#include <vector>

// One gift of the daily list ("ini/daily_reward/gifts.xml"): the children of "gifts" in order,
// the element's name giving the type ("gold", "fuel", "ticket", "item1" ... "item5", anything
// else the sixth item) and "count" the amount.
struct DailyGift {
    enum Type : int { Gold = 0, Fuel = 1, Ticket = 6, Item1 = 7, OtherItem = 12 };
    int type = Gold;
    int count = 0;
};

// Empty, logged, when the file is missing or unreadable.
std::vector<DailyGift> readDailyGifts(const std::string& file);
int dailyGiftType(const std::string& elementName);
// Adds the gift to the player's money or bonus items and saves.
void applyDailyGift(const DailyGift& gift);

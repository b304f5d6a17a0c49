/*
 * Turns the XML gift list into DailyGift values and pays one of them out. dailyGiftType makes a
 * number of an element's name, and applyDailyGift later sorts that number into a currency of
 * ScoreCounter or a bonus item of UserData, so both depend on the values of the enum.
 */
#include "scenes/daily/DailyGifts.h"

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;

const sx::schema::Declaration kGift("daily_reward/gift", "", [](sx::schema::Type& type) {
    type.attribute("count", Kind::Int).fallback("0");
});
// Any child name is accepted, because the name itself carries the gift's type.
const sx::schema::Declaration kGifts("daily_reward/gifts", "",
                                     [](sx::schema::Type& type) { type.child("*", "daily_reward/gift"); });

}  // namespace

int dailyGiftType(const std::string& name) {
    if (name == "gold") return DailyGift::Gold;
    if (name == "fuel") return DailyGift::Fuel;
    if (name == "ticket") return DailyGift::Ticket;
    // The digit is counted from Item1: "item3" gives 7 + 2 = 9, while "item6" or "item12" fails
    // the test and becomes OtherItem.
    if (name.size() == 5 && name.starts_with("item") && name[4] >= '1' && name[4] <= '5')
        return DailyGift::Item1 + (name[4] - '1');
    return DailyGift::OtherItem;
}

std::vector<DailyGift> readDailyGifts(const std::string& file) {
    std::vector<DailyGift> gifts;
    const std::string text = eng::FileUtils::getInstance()->getStringFromFile(file);
    pugi::xml_document doc;
    if (text.empty() || !doc.load_buffer(text.data(), text.size())) {
        eng::log("DailyGifts: cannot read [%s]; no daily gift", file.c_str());
        return gifts;
    }
    for (pugi::xml_node element : doc.document_element().children()) {
        if (element.type() != pugi::node_element) continue;
        const sx::schema::Reader read("daily_reward/gift", element, file);
        gifts.push_back({dailyGiftType(element.name()), read.integer("count")});
    }
    return gifts;
}

void applyDailyGift(const DailyGift& gift) {
    auto& counter = ScoreCounter::shared();
    switch (gift.type) {
        case DailyGift::Gold:
            counter.addMoney(ScoreCounter::Gold, gift.count, true);
            break;
        case DailyGift::Fuel:
            counter.addMoney(ScoreCounter::Fuel, gift.count, true);
            break;
        case DailyGift::Ticket:
            counter.addMoney(ScoreCounter::Tickets, gift.count, true);
            break;
        default:
            // Bonus items are numbered from 1 here: Item1 gives 7 - 6 = 1 and OtherItem gives 12 -
            // 6 = 6.
            UserData::shared().bonusitem_add(gift.type - 6, gift.count);
            break;
    }
    UserData::shared().save();
}

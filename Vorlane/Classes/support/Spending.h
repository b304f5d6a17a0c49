#pragma once

#include <functional>
#include <string>

#include "support/ScoreCounter.h"

// The one way a screen pays for something: check, charge, apply, save, report.
//
//     const auto outcome = spending::spend({ScoreCounter::Gold, price, "itemshop.mine",
//                                           [&] { UserData::shared().bonusitem_add(1, 1); }});
//
// A price below 1 is not for sale (logged, naming the reason); a balance below the price refuses.
// Either way nothing is charged and nothing applied. Otherwise the price is taken (persisted, the
// reason feeds analytics), `apply` runs, and the player data is saved, all in this one call, so
// that no window can charge now and grant later (or the other way round).
namespace spending {

enum class Outcome { Bought, NotEnough, NotForSale };

struct Purchase {
    int kind = ScoreCounter::Gold;
    int price = 0;
    std::string reason;
    std::function<void()> apply;
};

Outcome spend(const Purchase& purchase);

}  // namespace spending

/*
 * Runs a purchase as one sequence and returns at the first failed check, before the balance is
 * touched.
 */
#include "support/Spending.h"

#include "engine/base/Log.h"
#include "support/UserData.h"

namespace spending {

Outcome spend(const Purchase& purchase) {
    if (purchase.price < 1) {
        eng::log("spending: [%s] costs [%d]; below 1 it is not for sale", purchase.reason.c_str(),
                 purchase.price);
        return Outcome::NotForSale;
    }
    auto& counter = ScoreCounter::shared();
    if (counter.getMoney(purchase.kind) < purchase.price) return Outcome::NotEnough;
    counter.subMoney(purchase.kind, purchase.price, true, purchase.reason);
    // Runs after the charge, so it sees the reduced balance, and before the save, which then
    // covers both.
    if (purchase.apply) purchase.apply();
    UserData::shared().save();
    return Outcome::Bought;
}

}  // namespace spending

#pragma once

#include <string>
#include <vector>

#include "scenes/shop/BonusItems.h"
#include "support/OnceLock.h"
#include "sx/IntrusivePtr.h"
#include "sx/LayerExt.h"

// The shop window: bonus items bought for gold, the pending gift, rewarded videos for currency.
// Its layout ("ini/shop/shop.xml", or "ini/shop2/layer" + N + ".xml" for the second version)
// names the operations as callbacks: "item:" + name buys one item of the bonus item table,
// "gift:" + name ("gift_gold", "gift_fuel", "gift_gear", "gift_ticket") collects the pending gift,
// "video:" + word ("gold", "fuel", "gear", "ticket") asks for a rewarded video.
//
// What the window shows, by node path: "panel/gold" (a label, the player's gold), for each item
// "panel/items/" + name (its buy button, showing the price, enabled while the gold reaches it)
// and "panel/counts/" + name (a label, "x" + the count); "panel/gifts/" + gift is the gift's
// button, hidden once collected. The node "battle" holds what only a shop opened
// from a battle offers (battle money: "video:gear", "gift:gift_gear"); elsewhere it is hidden and
// those operations are refused. When the window loads, the macro of each gift + "_actived" is
// "yes" exactly for the gift "shopgift" names. The layout's event "not_enough_gold" runs when the
// gold does not reach a price, "bonusitem_purchased_" + name after a purchase.
//
// Every operation guards itself: a press while the last one is settling, or once the window is
// closing, does nothing; charge and grant happen in one step (spending::spend) and are saved.
class ShopLayer : public sx::LayerExt {
public:
    static constexpr const char* kLayout = "ini/shop/shop.xml";
    // The item and gift pictures, as "shop::" + frame.
    static constexpr const char* kAtlas = "images/shop/shop.atlas";
    // The time a buy button rests after a purchase: a double tap buys once.
    static constexpr float kBuyRest = 0.4f;

    // The layout of a "shopversion" (below 2: the first shop; 2: the second, layout N).
    static std::string layoutFile(int version, int layout);
    // Null, logged, when the layout is missing.
    static sx::IntrusivePtr<ShopLayer> create(const std::string& layout = kLayout, bool fromBattle = false,
                                              const std::string& items = "ini/bonusitems.xml");

    void onEnter() override;
    void onExit() override;
    void disappearance() override;
    Callback get_callback_by_description(const std::string& name) override;

    // Each true when it bought or granted.
    bool purchaseItem(const std::string& name);
    bool gift(const std::string& name);
    bool video(const std::string& word);

    bool isFromBattle() const { return _fromBattle; }
    const std::vector<BonusItem>& getItems() const { return _items; }
    // What a completed video for that kind adds now: fuel stops at the tank's capacity.
    static int videoGain(int kind, int amount);

private:
    bool build(const std::string& layout, bool fromBattle, const std::string& items);
    void refresh();
    // Battle money is only offered in a battle.
    bool offeredHere(int kind, const std::string& what) const;

    std::vector<BonusItem> _items;
    bool _fromBattle = false;
    OnceLock _lock;
    bool _observing = false;
    int _observerId = 0;
};

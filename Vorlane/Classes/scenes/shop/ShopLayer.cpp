/*
 * Sells bonus items for gold, pays out the pending gift and asks for rewarded videos, keeping the
 * window's labels and buttons in step with the player's data. create() calls build(), which reads
 * the items and then loads the layout that shows them; from then on refresh() runs on entry, on a
 * change of gold and after a purchase. The layout's callbacks lead to purchaseItem(), gift() and
 * video(), which share _lock: each takes it before acting and releases it afterwards, and
 * disappearance() closes it.
 */
#include "scenes/shop/ShopLayer.h"

#include <algorithm>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionTween.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Backend.h"
#include "engine/platform/FileUtils.h"
#include "scenes/shop/ShopParams.h"
#include "support/ScoreByTime.h"
#include "support/ScoreCounter.h"
#include "support/Spending.h"
#include "support/UserData.h"
#include "support/VideoRewards.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/Audio/SoundNames.h"
#include "sx/ImageManager.h"
#include "sx/Language.h"
#include "sx/MenuItem.h"
#include "sx/Text.h"
#include "sx/common/macros.h"

namespace {

// Each shop's own id on the gold counter's observer list, so that two open shops do not share one.
int nextObserverId() {
    // Ids start above 0, as an _observerId of 0 means that the shop has none yet.
    static int last = 0x5400;
    return ++last;
}
constexpr const char* kGifts[] = {"gift_gold", "gift_fuel", "gift_gear", "gift_ticket"};

// Strips the prefix, so gift_fuel asks for the kind of the word fuel; a negative result means that
// there is no such gift.
int giftKind(const std::string& name) {
    if (!name.starts_with("gift_")) return -1;
    return ShopParams::kindOfWord(name.substr(5));
}

}  // namespace

// Version 2 with layout 3 gives ini/shop2/layer3.xml; a version below 2 ignores the layout number.
std::string ShopLayer::layoutFile(int version, int layout) {
    if (version < 2) return kLayout;
    return "ini/shop2/layer" + std::to_string(layout) + ".xml";
}

sx::IntrusivePtr<ShopLayer> ShopLayer::create(const std::string& layout, bool fromBattle,
                                              const std::string& items) {
    if (!eng::FileUtils::getInstance()->isFileExist(layout)) {
        eng::log("ShopLayer: layout [%s] not found; no shop", layout.c_str());
        return nullptr;
    }
    auto shop = eng::createWithInit<ShopLayer>();
    if (!shop || !shop->build(layout, fromBattle, items)) return nullptr;
    return sx::IntrusivePtr<ShopLayer>(shop.get());
}

bool ShopLayer::build(const std::string& layout, bool fromBattle, const std::string& items) {
    setName("shop");
    _fromBattle = fromBattle;
    _items = readBonusItems(items);
    sx::ImageManager::shared().load_plist(kAtlas, "shop");
    const std::string pending = UserData::shared().get_string("shopgift");
    std::vector<std::pair<std::string, std::string>> macros;
    for (const char* name : kGifts)
        macros.emplace_back(std::string(name) + "_actived", pending == name ? "yes" : "no");
    {
        // The macros have to be in force while the layout loads, since it is read then; the block
        // ends them afterwards.
        sx::macros::Temporal scoped(std::move(macros));
        load(layout);
    }
    setDisapparanceOnBackButton();
    if (eng::Node* battle = getChildByPath("battle")) battle->setVisible(_fromBattle);
    if (!_fromBattle)
        if (eng::Node* gear = getChildByPath("panel/gifts/gift_gear")) gear->setVisible(false);
    // Prices are written once, as _items does not change after this; an item without a button in
    // the layout is passed over.
    for (const BonusItem& item : _items)
        if (auto* button = dynamic_cast<sx::sxMenuItem*>(getChildByPath("panel/items/" + item.name)))
            button->setText(std::to_string(item.cost));
    refresh();
    return true;
}

void ShopLayer::onEnter() {
    LayerExt::onEnter();
    // The gold may have changed while the shop was away (under another window).
    refresh();
    // A second entry without an exit in between must not add the observer twice. The id is kept
    // for later entries.
    if (_observing) return;
    _observing = true;
    if (_observerId == 0) _observerId = nextObserverId();
    ScoreCounter::shared().observer(ScoreCounter::Gold).add(_observerId, [this](int) { refresh(); });
}

void ShopLayer::onExit() {
    if (_observing) ScoreCounter::shared().observer(ScoreCounter::Gold).remove(_observerId);
    _observing = false;
    LayerExt::onExit();
}

void ShopLayer::disappearance() {
    // Closing the lock first turns a second call into a no-op and refuses operations while the
    // window goes away.
    if (_lock.isClosed()) return;
    _lock.close();
    LayerExt::disappearance();
}

void ShopLayer::refresh() {
    const int gold = ScoreCounter::shared().getMoney(ScoreCounter::Gold);
    if (auto* label = dynamic_cast<sx::Text*>(getChildByPath("panel/gold")))
        label->setString(std::to_string(gold));
    for (const BonusItem& item : _items) {
        // An item costing below 1 stays disabled however much gold there is; one costing 50 is
        // enabled from 50 gold on.
        if (auto* button = dynamic_cast<sx::sxMenuItem*>(getChildByPath("panel/items/" + item.name)))
            button->setEnabled(item.cost >= 1 && gold >= item.cost);
        if (auto* count = dynamic_cast<sx::Text*>(getChildByPath("panel/counts/" + item.name)))
            count->setString("x" + std::to_string(UserData::shared().bonusitem_count(item.number)));
    }
}

bool ShopLayer::offeredHere(int kind, const std::string& what) const {
    if (kind != ScoreCounter::Gears || _fromBattle) return true;
    eng::log("ShopLayer: [%s] is battle money; only the shop of a battle offers it", what.c_str());
    return false;
}

bool ShopLayer::purchaseItem(const std::string& name) {
    const BonusItem* item = findBonusItem(_items, name);
    if (!item) {
        eng::log("ShopLayer: the item [%s] is not in the bonus item table; nothing charged", name.c_str());
        return false;
    }
    if (!_lock.take()) return false;
    const int number = item->number;
    const auto outcome = spending::spend({ScoreCounter::Gold, item->cost, "itemshop." + name,
                                          [number] { UserData::shared().bonusitem_add(number, 1); }});
    if (outcome == spending::Outcome::Bought) {
        sx::AudioEngine::shared().playEffect(sx::kSoundShopPurchase);
        runEvent("bonusitem_purchased_" + name);
        // The observer follows gold, not item counts, so the count labels are redrawn here after
        // the grant.
        refresh();
        // The button rests a moment, so that a double tap buys once.
        runAction(eng::Sequence::create(
            {eng::DelayTime::create(kBuyRest), eng::CallFunc::create([this] { _lock.release(); })}));
        return true;
    }
    _lock.release();
    if (outcome == spending::Outcome::NotEnough) runEvent("not_enough_gold");
    return false;
}

bool ShopLayer::gift(const std::string& name) {
    const int kind = giftKind(name);
    auto& data = UserData::shared();
    if (kind < 0 || data.get_string("shopgift") != name) {
        eng::log("ShopLayer: no gift [%s] is pending; nothing granted", name.c_str());
        return false;
    }
    // The refusal is tested first, so the lock is only taken when the gift may be given here.
    if (!offeredHere(kind, name) || !_lock.take()) return false;
    // The pending mark is cleared before the money is added, so the same gift cannot pass the
    // check above again; one save covers both.
    data.write_string("shopgift", "");
    ScoreCounter::shared().addMoney(kind, ShopParams::shared().amount(name), true);
    data.save();
    if (auto* button = dynamic_cast<eng::MenuItem*>(getChildByPath("panel/gifts/" + name))) {
        button->setEnabled(false);
        button->setVisible(false);
    }
    _lock.release();
    disappearance();
    return true;
}

int ShopLayer::videoGain(int kind, int amount) {
    if (kind != ScoreCounter::Fuel) return amount;
    const int balance = ScoreCounter::shared().getMoney(kind);
    const int capacity = ScoreByTime::shared().max_fuel();
    // With 8 fuel, a capacity of 10 and an amount of 5 the result is min(10, 13) - 8 = 2. A
    // balance of 12 would give -2, which is raised to 0 so that a video takes no fuel away.
    return std::max(0, std::min(capacity, balance + amount) - balance);
}

bool ShopLayer::video(const std::string& word) {
    const int kind = ShopParams::kindOfWord(word);
    if (kind < 0) {
        eng::log("ShopLayer: no video for [%s]", word.c_str());
        return false;
    }
    if (!offeredHere(kind, "video:" + word) || !_lock.take()) return false;
    const int amount = ShopParams::shared().amount("free_" + word);
    // The grant belongs to the video owner: it may run after this window closed.
    const int request = VideoRewards::shared().show("shop." + word, [kind, amount] {
        // Worked out when the grant runs, since the fuel may have changed after the request.
        const int added = videoGain(kind, amount);
        if (added > 0) {
            ScoreCounter::shared().addMoney(kind, added, true);
        } else {
            const std::string text = sx::Language::shared().string("fuel_not_incremented");
            if (auto* backend = eng::Director::getInstance()->getBackend(); backend && !text.empty())
                backend->showMessageBox("", text);
        }
        UserData::shared().save();
    });
    // Released at once, not when the video ends. A result of true means that the request was
    // taken, with the grant still to come.
    _lock.release();
    if (request == 0) {
        if (auto* backend = eng::Director::getInstance()->getBackend())
            backend->showMessageBox("", "No ads available. Please try again later.");
        return false;
    }
    return true;
}

sx::NodeExt::Callback ShopLayer::get_callback_by_description(const std::string& name) {
    if (name.starts_with("item:")) return [this, item = name.substr(5)](eng::Ref*) { purchaseItem(item); };
    // The captured gift hides the method of that name, hence this->gift. Only the callback's
    // prefix is cut: gift:gift_gold passes on gift_gold.
    if (name.starts_with("gift:")) return [this, gift = name.substr(5)](eng::Ref*) { this->gift(gift); };
    if (name.starts_with("video:")) return [this, word = name.substr(6)](eng::Ref*) { video(word); };
    return LayerExt::get_callback_by_description(name);
}

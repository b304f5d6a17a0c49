/*
 * Offers one award from an ordered list and hands it out at most once per window. create() goes
 * through its conditions from the cheapest to the costliest and gives null at the first that
 * fails, so a window exists only with a bonus award to show. The stored counter picks the award;
 * getGift() grants it, moves the counter on and saves.
 */
#include "scenes/usergifts/UserGifts.h"

#include <pugixml.hpp>

#include "Config.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/UserData.h"
#include "sx/ImageManager.h"
#include "sx/Text.h"
#include "sx/schema/Schema.h"

namespace {

const sx::schema::Declaration kGifts("usersgift/awards", "",
                                     [](sx::schema::Type& type) { type.child("*", "award"); });

}  // namespace

sx::IntrusivePtr<UserGifts> UserGifts::create(const std::string& file, const std::string& layout) {
    if (!Config::shared().get<bool>("useUsersGift")) return nullptr;
    auto* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(file) || !files->isFileExist(layout)) {
        eng::log("UserGifts: [%s] or [%s] not found; no gift", file.c_str(), layout.c_str());
        return nullptr;
    }
    const std::string text = files->getStringFromFile(file);
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) {
        eng::log("UserGifts: [%s] is not readable; no gift", file.c_str());
        return nullptr;
    }
    std::vector<sx::IntrusivePtr<Award>> awards;
    // Elements that give no award are left out, so the counter indexes the awards made, not the
    // XML elements.
    for (pugi::xml_node element : doc.document_element().children())
        if (element.type() == pugi::node_element)
            if (auto award = Award::create(element)) awards.push_back(award);
    const int counter = UserData::shared().get<int>(kCounterKey, 0);
    // The list is not repeated: with 5 awards, a counter of 5 or more offers nothing.
    if (counter < 0 || counter >= static_cast<int>(awards.size())) return nullptr;
    // The cast is null for an award of another type. The pointer stays good after the move of the
    // vector below, since the window then holds the same award objects.
    auto* bonus = dynamic_cast<AwardBonus*>(awards[counter].ptr());
    if (!bonus) return nullptr;
    auto window = eng::createWithInit<UserGifts>();
    if (!window) return nullptr;
    window->_awards = std::move(awards);
    window->_counter = counter;
    window->setName("usersgift");
    sx::ImageManager::shared().load_plist("images/shop/shop.atlas", "shop");
    window->load(layout);
    if (eng::Node* item = window->getChildByPath("gifts/" + std::to_string(bonus->getBonusIndex())))
        item->setVisible(true);
    // A count of 3 shows "x3"; 1 or less leaves the label empty.
    if (auto* count = dynamic_cast<sx::Text*>(window->getChildByPath("gifts/count")))
        count->setString(bonus->getCount() > 1 ? "x" + std::to_string(bonus->getCount()) : "");
    return sx::IntrusivePtr<UserGifts>(window.get());
}

bool UserGifts::getGift() {
    // The lock turns away a repeated press before anything is granted or counted.
    if (!_lock.take()) return false;
    _lock.close();
    _awards[_counter % _awards.size()]->get();
    // Written before the one save below, so the gift and the moved counter are stored together.
    UserData::shared().write<int>(kCounterKey, _counter + 1);
    UserData::shared().save();
    // Comes last because leaving the parent may release this window; no member may be used after
    // it.
    removeFromParent();
    return true;
}

sx::NodeExt::Callback UserGifts::get_callback_by_description(const std::string& name) {
    if (name == "get_gift") return [this](eng::Ref*) { getGift(); };
    return LayerExt::get_callback_by_description(name);
}

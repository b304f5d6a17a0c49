/*
 * Offers the survival levels for gold. The level file fills a table keyed by level number, and the
 * menu items of the loaded layout are tied to it by their names, which must be such numbers. A
 * press goes back to the table for the price, then either starts the level and closes the layer or
 * calls the shop.
 */
#include "scenes/map/SurvivalLayer.h"

#include <charconv>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/ScoreCounter.h"
#include "sx/MenuItem.h"
#include "sx/Text.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;

const sx::schema::Declaration kLevel("survival/level", "", [](sx::schema::Type& type) {
    type.attribute("number", Kind::Int)
        .required()
        .atLeast(0)
        .fallback("-1")
        .attribute("lives", Kind::Int)
        .atLeast(0)
        .fallback("0")
        .attribute("price", Kind::Int)
        .atLeast(0)
        .fallback("0");
});
const sx::schema::Declaration kLevelList("survival/levels", "", [](sx::schema::Type& type) {
    type.child("level", "survival/level");
});
const sx::schema::Declaration kFile("survival", "",
                                    [](sx::schema::Type& type) { type.child("levels", "survival/levels"); });

}  // namespace

// Returns null when either file is missing or the level file does not parse, so callers must check
// the result.
sx::IntrusivePtr<SurvivalLayer> SurvivalLayer::create(Start start, Shop shop) {
    auto* files = eng::FileUtils::getInstance();
    for (const char* file : {kLevels, kUi}) {
        if (!files->isFileExist(file)) {
            eng::log("SurvivalLayer: [%s] not found; the survival list is unavailable", file);
            return nullptr;
        }
    }
    auto layer = eng::createWithInit<SurvivalLayer>();
    layer->_start = std::move(start);
    layer->_shop = std::move(shop);
    if (!layer->build()) return nullptr;
    return sx::IntrusivePtr<SurvivalLayer>(layer.get());
}

bool SurvivalLayer::build() {
    pugi::xml_document doc;
    const std::string text = eng::FileUtils::getInstance()->getStringFromFile(kLevels);
    if (!doc.load_string(text.c_str())) {
        eng::log("SurvivalLayer: [%s] cannot be read; the survival list is unavailable", kLevels);
        return false;
    }
    for (pugi::xml_node entry : doc.first_child().child("levels").children()) {
        if (entry.type() != pugi::node_element) continue;
        const sx::schema::Reader read("survival/level", entry, kLevels);
        Entry e{read.integer("number"), read.integer("lives"), read.integer("price")};
        // An absent number arrives here as the fallback -1, which no real level can have.
        if (e.number < 0) {
            eng::log("SurvivalLayer: [%s] has an entry without a number", kLevels);
            continue;
        }
        // If a number is listed twice, the later entry replaces the earlier one.
        _entries[e.number] = e;
    }
    setName("survival");
    load(kUi);
    setDisapparanceOnBackButton();
    eng::Node* levels = getChildByPath("levels");
    // A layout without "levels" still gives a working layer, only with no level buttons bound.
    if (!levels) return true;
    for (const auto& child : levels->getChildren()) {
        const std::string& name = child->getName();
        int number = -1;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
        // The whole name must be a number: "12" binds to level 12, while "12a" stops at the "a"
        // and is skipped, as is an empty name.
        if (error != std::errc() || end != name.data() + name.size()) continue;
        auto* item = dynamic_cast<sx::sxMenuItem*>(child.get());
        const auto found = _entries.find(number);
        if (!item || found == _entries.end()) continue;
        item->setCallback([this, number](eng::Ref*) { choose(number); });
        if (auto* price = dynamic_cast<sx::Text*>(item->getChildByName("price")))
            price->setString(std::to_string(found->second.price));
        if (auto* lives = dynamic_cast<sx::Text*>(item->getChildByName("lives")))
            lives->setString(std::to_string(found->second.lives));
    }
    return true;
}

void SurvivalLayer::choose(int number) {
    const auto found = _entries.find(number);
    if (found == _entries.end()) return;
    // Having exactly the price is enough: 50 gold starts a level priced 50, 49 leads to the shop.
    // The amount is only compared here, not deducted.
    if (ScoreCounter::shared().getMoney(ScoreCounter::Gold) >= found->second.price) {
        if (_start) _start(number);
        // Must stay the last step, because the parent may hold the last reference and removal can
        // then destroy this layer.
        removeFromParent();
    } else if (_shop) {
        // The layer stays open, so the player can choose again afterwards. With no shop callback,
        // a press that cannot be paid does nothing.
        _shop();
    }
}

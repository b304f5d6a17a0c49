#include "scenes/map/SurvivalLayer.h"

#include <charconv>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/ScoreCounter.h"
#include "sx/MenuItem.h"
#include "sx/Text.h"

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
        Entry e{entry.attribute("number").as_int(-1), entry.attribute("lives").as_int(0),
                entry.attribute("price").as_int(0)};
        if (e.number < 0) {
            eng::log("SurvivalLayer: [%s] has an entry without a number", kLevels);
            continue;
        }
        _entries[e.number] = e;
    }
    setName("survival");
    load(kUi);
    setDisapparanceOnBackButton();
    eng::Node* levels = getChildByPath("levels");
    if (!levels) return true;
    for (const auto& child : levels->getChildren()) {
        const std::string& name = child->getName();
        int number = -1;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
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
    if (ScoreCounter::shared().getMoney(ScoreCounter::Gold) >= found->second.price) {
        if (_start) _start(number);
        removeFromParent();
    } else if (_shop) {
        _shop();
    }
}

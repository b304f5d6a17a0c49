/*
 * Fills a map of named whole numbers from an XML file and answers lookups from it. load() replaces
 * the map as a whole, value() reads one entry and amount() builds on value(), putting a floor
 * under what is granted. A missing entry therefore ends the same way in amount() as one that holds
 * 0. kindOfWord() does not use the map.
 */
#include "scenes/shop/ShopParams.h"

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/ScoreCounter.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;

const sx::schema::Declaration kParam("shop/param", "", [](sx::schema::Type& type) {
    type.attribute("name", Kind::Text).required().attribute("value", Kind::Int).fallback("0");
});
const sx::schema::Declaration kParams("shop/params", "",
                                      [](sx::schema::Type& type) { type.child("*", "shop/param"); });

}  // namespace

void ShopParams::load(const std::string& file) {
    // Cleared before the file is read, so a failed load keeps no earlier entries and amount() then
    // gives kDefaultAmount for any name.
    _values.clear();
    const std::string text = eng::FileUtils::getInstance()->getStringFromFile(file);
    pugi::xml_document doc;
    if (text.empty() || !doc.load_buffer(text.data(), text.size())) {
        eng::log("ShopParams: cannot read [%s]; every video and gift grants %d", file.c_str(),
                 kDefaultAmount);
        return;
    }
    for (pugi::xml_node element : doc.document_element().children()) {
        if (element.type() != pugi::node_element) continue;
        const sx::schema::Reader read("shop/param", element, file);
        // When a name occurs twice, the later element wins.
        _values[read.text("name")] = read.integer("value");
    }
}

int ShopParams::value(const std::string& name) const {
    const auto found = _values.find(name);
    return found == _values.end() ? 0 : found->second;
}

int ShopParams::kindOfWord(const std::string& word) {
    if (word == "gold") return ScoreCounter::Gold;
    if (word == "fuel") return ScoreCounter::Fuel;
    if (word == "gear") return ScoreCounter::Gears;
    if (word == "ticket") return ScoreCounter::Tickets;
    return -1;
}

int ShopParams::amount(const std::string& name) const {
    const int v = value(name);
    // A value of 1 stays 1, while 0 and -5 both become 10.
    if (v >= 1) return v;
    eng::log("ShopParams: [%s] grants [%d]; below 1 it grants %d", name.c_str(), v, kDefaultAmount);
    return kDefaultAmount;
}

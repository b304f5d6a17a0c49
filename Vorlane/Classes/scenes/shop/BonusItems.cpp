/*
 * Turns the bonus item table into a list in file order, reading cost and number through the schema
 * declared here with 0 for a missing attribute, and finds entries in it by name.
 */
#include "scenes/shop/BonusItems.h"

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;

const sx::schema::Declaration kItem("bonusitem", "", [](sx::schema::Type& type) {
    // A cost below 1 is read as written: the shop refuses to sell such an item, naming it.
    type.attribute("cost", Kind::Int)
        .fallback("0")
        .attribute("default", Kind::Int)
        .atLeast(0)
        .fallback("0")
        .attribute("initcount", Kind::Int)
        .atLeast(0)
        .fallback("0");
});
const sx::schema::Declaration kItems("bonusitems", "",
                                     [](sx::schema::Type& type) { type.child("*", "bonusitem"); });

}  // namespace

std::vector<BonusItem> readBonusItems(const std::string& file) {
    std::vector<BonusItem> items;
    const std::string text = eng::FileUtils::getInstance()->getStringFromFile(file);
    pugi::xml_document doc;
    // An empty text covers a missing file as well as an empty one; either way the caller gets an
    // empty list.
    if (text.empty() || !doc.load_buffer(text.data(), text.size())) {
        eng::log("BonusItems: cannot read [%s]; no items for sale", file.c_str());
        return items;
    }
    for (pugi::xml_node element : doc.document_element().children()) {
        if (element.type() != pugi::node_element) continue;
        const sx::schema::Reader read("bonusitem", element, file);
        items.push_back({element.name(), read.integer("cost"), read.integer("default")});
    }
    return items;
}

// Returns a pointer into the caller's list, good only while that list is alive and unchanged. Of
// two items with the same name the first in file order is found.
const BonusItem* findBonusItem(const std::vector<BonusItem>& items, const std::string& name) {
    for (const BonusItem& item : items)
        if (item.name == name) return &item;
    return nullptr;
}

// The shop's tables: the bonus item table (ini/bonusitems.xml) and the shop's amounts
// (ini/shop/default_params.xml), by the declarations their readers use, and the items no shop
// sells.
#include "scenes/shop/BonusItems.h"
#include "scenes/shop/ShopParams.h"
#include "sx/schema/Schema.h"
#include "tools/contentcheck/ContentCheck.h"

namespace contentcheck {

// Runs one of two tables through its schema, then applies the rules the schema leaves over; the
// name alone decides which table it is. The bonus item table is read again through the shop's own
// reader, so its costs are judged as the shop gets them, and the function returns there. In the
// other table, each element's name must split into a known prefix and a known kind. Problems go to
// the checker with a line number, and checking goes on.
void checkShopTable(Checker& checker, const XmlFile& file, const std::string& name) {
    const bool items = name == kBonusItemTable;
    sx::schema::Validation validation;
    validation.report = [&](const pugi::xml_node& where, const std::string& message) {
        checker.report(name, file.lineOf(where), message);
    };
    sx::schema::validate(*sx::schema::find(items ? "bonusitems" : "shop/params"), file.root(), validation);
    std::vector<pugi::xml_node> elements;
    for (const pugi::xml_node& element : file.root().children())
        if (element.type() == pugi::node_element) elements.push_back(element);
    if (items) {
        // The costs as the shop reads them.
        const std::vector<BonusItem> table = readBonusItems(name);
        // Items and elements are paired by position, as the reader's items carry no line here;
        // this needs the reader to keep file order. The double bound covers lists of unequal
        // length.
        for (size_t i = 0; i < table.size() && i < elements.size(); ++i)
            if (table[i].cost < 1)
                checker.report(name, file.lineOf(elements[i]),
                               "item [" + table[i].name + "] costs [" + std::to_string(table[i].cost) +
                                   "]: below 1 no shop sells it");
        return;
    }
    for (const pugi::xml_node& element : elements) {
        const std::string entry = element.attribute("name").as_string();
        // The first underscore splits the name: "free_gold" gives cut 4, prefix "free" and word
        // "gold". Without one, cut is npos and the test below fails before cut + 1 could wrap to
        // 0.
        const size_t cut = entry.find('_');
        const std::string prefix = entry.substr(0, cut);
        const bool known = cut != std::string::npos && (prefix == "free" || prefix == "gift") &&
                           ShopParams::kindOfWord(entry.substr(cut + 1)) >= 0;
        if (!known)
            checker.report(name, file.lineOf(element),
                           "[" + entry + "] is no shop amount (free_ or gift_ + gold, fuel, gear or ticket)");
    }
}

}  // namespace contentcheck

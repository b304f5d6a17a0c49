/*
 * Reads a unit's XML description into a small summary and keeps it by name. fetch() answers from
 * _infos or loads the file, merges the attributes of its template chain onto the root and reads
 * the values from there. isUnitExist() uses the same cache and may fill it. A failed read is not
 * kept, so the next request tries the file again.
 */
#include "game/unit/UnitInfo.h"

#include <algorithm>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/UnitLayer.h"
#include "game/UnitName.h"
#include "game/unit/UnitType.h"
#include "sx/common/Conversions.h"

namespace {

bool readDocument(const std::string& path, pugi::xml_document& document) {
    auto* files = eng::FileUtils::getInstance();
    if (path.empty() || !files->isFileExist(path)) return false;
    const std::string text = files->getStringFromFile(path);
    return !text.empty() && document.load_buffer(text.data(), text.size());
}

// Copies the attributes of every template up the chain onto the root, where the root lacks
// them. A chain that comes back to a file it passed is reported with the whole chain.
void mergeTemplates(pugi::xml_node root, const std::string& path) {
    std::vector<std::string> chain{path};
    while (pugi::xml_attribute attr = root.attribute("template")) {
        const std::string next = attr.value();
        // Removed first, so that the next file's own "template" can be copied onto the root and
        // carry the loop one step up. The nearest file wins: with no radius on the root, 80 in its
        // template and 100 in the one above, the result is 80.
        root.remove_attribute(attr);
        if (std::find(chain.begin(), chain.end(), next) != chain.end()) {
            std::string shown;
            for (const std::string& file : chain) shown += file + " -> ";
            eng::log("unit templates loop: [%s%s]", shown.c_str(), next.c_str());
            return;
        }
        chain.push_back(next);
        pugi::xml_document templateDocument;
        if (!readDocument(next, templateDocument)) {
            eng::log("unit template [%s] of [%s] cannot be read", next.c_str(), path.c_str());
            return;
        }
        // Root attributes only: child elements such as effects are not taken over from a template.
        for (const pugi::xml_attribute& a : templateDocument.document_element().attributes())
            if (!root.attribute(a.name())) root.append_attribute(a.name()) = a.value();
    }
}

}  // namespace

const sxUnitInfo::Info& sxUnitInfo::fetch(const std::string& name) {
    static const Info none;
    if (auto it = _infos.find(name); it != _infos.end()) return it->second;
    const std::string path = unitDescriptionPath(name);
    pugi::xml_document document;
    if (!readDocument(path, document)) return none;
    pugi::xml_node root = document.document_element();
    mergeTemplates(root, path);
    Info info;
    // Read as the unit reads them: an absent attribute keeps the unit's default.
    const pugi::xml_attribute layer = root.attribute("unitlayer");
    // Absent means earth, present but empty means any. The "unitlayer" entry of UnitPropertyTable
    // follows the same rule, so the two must change together.
    info.layer = !layer ? kUnitLayerEarth : (*layer.value() ? strToUnitLayer(layer.value()) : kUnitLayerAny);
    const pugi::xml_attribute type = root.attribute("unittype");
    info.type = type ? strToUnitType(type.value()) : kUnitCreep;
    info.radius = sx::strToFloat(root.attribute("radius").as_string());
    info.health = sx::strToFloat(root.attribute("health").as_string());
    info.velocity = sx::strToFloat(root.attribute("velocity").as_string());
    // In pugixml a missing child is a null node whose attributes read as the given default, so a
    // unit without effects gets 0 for both.
    const pugi::xml_node positive = root.child("effects").child("positive");
    info.damage = positive.attribute("damage").as_float(0);
    info.armor = positive.attribute("armor").as_float(0);
    // References into a std::map survive later insertions, so the caller's stays valid until
    // clear().
    return _infos.emplace(name, info).first->second;
}

bool sxUnitInfo::isUnitExist(const std::string& name) {
    if (_infos.count(name)) return true;
    const std::string path = unitDescriptionPath(name);
    // The file's presence is enough here: one that cannot be parsed still gives true, while
    // fetch() returns zeros for it.
    if (path.empty() || !eng::FileUtils::getInstance()->isFileExist(path)) return false;
    fetch(name);
    return true;
}

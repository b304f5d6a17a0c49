#include "Config.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

void readKeys(sx::ParamCollection& values, const pugi::xml_node& parent) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        values.set(child.name(), child.text().as_string(), true);
    }
}

}  // namespace

void Config::onCreate() {
    load(kFile);
}

void Config::load(const std::string& path) {
    const std::string text = eng::FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty()) {
        eng::log("Config: cannot read [%s]; defaults apply", path.c_str());
        _values.clear();
        return;
    }
    loadFromText(text);
}

void Config::loadFromText(const std::string& xml) {
    _values.clear();
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_string(xml.c_str());
    if (!result) {
        eng::log("Config: [%s] at offset %d; defaults apply", result.description(),
                 static_cast<int>(result.offset));
        return;
    }
    loadDocument(doc);
}

void Config::loadDocument(const pugi::xml_document& doc) {
    const pugi::xml_node root = doc.document_element();
    if (!root) return;
    readKeys(_values, root);
    readKeys(_values, root.child("platforms").child("android"));
}

void Config::setDefaultValue(const std::string& key, const std::string& value) {
    _values.set(key, value, false);
}

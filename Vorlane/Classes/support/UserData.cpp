#include "support/UserData.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

void UserData::onCreate() {
    reload();
}

std::string UserData::filePath() const {
    return eng::FileUtils::getInstance()->getWritablePath() + kFileName;
}

void UserData::reload() {
    _doc.reset();
    const std::string path = filePath();
    if (!eng::FileUtils::getInstance()->isFileExist(path)) return;
    if (!_doc.load_file(path.c_str())) {
        eng::log("UserData: cannot read [%s]", path.c_str());
        _doc.reset();
    }
}

void UserData::write_string(const std::string& key, const std::string& value) {
    pugi::xml_node root = _doc.child("root");
    if (!root) root = _doc.append_child("root");
    pugi::xml_node element = root.child(key.c_str());
    if (!element) element = root.append_child(key.c_str());
    pugi::xml_attribute attribute = element.attribute("value");
    if (!attribute) attribute = element.append_attribute("value");
    attribute.set_value(value.c_str());
}

std::string UserData::get_string(const std::string& key, const std::string& defaultValue) const {
    const char* text = _doc.child("root").child(key.c_str()).attribute("value").as_string();
    return *text ? std::string(text) : defaultValue;
}

bool UserData::save() {
    if (!_doc.save_file(filePath().c_str(), "\t")) {
        eng::log("UserData: cannot write [%s]", filePath().c_str());
        return false;
    }
    return true;
}

void UserData::clear() {
    _doc.reset();
    save();
}

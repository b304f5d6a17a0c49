#include "sx/Language.h"

namespace sx {

namespace {
std::string& deviceLanguageStorage() {
    static std::string code = "en";
    return code;
}
}  // namespace

void Language::setDeviceLanguage(const std::string& code) {
    deviceLanguageStorage() = code;
}

const std::string& Language::deviceLanguage() {
    return deviceLanguageStorage();
}

void Language::onCreate() {
    load(kFile, deviceLanguage());
}

void Language::load(const std::string& /*path*/, const std::string& deviceLanguage) {
    // Pack loading comes with the start-up work; until then no pack is loaded.
    _packs.clear();
    _pack.reset();
    set(deviceLanguage);
}

std::string Language::string(const std::string& key) const {
    std::string result;
    std::string::size_type pos = 0;
    while (true) {
        const auto open = key.find('#', pos);
        if (open == std::string::npos) break;
        const auto close = key.find('#', open + 1);
        if (close == std::string::npos) break;
        result.append(key, pos, open - pos);
        result += string(key.substr(open + 1, close - open - 1));
        pos = close + 1;
    }
    const std::string rest = key.substr(pos);
    if (_pack) {
        const auto it = _pack->texts.find(rest);
        result += it != _pack->texts.end() ? it->second : rest;
    } else {
        result += rest;
    }
    return result;
}

void Language::set(const std::string& code) {
    _code = code;
    const auto it = _packs.find(code);
    _pack = it != _packs.end() ? it->second : nullptr;
}

bool Language::useOnlySystemFont() const {
    return _pack && _pack->onlySystemFont;
}

std::string Language::getUsingSystemFontDefault() const {
    return _pack ? _pack->systemFont : std::string();
}

}  // namespace sx

/*
 * Loads the text packs a languages file lists, makes one of them current and translates strings
 * through it. load() clears the old state, builds a pack for each usable child and ends with
 * set(), which picks the current pack and its code together. string() cuts its argument with
 * parts() and looks each key up in the current pack. The device language is only an input to that
 * choice, so changing it later has no effect until the next load.
 */
#include "sx/Language.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Backend.h"
#include "engine/platform/FileUtils.h"
#include "sx/common/Conversions.h"
#include "sx/common/Log.h"

#include <pugixml.hpp>

#include <utility>

namespace sx {

namespace {

// A function-local static is built at the first call, so the code can be stored before or during
// the start-up of other globals.
std::string& deviceLanguageStorage() {
    static std::string code;
    return code;
}

}  // namespace

void Language::setDeviceLanguage(const std::string& code) {
    deviceLanguageStorage() = code;
}

std::string Language::deviceLanguage() {
    // An empty stored code counts as not set, so storing an empty string brings the backend's
    // answer back.
    if (!deviceLanguageStorage().empty()) return deviceLanguageStorage();
    return eng::Director::getInstance()->getBackend()->getLanguageCode();
}

std::string Language::codeForDevice(const std::string& device, const std::string& defaultCode) {
    static const std::map<std::string, std::string, std::less<>> table = {
        {"en", "en"}, {"zh", "zh"}, {"fr", "fr"}, {"it", "it"}, {"de", "de"}, {"ru", "ru"}, {"ko", "kr"},
        {"ja", "ja"}, {"pt", "pt"}, {"ar", "ar"}, {"pl", "pl"}, {"vi", "vi"}, {"es", ""},   {"nl", ""},
        {"hu", ""},   {"nb", ""},   {"tr", ""},   {"uk", ""},   {"ro", ""},   {"bg", ""},
    };
    const auto it = table.find(device);
    if (it == table.end()) return "en";
    // An empty table entry means the language is known but has no pack code: "tr" with the default
    // "ru" gives "ru", while "sv", absent from the table, gives "en". An empty default is passed
    // on as it is and left to the fallbacks in set().
    return it->second.empty() ? defaultCode : it->second;
}

void Language::onCreate() {
    load(kFile, deviceLanguage());
}

void Language::load(const std::string& path, const std::string& deviceLanguage) {
    _packs.clear();
    _order.clear();
    _pack.reset();
    auto* files = eng::FileUtils::getInstance();
    const std::string text = files->getStringFromFile(path);
    pugi::xml_document doc;
    if (text.empty() || !doc.load_string(text.c_str()) || !doc.document_element()) {
        const std::string full = files->fullPathForFilename(path);
        eng::log("WARNING!!! Language wasnt loaded. Cannot open laguages path [%s]",
                 (full.empty() ? path : full).c_str());
        // With the document emptied, the lookups below work on null nodes: the loop does not run,
        // the attributes read as empty strings, and set() ends with no pack.
        doc.reset();  // nothing of a broken file is used
    }
    const pugi::xml_node languages = doc.document_element().child("languages");
    for (pugi::xml_node child = languages.first_child(); child; child = child.next_sibling()) {
        const pugi::xml_attribute first = child.first_attribute();
        // Skips comments and text between the packs, and elements without attributes, which have
        // no code to offer.
        if (child.type() != pugi::node_element || !first) continue;
        const std::string code = first.name();
        // Has to come before the font settings, because it puts a new Pack under the code and
        // would discard settings written earlier.
        loadPack(code, first.value());
        _packs[code]->onlySystemFont = strToBool(child.attribute("onlysystemfont").as_string());
        _packs[code]->systemFont = child.attribute("systemfont").as_string();
    }
    const std::string forced = languages.attribute("forced").as_string();
    set(!forced.empty() ? forced : codeForDevice(deviceLanguage, languages.attribute("default").as_string()));
}

void Language::loadPack(const std::string& code, const std::string& file) {
    auto pack = std::make_shared<Pack>();
    for (const auto& [key, value] : eng::FileUtils::getInstance()->getValueMapFromFile(file))
        pack->texts[key] = value.asString();
    if (pack->texts.empty())
        eng::log("Language: the pack [%s] in [%s] has no texts", code.c_str(), file.c_str());
    // A code listed twice keeps its first place in the order, while its later pack replaces the
    // earlier one.
    if (!_packs.count(code)) _order.push_back(code);
    _packs[code] = std::move(pack);
}

// The fallbacks call set() again with a code that is known to have a pack, so the second call ends
// in the first branch and the recursion goes one level deep.
void Language::set(const std::string& code) {
    if (const auto it = _packs.find(code); it != _packs.end()) {
        _code = code;
        _pack = it->second;
        return;
    }
    if (_packs.count("en")) {
        set("en");
        return;
    }
    if (!_order.empty()) {
        log_once("Language: no pack for [%s] nor [en]; using [%s]", code.c_str(), _order.front().c_str());
        set(_order.front());
        return;
    }
    log_once("Language: no pack for [%s]; texts show their keys", code.c_str());
    _code = "en";
    _pack.reset();
}

// For "Hi #name#!" the marks are at 3 and 8, giving {"Hi ", "name"} and then {"", "!"}. An
// unpaired '#' stays inside the last piece, and "##" yields an empty key. There is always a last
// piece, even for empty text.
std::vector<Language::TextPart> Language::parts(std::string_view text) {
    std::vector<TextPart> result;
    std::string_view::size_type pos = 0;
    while (true) {
        const auto open = text.find('#', pos);
        if (open == std::string_view::npos) break;
        const auto close = text.find('#', open + 1);
        if (close == std::string_view::npos) break;
        result.push_back({text.substr(pos, open - pos), text.substr(open + 1, close - open - 1)});
        pos = close + 1;
    }
    result.push_back({{}, text.substr(pos)});
    return result;
}

std::string Language::string(const std::string& key) const {
    // Returns a view into the pack or into the key itself; both outlive the append that copies it.
    const auto shown = [this](std::string_view part) -> std::string_view {
        if (!_pack) return part;
        const auto it = _pack->texts.find(part);
        return it != _pack->texts.end() ? std::string_view(it->second) : part;
    };
    std::string result;
    for (const TextPart& part : parts(key)) {
        result += part.literal;
        result += shown(part.key);
    }
    return result;
}

bool Language::useOnlySystemFont() const {
    return _pack && _pack->onlySystemFont;
}

std::string Language::getUsingSystemFontDefault() const {
    return _pack ? _pack->systemFont : std::string();
}

}  // namespace sx

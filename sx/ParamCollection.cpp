/*
 * Keeps named texts and converts them to and from the one-line text form. parse() feeds each entry
 * to set(), where macros are expanded, so string() writes expanded values and not the text first
 * given.
 */
#include "sx/ParamCollection.h"

#include <algorithm>
#include <string_view>

#include "engine/base/Log.h"
#include "sx/common/macros.h"

namespace sx {

void ParamCollection::parse(const std::string& text) {
    // set() expands macros; a second expansion would change nothing in valid data.
    forEachEntry(text,
                 [this](std::string_view name, std::string&& value) { set(std::string(name), value, true); });
}

std::string ParamCollection::string() const {
    std::string out;
    for (const auto& [name, value] : _values) {
        if (!out.empty()) out += ',';
        out += name;
        if (value.empty()) continue;
        out += ':';
        const size_t start = out.size();
        out += value;
        // Starts at the value, so the separators written earlier stay: a = "1,2" and an empty b
        // give "a:1", the byte 0x01, then "2,b".
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), ',', kCommaInValue);
    }
    return out;
}

const std::string& ParamCollection::get(const std::string& name) const {
    static const std::string kEmpty;
    return get(name, kEmpty);
}

// The result may refer to defaultValue itself, so a temporary passed there must outlive its use.
const std::string& ParamCollection::get(const std::string& name, const std::string& defaultValue) const {
    auto it = _values.find(name);
    return it == _values.end() ? defaultValue : it->second;
}

void ParamCollection::set(const std::string& name, const std::string& value, bool replace) {
    std::string expanded = macros::parse(value);
    auto [it, added] = _values.try_emplace(name, std::move(expanded));
    if (!added && replace) it->second = std::move(expanded);  // try_emplace left it unmoved
}

void ParamCollection::tolog() const {
    eng::log("ParamCollection::tolog begin:");
    for (const auto& [name, value] : _values) eng::log("%s=[%s]", name.c_str(), value.c_str());
    eng::log("ParamCollection::tolog end:");
}

}  // namespace sx

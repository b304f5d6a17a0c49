#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

namespace sx {

// Texts by name, in ascending byte order of the names, with a one-line text form:
// "name:value,name:value". An entry is a name, ":" and a value, or a name alone (empty value);
// the name runs to the first ":", so a value may hold ":" but not ",", which the text form writes
// as the byte 0x01. Values are macro-expanded when they are stored.
class ParamCollection {
public:
    using Map = std::map<std::string, std::string>;

    ParamCollection() = default;
    explicit ParamCollection(const std::string& text) { parse(text); }

    // Adds the entries of a text form; pieces with an empty name are skipped, a later entry
    // replaces an earlier one of the same name.
    void parse(const std::string& text);
    // The entries of a text form as parse() reads them, in the order written and not expanded, for
    // readers that need no collection.
    // f(std::string_view name, std::string&& value).
    template <class F>
    static void forEachEntry(std::string_view text, F&& f) {
        while (!text.empty()) {
            const size_t comma = text.find(',');
            const std::string_view piece = text.substr(0, comma);
            text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
            const size_t colon = piece.find(':');
            const std::string_view name = piece.substr(0, colon);
            if (name.empty()) continue;
            std::string value(colon == std::string_view::npos ? std::string_view() : piece.substr(colon + 1));
            std::replace(value.begin(), value.end(), kCommaInValue, ',');
            f(name, std::move(value));
        }
    }
    std::string string() const;

    // The stored value, or the default (the reference is to one or the other).
    const std::string& get(const std::string& name) const;
    const std::string& get(const std::string& name, const std::string& defaultValue) const;
    // Stores the macro-expanded value; an existing entry is changed only when `replace` is set.
    void set(const std::string& name, const std::string& value, bool replace = true);
    bool isExist(const std::string& name) const { return _values.count(name) != 0; }
    void erase(const std::string& name) { _values.erase(name); }
    void clear() { _values.clear(); }

    bool empty() const { return _values.empty(); }
    size_t size() const { return _values.size(); }
    Map::const_iterator begin() const { return _values.begin(); }
    Map::const_iterator end() const { return _values.end(); }

    // "ParamCollection::tolog begin:", one "name=[value]" line per entry, "ParamCollection::tolog end:".
    void tolog() const;

private:
    static constexpr char kCommaInValue = '\x01';
    Map _values;
};

}  // namespace sx

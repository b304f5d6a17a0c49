#pragma once

#include "sx/ParamCollection.h"
#include "sx/Singlton.h"
#include "sx/common/Conversions.h"

#include <pugixml.hpp>

#include <string>

// The game's read-only configuration, "ini/config.xml": every child of the root is a key (element
// name) with its text as value; the children of "platforms"/"android" follow and override. Typed
// reads convert the text, so an absent key reads as 0, false, 0x0 or "".
class Config : public sx::Singlton<Config> {
public:
    static constexpr const char* kFile = "ini/config.xml";

    void onCreate() override;

    const std::string& get(const std::string& key) const { return _values.get(key); }
    template <class T>
    T get(const std::string& key) const {
        return sx::strTo<T>(_values.get(key));
    }
    // Sets the key only when it is absent: values from the file win.
    void setDefaultValue(const std::string& key, const std::string& value);
    // Every default of the game's configuration keys; "heroesAvailabled" follows "heroesCount".
    void setDefaults();
    bool has(const std::string& key) const { return _values.isExist(key); }
    const sx::ParamCollection& values() const { return _values; }

    // Replaces everything by what the given document text says (tests, tools); the file itself is
    // read by onCreate.
    void loadFromText(const std::string& xml);
    void load(const std::string& path);

private:
    friend class sx::Singlton<Config>;
    Config() = default;
    void loadDocument(const pugi::xml_document& doc);

    sx::ParamCollection _values;
};

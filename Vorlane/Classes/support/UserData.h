#pragma once

#include "sx/Singlton.h"
#include "sx/common/Conversions.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>

// The player's progress: one XML document ("root", a child per key with a "value" attribute),
// kept in memory and written as "xmlfile_pugi.xml" in the writable directory by save().
class UserData : public sx::Singlton<UserData> {
public:
    static constexpr const char* kFileName = "xmlfile_pugi.xml";

    void onCreate() override;

    void write_string(const std::string& key, const std::string& value);
    std::string get_string(const std::string& key, const std::string& defaultValue = "") const;

    template <class T>
    void write(const std::string& key, const T& value) {
        write_string(key, sx::toStr(value));
    }
    template <class T>
    T get(const std::string& key, const T& defaultValue = T()) const {
        const std::string text = get_string(key);
        return text.empty() ? defaultValue : sx::strTo<T>(text);
    }

    // Writes the whole document; false (and a log line) when it could not be written.
    bool save();
    void clear();

    // Re-reads the file (tests, and the start after a directory change).
    void reload();
    std::string filePath() const;

private:
    friend class sx::Singlton<UserData>;
    UserData() = default;

    pugi::xml_document _doc;
};

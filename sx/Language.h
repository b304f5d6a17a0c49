#pragma once

#include "sx/Singlton.h"

#include <map>
#include <memory>
#include <string>

namespace sx {

// The shown texts of every language ("lang/lang.xml" and its packs) and the current language.
class Language : public Singlton<Language> {
public:
    static constexpr const char* kFile = "lang/lang.xml";

    struct Pack {
        std::map<std::string, std::string> texts;
        bool onlySystemFont = false;
        std::string systemFont;
    };

    void onCreate() override;

    // "#key#" parts are translated on their own; the rest is looked up whole; a missing key shows
    // as itself.
    std::string string(const std::string& key) const;
    void set(const std::string& code);
    const std::string& current() const { return _code; }
    bool useOnlySystemFont() const;
    std::string getUsingSystemFontDefault() const;

    // Loads the packs named by a languages file and picks the language for the device's two-letter
    // code (the platform's, or the host's --lang).
    void load(const std::string& path, const std::string& deviceLanguage);
    static void setDeviceLanguage(const std::string& code);
    static const std::string& deviceLanguage();

private:
    friend class Singlton<Language>;
    Language() = default;

    std::map<std::string, std::shared_ptr<Pack>> _packs;
    std::shared_ptr<Pack> _pack;
    std::string _code;
};

}  // namespace sx

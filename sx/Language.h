#pragma once

#include "sx/Singlton.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

// The shown texts of every language and the current language.
//
// "lang/lang.xml" holds an element "languages" with the attributes "default" (the code for the
// device languages that have no pack of their own) and "forced" (when set, the code used whatever
// the device says); each of its children is a pack: the first attribute's name is the language
// code and its value the pack file, an XML property list of key to text; "onlysystemfont" and
// "systemfont" give the pack's font settings.
//
// Decided here: when neither the asked code nor "en" has a pack (a missing or broken lang.xml),
// the first loaded pack is used, or none at all, in which case every text shows its key and the
// code is "en"; either is logged once.
class Language : public Singlton<Language> {
public:
    static constexpr const char* kFile = "lang/lang.xml";

    // One piece of a shown text: the literal text before a "#key#" and the key; the last piece is
    // the rest after the last "#key#", with no literal, and its whole text is the key.
    struct TextPart {
        std::string_view literal;
        std::string_view key;
    };

    struct Pack {
        std::map<std::string, std::string, std::less<>> texts;
        bool onlySystemFont = false;
        std::string systemFont;
    };

    // Loads kFile for deviceLanguage().
    void onCreate() override;

    // "#key#" parts are translated on their own; the rest is looked up whole; a missing key shows
    // as itself.
    std::string string(const std::string& key) const;
    // The pieces string() looks up, in order; they view into text.
    static std::vector<TextPart> parts(std::string_view text);
    // The pack of the code, else "en" (current() then says "en").
    void set(const std::string& code);
    const std::string& current() const { return _code; }
    bool useOnlySystemFont() const;
    std::string getUsingSystemFontDefault() const;
    bool hasPack(const std::string& code) const { return _packs.count(code) != 0; }

    // Replaces every pack by those a languages file names and picks the language for the device's
    // two-letter code.
    void load(const std::string& path, const std::string& deviceLanguage);
    // The code the device language table gives: the languages with packs of their own, "ko" to
    // "kr", a group of languages to defaultCode, and "en" for any other.
    static std::string codeForDevice(const std::string& deviceLanguage, const std::string& defaultCode);

    // The device's language as the platform (or the desktop host's locale or --lang) tells it;
    // until set, the engine backend's.
    static void setDeviceLanguage(const std::string& code);
    static std::string deviceLanguage();

private:
    friend class Singlton<Language>;
    Language() = default;
    void loadPack(const std::string& code, const std::string& file);

    std::map<std::string, std::shared_ptr<Pack>> _packs;
    std::vector<std::string> _order;  // codes in document order
    std::shared_ptr<Pack> _pack;
    std::string _code;
};

}  // namespace sx

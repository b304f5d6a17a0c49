#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/text/BitmapFont.h"
#include "engine/text/TrueTypeFont.h"

namespace eng {

// The fonts labels use: TrueType faces by full path and point size, bitmap fonts by full path,
// and the table that turns system font names from data files into bundled files. Names go
// through the file search paths. Main thread only.
//
// A TrueType file that is missing or is not a font is logged once by name, and the default font
// at the same size stands in for it; only a missing default gives null. A bitmap font that cannot
// be read gives null (logged once).
//
// System font names: an entry set with setSystemFontFile wins; otherwise a name with "bold" in it
// (any case) maps to the bold file and every other name, "" included, to the default file.
class FontCache {
public:
    static constexpr const char* kDefaultFontFile = "fonts/DejaVuSans.ttf";
    static constexpr const char* kDefaultBoldFontFile = "fonts/DejaVuSans-Bold.ttf";

    static FontCache* getInstance();

    // Point sizes are rounded to whole points, at least 1.
    TrueTypeFont* getTrueTypeFont(const std::string& file, float size);
    TrueTypeFont* getSystemFont(const std::string& name, float size) {
        return getTrueTypeFont(getSystemFontFile(name), size);
    }
    BitmapFont* getBitmapFont(const std::string& file);

    std::string getSystemFontFile(const std::string& name) const;
    void setSystemFontFile(const std::string& name, const std::string& file);
    void setDefaultFontFile(const std::string& file) { _defaultFile = file; }
    const std::string& getDefaultFontFile() const { return _defaultFile; }
    void setBoldFontFile(const std::string& file) { _boldFile = file; }
    const std::string& getBoldFontFile() const { return _boldFile; }

    // Drops the cache's fonts (labels keep theirs until they let go) and forgets which files were
    // reported, so they are logged again.
    void removeAllFonts();
    // removeAllFonts, and the system font table back to the bundled defaults.
    void reset();
    size_t getTrueTypeFontCount() const { return _trueType.size(); }
    size_t getBitmapFontCount() const { return _bitmap.size(); }

private:
    FontCache();
    ~FontCache();
    TrueTypeFont* fallback(const std::string& file, int pointSize);
    std::shared_ptr<const std::vector<std::uint8_t>> fileData(const std::string& fullPath);

    std::unordered_map<std::string, RefPtr<TrueTypeFont>> _trueType;  // "full path#size"
    std::unordered_map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> _data;
    std::unordered_map<std::string, RefPtr<BitmapFont>> _bitmap;
    std::unordered_set<std::string> _badFiles;  // names already reported
    std::unordered_map<std::string, std::string> _systemFonts;
    std::string _defaultFile = kDefaultFontFile;
    std::string _boldFile = kDefaultBoldFontFile;
};

}  // namespace eng

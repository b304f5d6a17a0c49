/*
 * Turns font names into open fonts and keeps them, so that a repeated request gets the same
 * object. A lookup first consults the set of names that already failed, then the search paths, and
 * last a map keyed by the resolved path, so two names that lead to one file share a font. A failed
 * TrueType lookup goes on to the default font, while a failed bitmap lookup gives null and leaves
 * the choice to the caller. The pointers handed out are owned by the maps, so a caller that keeps
 * one needs its own reference to outlive removeAllFonts.
 */
#include "engine/text/FontCache.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/base/TaskQueue.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

// The maps have no lock, so both font getters call this before they touch them.
void checkMainThread() {
    ENG_ASSERT(services().taskQueue->isMainThread(), "fonts are used on the main thread only");
}

bool mentionsBold(const std::string& name) {
    std::string lower(name);
    // The lambda takes unsigned char because tolower is undefined for negative values, which
    // non-ASCII bytes are where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find("bold") != std::string::npos;
}

}  // namespace

FontCache* FontCache::getInstance() {
    // Destroyed at exit, so that the faces it holds are closed and the library shut down.
    static FontCache instance;
    return &instance;
}

FontCache::FontCache() = default;

FontCache::~FontCache() {
    // Runs first, so that the cache's own faces are not what keeps the library in use.
    removeAllFonts();
    TrueTypeFont::shutDownIfUnused();
}

std::shared_ptr<const std::vector<std::uint8_t>> FontCache::fileData(const std::string& fullPath) {
    // One copy of the bytes serves every size of a file: opening it at 12 and at 24 points reads
    // it once.
    auto& slot = _data[fullPath];
    if (!slot)
        slot = std::make_shared<const std::vector<std::uint8_t>>(
            FileUtils::getInstance()->getDataFromFile(fullPath));
    return slot;
}

TrueTypeFont* FontCache::getTrueTypeFont(const std::string& file, float size) {
    checkMainThread();
    // Rounded before the key is built: 23.6 and 24.2 both end in "#24" and share a face, and 0.2
    // becomes 1.
    const int pointSize = std::max(1, static_cast<int>(std::lround(size)));
    // A name that failed at one size goes straight to the default at every size, with no new
    // search or log line, until removeAllFonts.
    if (_badFiles.count(file)) return fallback(file, pointSize);
    const std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (full.empty()) {
        _badFiles.insert(file);
        log("FontCache: font [%s] not found", file.c_str());
        return fallback(file, pointSize);
    }
    const std::string key = full + '#' + std::to_string(pointSize);
    if (auto it = _trueType.find(key); it != _trueType.end()) return it->second.get();
    auto font = TrueTypeFont::open(full, fileData(full), pointSize);
    if (!font) {
        _badFiles.insert(file);
        _data.erase(full);
        log("FontCache: [%s] is not a font that can be opened", file.c_str());
        return fallback(file, pointSize);
    }
    return (_trueType[key] = font).get();
}

// Recursion goes one level deep at most: a missing "a.ttf" asks for the default, and if that fails
// too, this is called with the default's name and returns null.
TrueTypeFont* FontCache::fallback(const std::string& file, int pointSize) {
    // The default itself failing ends here rather than recursing.
    if (file == _defaultFile) return nullptr;
    return getTrueTypeFont(_defaultFile, static_cast<float>(pointSize));
}

BitmapFont* FontCache::getBitmapFont(const std::string& file) {
    checkMainThread();
    if (_badFiles.count(file)) return nullptr;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (full.empty()) {
        _badFiles.insert(file);
        log("FontCache: bitmap font [%s] not found", file.c_str());
        return nullptr;
    }
    // The key has no size, since one bitmap font serves all sizes and Label scales its glyphs.
    if (auto it = _bitmap.find(full); it != _bitmap.end()) return it->second.get();
    auto font = BitmapFont::createWithFile(full, file);
    if (!font) {
        _badFiles.insert(file);
        return nullptr;
    }
    return (_bitmap[full] = font).get();
}

std::string FontCache::getSystemFontFile(const std::string& name) const {
    // The table match is exact, case included, unlike the search for "bold" below.
    if (auto it = _systemFonts.find(name); it != _systemFonts.end()) return it->second;
    return mentionsBold(name) ? _boldFile : _defaultFile;
}

void FontCache::setSystemFontFile(const std::string& name, const std::string& file) {
    _systemFonts[name] = file;
}

void FontCache::removeAllFonts() {
    _trueType.clear();
    _data.clear();
    _bitmap.clear();
    _badFiles.clear();
}

void FontCache::reset() {
    removeAllFonts();
    _systemFonts.clear();
    _defaultFile = kDefaultFontFile;
    _boldFile = kDefaultBoldFontFile;
}

}  // namespace eng

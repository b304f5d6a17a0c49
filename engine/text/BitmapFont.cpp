/*
 * Reads a font description in text form into glyphs, kerning pairs and page textures, then answers
 * lookups on them. createWithFile loads the text and works out its folder, createWithString makes
 * the font, and parse cuts the text into lines for parseLine. There Fields splits a line into a
 * tag and its values, and the tag decides what is stored. A bad line is logged and skipped, so a
 * font is still returned when parts of it are unusable, and callers must allow for missing glyphs
 * and pages.
 */
#include "engine/text/BitmapFont.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

// Pages beyond this are taken for a typing error rather than allocated.
constexpr int kMaxPages = 64;

bool isBlank(char c) {
    // Lines are cut at '\n' only, so counting '\r' as blank keeps it out of the last value of a
    // line with Windows endings.
    return c == ' ' || c == '\t' || c == '\r';
}

// "tag key=value key="quoted value" ..." of one line.
class Fields {
public:
    // The tag, keys and values are views into `line`, so the text must outlive this object. For
    // `char id=65 x=2` the tag is "char" and the pairs are (id, 65) and (x, 2). A key without '='
    // gets an empty value.
    explicit Fields(std::string_view line) {
        size_t i = 0;
        auto skipBlanks = [&] {
            while (i < line.size() && isBlank(line[i])) ++i;
        };
        skipBlanks();
        size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        _tag = line.substr(start, i - start);
        for (;;) {
            skipBlanks();
            if (i >= line.size()) break;
            start = i;
            while (i < line.size() && !isBlank(line[i]) && line[i] != '=') ++i;
            std::string_view key = line.substr(start, i - start);
            std::string_view value;
            if (i < line.size() && line[i] == '=') {
                ++i;
                // A quoted value may contain blanks, as in file="my font.png", and ends at the
                // next quote; there is no escape for a quote inside it.
                if (i < line.size() && line[i] == '"') {
                    size_t close = line.find('"', i + 1);
                    if (close == std::string_view::npos) {
                        // The rest of the line becomes the value so that scanning can finish;
                        // parseLine then refuses the line because of this flag.
                        _wellFormed = false;
                        close = line.size();
                    }
                    value = line.substr(i + 1, close - i - 1);
                    // `close` may have been set to the end of the line, so the limit keeps the
                    // index from passing it.
                    i = std::min(close + 1, line.size());
                } else {
                    start = i;
                    while (i < line.size() && !isBlank(line[i])) ++i;
                    value = line.substr(start, i - start);
                }
            }
            _values.emplace_back(key, value);
        }
    }

    std::string_view tag() const { return _tag; }
    bool wellFormed() const { return _wellFormed; }

    // Returns the first match, so when a key is repeated the earlier value counts. Null means
    // absent, which differs from present but empty.
    const std::string_view* find(std::string_view key) const {
        for (const auto& [k, v] : _values)
            if (k == key) return &v;
        return nullptr;
    }
    // False when the key is absent or its value is not a whole integer.
    bool integer(std::string_view key, int& out) const {
        const std::string_view* v = find(key);
        if (!v || v->empty()) return false;
        // `out` may be written even when the result is false: "12px" stores 12 before the end test
        // fails. Callers must not use the value after a failure.
        auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
        return ec == std::errc() && end == v->data() + v->size();
    }
    // Absent keys keep `out`; a present, malformed one is an error.
    bool optionalInteger(std::string_view key, int& out) const { return !find(key) || integer(key, out); }

private:
    std::string_view _tag;
    std::vector<std::pair<std::string_view, std::string_view>> _values;
    bool _wellFormed = true;
};

// The first character fills the upper 32 bits and the second the lower, so the order of a pair
// matters: 65 then 86 gives 0x4100000056, while 86 then 65 gives 0x5600000041.
std::uint64_t kerningKey(char32_t first, char32_t second) {
    return (static_cast<std::uint64_t>(first) << 32) | second;
}

}  // namespace

RefPtr<BitmapFont> BitmapFont::createWithFile(const std::string& fullPath, const std::string& nameForLog) {
    std::string text = FileUtils::getInstance()->getStringFromFile(fullPath);
    if (text.empty()) {
        log("BitmapFont: [%s] cannot be read or is empty", nameForLog.c_str());
        return nullptr;
    }
    std::string folder = std::filesystem::path(fullPath).parent_path().string();
    // parseLine joins folder and file name directly, so the separator must already be there.
    // Callers of createWithString have to pass a folder ending in one, or an empty string.
    if (!folder.empty()) folder += '/';
    return createWithString(text, folder, nameForLog);
}

RefPtr<BitmapFont> BitmapFont::createWithString(const std::string& text, const std::string& folder,
                                                const std::string& nameForLog) {
    auto font = makeRef<BitmapFont>();
    font->_name = nameForLog;
    font->parse(text, folder);
    return font;
}

void BitmapFont::parse(const std::string& text, const std::string& folder) {
    std::string_view all = text;
    int lineNumber = 0;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        // The number goes up for blank lines as well, so log messages match the line numbers of
        // the file. A last line without '\n' is still parsed.
        parseLine(all.substr(start, end - start), ++lineNumber, folder);
        start = end + 1;
    }
    if (_lineHeight <= 0) {
        // Without a usable "common" line, the tallest glyph sets the line.
        for (const auto& [c, g] : _glyphs)
            _lineHeight = std::max(_lineHeight, g.yOffset + g.rect.size.height);
        // If the lowest-reaching glyph has yoffset 5 and height 20, the line height becomes 25,
        // and so does a base that is not positive.
        if (_base <= 0) _base = _lineHeight;
        log("BitmapFont: [%s] has no line height; using %g", _name.c_str(), _lineHeight);
    }
}

// Each branch checks its values before storing them, so a skipped line leaves the font as it was.
void BitmapFont::parseLine(std::string_view line, int lineNumber, const std::string& folder) {
    Fields f(line);
    const std::string_view tag = f.tag();
    if (tag.empty()) return;
    auto bad = [&](const char* why) {
        log("BitmapFont: [%s:%d] %s; line skipped", _name.c_str(), lineNumber, why);
    };
    if (!f.wellFormed()) return bad("unterminated quote");

    if (tag == "info") {
        int size = 0;
        if (!f.optionalInteger("size", size)) return bad("bad size");
        // The sign is dropped: size=-32 gives 32. A line without a size gives 0.
        _size = static_cast<float>(std::abs(size));
    } else if (tag == "common") {
        int lineHeight = 0, base = 0;
        if (!f.integer("lineHeight", lineHeight) || lineHeight <= 0) return bad("bad lineHeight");
        if (!f.integer("base", base)) return bad("bad base");
        _lineHeight = static_cast<float>(lineHeight);
        _base = static_cast<float>(base);
    } else if (tag == "page") {
        int id = -1;
        const std::string_view* file = f.find("file");
        // The upper limit matters because the id sets the length of _pages below; an unchecked
        // huge id would be allocated.
        if (!f.integer("id", id) || id < 0 || id >= kMaxPages) return bad("bad page id");
        if (!file || file->empty()) return bad("page without a file");
        // Pages may come in any order: id 2 first makes three slots, with 0 and 1 null until their
        // own lines are read.
        if (static_cast<size_t>(id) >= _pages.size()) _pages.resize(id + 1);
        std::string path = folder + std::string(*file);
        Texture2D* tex = services().textureCache->addImage(path);
        if (!tex)
            log("BitmapFont: [%s] page %d [%s] cannot be loaded", _name.c_str(), id,
                std::string(*file).c_str());
        // A failed load is stored as null, so glyphs on that page keep their metrics and getPage
        // returns null for it.
        _pages[id] = tex;
    } else if (tag == "char") {
        // All but `page` start without a value. That works because || stops at the first failed
        // read, before any range test looks at the variable.
        int id, x, y, w, h, xo, yo, xa, page = 0;
        if (!f.integer("id", id) || id < 0 || id > 0x10FFFF) return bad("bad char id");
        // Zero width or height is accepted, which lets a glyph such as a space have an advance but
        // no pixels.
        if (!f.integer("x", x) || !f.integer("y", y) || !f.integer("width", w) || !f.integer("height", h) ||
            x < 0 || y < 0 || w < 0 || h < 0)
            return bad("bad glyph rectangle");
        if (!f.integer("xoffset", xo) || !f.integer("yoffset", yo) || !f.integer("xadvance", xa))
            return bad("bad glyph offsets");
        // The page is not compared with _pages, because its line may come later; getPage does the
        // range check at lookup.
        if (!f.optionalInteger("page", page) || page < 0) return bad("bad glyph page");
        // A repeated id overwrites the earlier glyph, and a repeated kerning pair behaves the same
        // way.
        Glyph& g = _glyphs[static_cast<char32_t>(id)];
        g.rect =
            Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
        g.xOffset = static_cast<float>(xo);
        g.yOffset = static_cast<float>(yo);
        g.xAdvance = static_cast<float>(xa);
        g.page = page;
    } else if (tag == "kerning") {
        int first, second, amount;
        if (!f.integer("first", first) || !f.integer("second", second) || !f.integer("amount", amount) ||
            first < 0 || second < 0)
            return bad("bad kerning");
        _kerning[kerningKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] =
            static_cast<float>(amount);
    } else if (tag != "chars" && tag != "kernings") {
        bad("unknown kind of line");
    }
}

const BitmapFont::Glyph* BitmapFont::getGlyph(char32_t c) const {
    auto it = _glyphs.find(c);
    if (it != _glyphs.end()) return &it->second;
    // insert succeeds only the first time, so a missing character is logged once per font rather
    // than at each lookup. A carriage return is not reported.
    if (c != '\r' && _reportedMissing.insert(c).second)
        log("BitmapFont: [%s] has no glyph for U+%04X", _name.c_str(), static_cast<unsigned>(c));
    return nullptr;
}

float BitmapFont::getKerning(char32_t first, char32_t second) const {
    if (_kerning.empty()) return 0;
    auto it = _kerning.find(kerningKey(first, second));
    // A pair without an entry needs no adjustment, so 0 is a normal answer and is not logged.
    return it == _kerning.end() ? 0 : it->second;
}

// Null for an id outside the list, a slot no page line filled, or an image that failed to load, so
// callers must test the result.
Texture2D* BitmapFont::getPage(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= _pages.size()) return nullptr;
    return _pages[id].get();
}

}  // namespace eng

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Utf8.h"

namespace eng {

// A bitmap font from a text ".fnt" file: glyph rectangles on page images, advances and kerning, in
// the pixels of the file. Lines read: "info" (size), "common" (lineHeight, base, scaleW, scaleH,
// pages), "page" (id, file), "char" (id, x, y, width, height, xoffset, yoffset, xadvance, page,
// chnl) and "kerning" (first, second, amount); "chars" and "kernings" only announce counts.
// Page images load through the texture cache, relative to the folder of the .fnt file.
//
// Bad data lays out what it can: a line with a required value missing or malformed, or of an
// unknown kind, is logged ("[file:line]") and skipped; a page image that does not load is logged,
// and its glyphs still take their room but draw nothing; a character the font lacks is logged once
// and takes no room.
class BitmapFont : public Ref {
public:
    struct Glyph {
        Rect rect;                       // in the page, pixels from its top-left corner
        float xOffset = 0, yOffset = 0;  // from the pen to the glyph's top-left corner, y down
        float xAdvance = 0;
        int page = 0;
    };

    // Null when the file cannot be read; nameForLog is what log lines call it.
    static RefPtr<BitmapFont> createWithFile(const std::string& fullPath, const std::string& nameForLog);
    // Pages are looked up in folder (ending with "/", or empty).
    static RefPtr<BitmapFont> createWithString(const std::string& text, const std::string& folder,
                                               const std::string& nameForLog);

    const std::string& getName() const { return _name; }
    // The size the glyphs were drawn at: |info size|, or the line height when the file gives none.
    float getSize() const { return _size > 0 ? _size : _lineHeight; }
    float getLineHeight() const { return _lineHeight; }
    // From the top of a line to the baseline.
    float getBase() const { return _base; }
    size_t getGlyphCount() const { return _glyphs.size(); }
    // Null (logged once per character) when the font lacks it.
    const Glyph* getGlyph(char32_t c) const;
    float getKerning(char32_t first, char32_t second) const;
    // Null for a page that is not declared or did not load.
    Texture2D* getPage(int id) const;

    // Calls f(glyph, penX) for each character the font has, penX being where the pen stands for
    // it (kerning with the previous glyph applied); returns the pen after the last advance. In the
    // file's pixels.
    template <class F>
    float forEachGlyph(std::string_view utf8, F&& f) const {
        float pen = 0;
        char32_t previous = 0;
        for (size_t i = 0; i < utf8.size();) {
            const char32_t c = nextCodePoint(utf8, i);
            const Glyph* g = getGlyph(c);
            if (!g) continue;
            if (previous) pen += getKerning(previous, c);
            f(*g, pen);
            pen += g->xAdvance;
            previous = c;
        }
        return pen;
    }
    // Width of one line: advances plus kerning.
    float measure(std::string_view utf8) const {
        return forEachGlyph(utf8, [](const Glyph&, float) {});
    }

private:
    void parse(const std::string& text, const std::string& folder);
    void parseLine(std::string_view line, int lineNumber, const std::string& folder);

    std::string _name;
    float _size = 0;
    float _lineHeight = 0;
    float _base = 0;
    std::unordered_map<char32_t, Glyph> _glyphs;
    std::unordered_map<std::uint64_t, float> _kerning;
    std::vector<RefPtr<Texture2D>> _pages;
    mutable std::unordered_set<char32_t> _reportedMissing;
};

}  // namespace eng

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

// One TrueType face at one point size, opened by the FontCache. Points are pixels: faces open at
// 72 dpi. Main thread only: the TrueType library is not thread-safe.
//
// Faces are shared by every label of that file and size: a renderer that changes a face's outline
// or style must put it back afterwards.
class TrueTypeFont : public Ref {
public:
    // Null when the bytes are not a font the library can open.
    static RefPtr<TrueTypeFont> open(const std::string& fullPath,
                                     std::shared_ptr<const std::vector<std::uint8_t>> data, int pointSize);
    ~TrueTypeFont() override;

    const std::string& getPath() const { return _path; }
    int getPointSize() const { return _pointSize; }
    // Height of one rendered line (ascent + descent); what measuring reports as the text height.
    float getHeight() const;
    // Distance from one baseline to the next that the face recommends.
    float getLineSkip() const;
    float getAscent() const;
    // Below the baseline, as a positive number.
    float getDescent() const;
    // Width of the text set on one line, kerning included.
    float measure(std::string_view utf8) const;

    // For the backend that rasterises text.
    TTF_Font* getHandle() const { return _font; }

    // Faces still open anywhere.
    static int openCount() { return s_open; }
    // Shuts the library down (at exit) unless a face is still open: closing a face after the
    // library is gone would touch freed memory, so a face that outlives this keeps it alive.
    static void shutDownIfUnused();

private:
    std::string _path;
    int _pointSize = 0;
    // The library reads glyphs from these bytes for as long as the face is open.
    std::shared_ptr<const std::vector<std::uint8_t>> _data;
    TTF_Font* _font = nullptr;
    mutable std::string _scratch;  // measure() needs a terminated string

    static int s_open;
    static bool s_initialised;
};

}  // namespace eng

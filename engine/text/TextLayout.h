#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// One laid-out line. x is its left edge and baseline the y of its baseline, both in the label's
// node space (y up); width is what the font measures for the text.
struct TextLine {
    std::string text;
    float x = 0;
    float baseline = 0;
    float width = 0;
};

// Width of a run of UTF-8 text on one line, in points.
using MeasureText = std::function<float(std::string_view)>;

// Breaks UTF-8 text into lines; x and baseline are left 0.
//
// "\n" always breaks ("\r\n" too), and a final "\n" opens an empty last line; empty text has no
// lines. With maxWidth > 0 a line breaks at the last space that keeps it within maxWidth; a word
// wider than maxWidth on its own is broken between characters (code points, never bytes), and a
// line always takes at least one character. Spaces where a line wraps are dropped; spaces at the
// start of a paragraph are kept.
std::vector<TextLine> breakLines(std::string_view text, float maxWidth, const MeasureText& measure);

}  // namespace eng

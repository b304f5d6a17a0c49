/*
 * Splits text into paragraphs at newlines and wraps them greedily to a width, using a callback to
 * measure. breakLines cuts out the paragraphs and gives each to a short-lived ParagraphBreaker,
 * which appends to the shared output vector. The breaker holds one open line as a pair of byte
 * offsets into the paragraph, stretches it word by word, and emits it once the next word no longer
 * fits.
 */
#include "engine/text/TextLayout.h"

#include "engine/text/Utf8.h"

namespace eng {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

class ParagraphBreaker {
public:
    ParagraphBreaker(std::string_view para, float maxWidth, const MeasureText& measure,
                     std::vector<TextLine>& out)
        : _para(para), _maxWidth(maxWidth), _measure(measure), _out(out) {}

    void run() {
        // A width of zero or less turns wrapping off. A paragraph that fits is kept whole, so its
        // trailing spaces survive, while a wrapped one loses them.
        if (_maxWidth <= 0 || fits(0, _para.size())) {
            emit(0, _para.size());
            return;
        }
        const size_t before = _out.size();
        size_t pos = 0;
        bool firstLine = true;
        while (pos < _para.size()) {
            size_t wordStart = pos;
            while (wordStart < _para.size() && isSpace(_para[wordStart])) ++wordStart;
            if (wordStart == _para.size()) break;
            size_t wordEnd = wordStart;
            while (wordEnd < _para.size() && !isSpace(_para[wordEnd])) ++wordEnd;

            const bool lineEmpty = _lineStart == kNone;
            const size_t from = lineEmpty ? (firstLine ? 0 : wordStart) : _lineStart;
            // The whole run from the line's start is measured again with the new word. At one unit
            // per character and a width of 5, "ab cd ef" fits "ab cd" (5) but not "ab cd ef" (8),
            // so "ab cd" is flushed and "ef" opens the next line.
            if (fits(from, wordEnd)) {
                _lineStart = from;
                _lineEnd = wordEnd;
                pos = wordEnd;
                continue;
            }
            if (!lineEmpty) {
                flushLine();
                firstLine = false;
                continue;  // the word tries again at the start of a fresh line
            }
            breakWord(wordStart, wordEnd);
            firstLine = false;
            pos = wordEnd;
        }
        if (_lineStart != kNone) flushLine();
        if (_out.size() == before) emit(0, 0);  // nothing but spaces
    }

private:
    static constexpr size_t kNone = std::string_view::npos;

    bool fits(size_t from, size_t to) const { return _measure(_para.substr(from, to - from)) <= _maxWidth; }

    void emit(size_t from, size_t to) {
        std::string_view text = _para.substr(from, to - from);
        _out.push_back({std::string(text), 0, 0, _measure(text)});
    }

    void flushLine() {
        emit(_lineStart, _lineEnd);
        _lineStart = kNone;
    }

    // Fills whole lines with the word's characters; what is left stays open for the next words.
    void breakWord(size_t from, size_t to) {
        while (from < to) {
            size_t end = from;
            // The first character is taken unmeasured, so the loop advances even when the width is
            // narrower than one character.
            nextCodePoint(_para, end);
            while (end < to) {
                size_t next = end;
                nextCodePoint(_para, next);
                if (!fits(from, next)) break;
                end = next;
            }
            if (end == to) {
                _lineStart = from;
                _lineEnd = to;
                return;
            }
            emit(from, end);
            from = end;
        }
    }

    std::string_view _para;
    float _maxWidth;
    const MeasureText& _measure;
    std::vector<TextLine>& _out;
    // kNone means no line is open; _lineEnd has meaning just while one is.
    size_t _lineStart = kNone;
    size_t _lineEnd = 0;
};

}  // namespace

std::vector<TextLine> breakLines(std::string_view text, float maxWidth, const MeasureText& measure) {
    std::vector<TextLine> lines;
    if (text.empty()) return lines;
    size_t start = 0;
    for (;;) {
        size_t newline = text.find('\n', start);
        std::string_view para =
            text.substr(start, newline == std::string_view::npos ? newline : newline - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        ParagraphBreaker(para, maxWidth, measure, lines).run();
        if (newline == std::string_view::npos) break;
        // After a final newline, start equals text.size(), where substr still yields an empty
        // paragraph, and that becomes the empty last line.
        start = newline + 1;
    }
    return lines;
}

}  // namespace eng

#pragma once

#include <string>

#include "engine/text/Label.h"
#include "sx/NodeExt.h"
#include "sx/common/Strech.h"

namespace sx {

// The framework's text node ("label", "bmlabel"): an engine label that shows the translation of
// its text, remembers that text (its source) to look it up again when the language changes, and
// applies its maximum width and its stretch rule again whenever the text changes.
//
// The source is the last text set: code that updates a label after it was loaded replaces the
// loaded text, so a language change never brings an older text back. Text from outside (a
// nickname, a server message) is set raw: shown as it is, with no macro expansion and no
// translation, and kept through language changes.
//
// Fonts: a bitmap font file, a TrueType file, or a system font name; the font size applies to
// whichever is in use. Changing the font keeps the text and the anchor point. The default system
// font, the one a bitmap font gives way to in a language of system fonts only, is the language
// pack's "systemfont", else "Tahoma".
class Text : public eng::Label, public NodeExt, public StrechKeeper {
public:
    static constexpr unsigned kDefaultFontSize = 40;

    static IntrusivePtr<Text> create();
    // The default system font at kDefaultFontSize, no text.
    bool init() override;
    // A bitmap font (when it loads) wrapped at the width, else the system font "Arial" at 27 (the
    // default system font in a language of system fonts only). Always succeeds.
    bool init(const std::string& font, const std::string& text, float width, eng::Label::Alignment alignment,
              const eng::Vec2& offset = {});

    // Shows the macro-expanded translation of text; text becomes the source.
    void setString(const std::string& text);
    // Shows text as it is; the label then has no source to translate.
    void setRawString(const std::string& text);
    void setSourceString(const std::string& text) { _source = text; }
    const std::string& getSourceString() const { return _source; }
    bool isRaw() const { return _raw; }

    // False, with the language's system font taken instead, when only system fonts may be used.
    bool setBMFontFilePath(const std::string& file, const eng::Vec2& offset = {}, float size = 0);
    void setTTFFontName(const std::string& name);
    void setSystemFontName(const std::string& name);
    void setFontSize(unsigned size);
    unsigned getFontSize() const { return _fontSize; }
    // The maximum line width, in the parent's units: the label wraps at width / the X scale.
    void setWidth(float width);
    float getWidth() const { return _width; }
    // The node scale, remembered for the width.
    void setScale(float x, float y);
    using eng::Label::setScale;

    void setStretch(const Strech& rule) { strechNode(this, rule); }
    const Strech& getStretch() const { return _strech; }
    void keepStrech(const Strech& rule) override { _strech = rule; }

    // The language changed: shows the translation of the source text again.
    void onChangeLocalisation();

private:
    template <class Init>
    void changeFont(Init init);
    void useSystemFont();
    // The width and the stretch rule, applied again after the shown text changed.
    void refit();

    bool _settingFont = false;
    bool _strechOn = true;
    Strech _strech;
    eng::Vec2 _scale{1, 1};
    float _width = 0;
    std::string _source;
    bool _raw = false;
    std::string _bmFont;
    std::string _ttfFont;
    std::string _systemFont;  // empty: the default system font
    unsigned _fontSize = kDefaultFontSize;
};

}  // namespace sx

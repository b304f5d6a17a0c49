#pragma once

#include <string>

#include "engine/text/Label.h"
#include "sx/NodeExt.h"
#include "sx/common/Strech.h"

namespace sx {

// The framework's text node ("label", "bmlabel"): an engine label that shows the translation of
// its text, remembers the text as written (to look it up again when the language changes), keeps
// its stretch rule and applies it again whenever the text changes.
//
// Fonts: a bitmap font file, a TrueType file, or a system font name; the font size applies to
// whichever is in use. Changing the font keeps the text and the anchor point.
class Text : public eng::Label, public NodeExt, public StrechKeeper {
public:
    static constexpr unsigned kDefaultFontSize = 40;

    static IntrusivePtr<Text> create();
    // The system font "Tahoma" at kDefaultFontSize, no text.
    bool init() override;

    // Shows the macro-expanded translation of text; the first text set becomes the source.
    void setString(const std::string& text);
    void setSourceString(const std::string& text) { _source = text; }
    const std::string& getSourceString() const { return _source; }

    // False, with the language's system font taken instead, when only system fonts may be used.
    bool setBMFontFilePath(const std::string& file);
    void setTTFFontName(const std::string& name);
    void setSystemFontName(const std::string& name);
    void setFontSize(unsigned size);
    unsigned getFontSize() const { return _fontSize; }
    // The maximum line width, in the node's parent's units (divided by the X scale).
    void setWidth(float width);
    float getWidth() const { return _width; }

    void setStretch(const Strech& rule) { strechNode(this, rule); }
    void keepStrech(const Strech& rule) override;

    // The language changed: shows the translation of the source text again.
    void onChangeLocalisation();

private:
    template <class Init>
    void changeFont(Init init);
    void restretch();

    bool _settingFont = false;
    bool _strechOn = false;
    Strech _strech;
    float _width = 0;
    std::string _source;
    std::string _bmFont;
    std::string _ttfFont;
    std::string _systemFont = "Tahoma";
    unsigned _fontSize = kDefaultFontSize;
};

}  // namespace sx

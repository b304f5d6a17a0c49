/*
 * Feeds an engine label from recorded settings: the text setters note the source and hand the
 * label a finished string, while font changes run the engine's set-up again inside changeFont.
 * Both paths end in refit, which applies width and stretch to the new content. A language change
 * replays the recorded bitmap font and source through the same steps. The declaration at the end
 * maps property values from data onto these setters.
 */
#include "sx/Text.h"

#include "sx/Localization.h"
#include "sx/common/Conversions.h"
#include "sx/common/macros.h"
#include "sx/loadxml/xmlProperties.h"
#include "sx/schema/NodeSchema.h"

namespace sx {

IntrusivePtr<Text> Text::create() {
    return eng::createWithInit<Text>();
}

bool Text::init() {
    // The label's font set-up calls init() again: that call is only the label's own.
    if (_settingFont) return eng::Label::init();
    useSystemFont();
    // changeFont puts back the anchor it found before the set-up, so the centre has to be set
    // here, once the font is in place.
    setAnchorPoint({0.5f, 0.5f});
    return NodeExt::init();
}

bool Text::init(const std::string& font, const std::string& text, float width,
                eng::Label::Alignment alignment, const eng::Vec2& offset) {
    init();
    if (!font.empty() && setBMFontFilePath(font, offset)) {
        setWidth(width);
    } else {
        // Where bitmap fonts are barred, _systemFont is left alone so that useSystemFont can ask
        // the language for its font. The size must be stored first, since useSystemFont reads it.
        if (!languageUsesSystemFontsOnly()) _systemFont = "Arial";
        _fontSize = 27;
        useSystemFont();
    }
    setString(text);
    setAlignment(alignment);
    return true;
}

void Text::setString(const std::string& text) {
    _source = text;
    _raw = false;
    // Translation comes first, so macros inside the translated text are expanded too.
    eng::Label::setString(macros::parse(languageString(text)));
    refit();
}

void Text::setRawString(const std::string& text) {
    _source.clear();
    _raw = true;
    eng::Label::setString(text);
    refit();
}

// Runs one of the engine's font set-ups, which enters init() again. The flag must be up around
// that call: without it init() would go to useSystemFont and back here without end. The anchor is
// carried across the set-up.
template <class Init>
void Text::changeFont(Init init) {
    const eng::Vec2 anchor = getAnchorPoint();
    _settingFont = true;
    init();
    _settingFont = false;
    setAnchorPoint(anchor);
    refit();
}

void Text::useSystemFont() {
    // The font found is not stored in _systemFont, so the next call asks the current language
    // again.
    std::string font = _systemFont;
    if (font.empty()) font = languageSystemFont();
    if (font.empty()) font = "Tahoma";
    changeFont([this, &font] { initWithSystemFont(font, static_cast<float>(_fontSize)); });
}

bool Text::setBMFontFilePath(const std::string& file, const eng::Vec2& offset, float size) {
    // The engine places bitmap glyphs itself and sizes them by the font file.
    (void)offset;
    (void)size;
    // Leaves _bmFont untouched: a bitmap font recorded earlier comes back when the language
    // changes to one that allows it.
    if (languageUsesSystemFontsOnly()) {
        useSystemFont();
        return false;
    }
    _bmFont = file;
    bool loaded = false;
    changeFont([this, &file, &loaded] { loaded = initWithBitmapFont(file); });
    return loaded;
}

void Text::setTTFFontName(const std::string& name) {
    _ttfFont = name;
    changeFont([this, &name] { initWithTrueType(name, static_cast<float>(_fontSize)); });
}

void Text::setSystemFontName(const std::string& name) {
    _systemFont = name;
    useSystemFont();
}

void Text::setFontSize(unsigned size) {
    _fontSize = size;
    eng::Label::setFontSize(static_cast<float>(size));
    refit();
}

void Text::setWidth(float width) {
    _width = width;
    refit();
}

void Text::setScale(float x, float y) {
    _scale = {x, y};
    eng::Label::setScale(x, y);
    refit();
}

void Text::refit() {
    // The label wraps in its own units, before scaling: width 200 at X scale 0.5 wraps at 400,
    // which covers 200 in the parent. A zero scale takes the width undivided.
    setMaxLineWidth(_scale.x != 0 ? _width / _scale.x : _width);
    if (_strechOn) strechNode(this, _strech);
}

void Text::onChangeLocalisation() {
    if (!_bmFont.empty()) setBMFontFilePath(_bmFont);
    if (_raw) return;
    // The source may be the text as written in the data, macros included, so they are expanded
    // once to get the key and again in the translation.
    eng::Label::setString(macros::parse(languageString(macros::parse(_source))));
    refit();
}

namespace {

using schema::Kind;
using namespace xmlLoader;

const schema::NodeDeclaration<Text> kDeclared("text", "labelbase", [](schema::NodeBuilder<Text>& type) {
    type.property("text", kText, Kind::TextKey,
                  [](Text& text, std::string_view value, std::string_view written) {
                      text.setString(std::string(value));
                      // Must follow setString, which has just made the value itself the source.
                      text.setSourceString(std::string(written));
                  })
        .property("font", kFont, Kind::File,
                  [](Text& text, std::string_view value) {
                      const std::string font(value);
                      if (font.find(".fnt") != std::string::npos) {
                          if (languageUsesSystemFontsOnly()) {
                              text.setTTFFontName(kSystemFontFallback);
                          } else {
                              text.setBMFontFilePath(font);
                          }
                      } else if (font.find(".ttf") != std::string::npos) {
                          text.setTTFFontName(font);
                      } else {
                          text.setSystemFontName(font);
                      }
                  })
        .property("fontttf", kFontTtf, Kind::File,
                  [](Text& text, std::string_view value) {
                      if (!languageUsesSystemFontsOnly()) text.setTTFFontName(std::string(value));
                  })
        .property("fontsize", kFontSize, Kind::Int,
                  [](Text& text, std::string_view value) {
                      // Clamped before the cast, as a negative size would wrap to a huge unsigned
                      // one: "-5" gives 0.
                      text.setFontSize(static_cast<unsigned>(std::max(0, strToInt(value))));
                  })
        .property("textwidth", kTextWidth, Kind::Float,
                  [](Text& text, std::string_view value) { text.setWidth(strToFloat(value)); });
});

}  // namespace

}  // namespace sx

#include "sx/Text.h"

#include "sx/Localization.h"
#include "sx/loadxml/macros.h"

namespace sx {

IntrusivePtr<Text> Text::create() {
    return eng::createWithInit<Text>();
}

bool Text::init() {
    // The label's font set-up calls init() again: that call is only the label's own.
    if (_settingFont) return eng::Label::init();
    changeFont([this] { initWithSystemFont(_systemFont, static_cast<float>(_fontSize)); });
    setAnchorPoint({0.5f, 0.5f});
    return NodeExt::init();
}

void Text::setString(const std::string& text) {
    if (_source.empty()) _source = text;
    eng::Label::setString(macros::parse(languageString(text)));
    restretch();
}

template <class Init>
void Text::changeFont(Init init) {
    const eng::Vec2 anchor = getAnchorPoint();
    _settingFont = true;
    init();
    _settingFont = false;
    setAnchorPoint(anchor);
    restretch();
}

bool Text::setBMFontFilePath(const std::string& file) {
    if (languageUsesSystemFontsOnly()) {
        changeFont([this] { initWithSystemFont(_systemFont, static_cast<float>(_fontSize)); });
        return false;
    }
    _bmFont = file;
    changeFont([this, &file] { initWithBitmapFont(file); });
    return true;
}

void Text::setTTFFontName(const std::string& name) {
    _ttfFont = name;
    changeFont([this, &name] { initWithTrueType(name, static_cast<float>(_fontSize)); });
}

void Text::setSystemFontName(const std::string& name) {
    _systemFont = name;
    changeFont([this, &name] { initWithSystemFont(name, static_cast<float>(_fontSize)); });
}

void Text::setFontSize(unsigned size) {
    _fontSize = size;
    eng::Label::setFontSize(static_cast<float>(size));
    restretch();
}

void Text::setWidth(float width) {
    _width = width;
    const float scale = getScaleX();
    setMaxLineWidth(scale != 0 ? width / scale : width);
    restretch();
}

void Text::keepStrech(const Strech& rule) {
    _strech = rule;
    _strechOn = true;
}

void Text::restretch() {
    if (_strechOn) strechNode(this, _strech);
}

void Text::onChangeLocalisation() {
    if (!_bmFont.empty()) setBMFontFilePath(_bmFont);
    eng::Label::setString(macros::parse(languageString(macros::parse(_source))));
    restretch();
}

}  // namespace sx

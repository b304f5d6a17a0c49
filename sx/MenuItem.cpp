/*
 * Builds a button from three exchangeable images with a caption label on each, and turns press,
 * release and click into animation, sound, events and callbacks. The image and caption setters
 * store a value and rebuild what depends on it. Labels are child nodes of the images but are also
 * held by the item, which lets them outlive a change of image. Clicks arrive from the base class
 * in on_click(), which serves the user's callback. The declaration at the end maps layout
 * attributes to the same setters.
 */
#include "sx/MenuItem.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/ImageManager.h"
#include "sx/Localization.h"
#include "sx/common/Conversions.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/NodeSchema.h"

namespace sx {

namespace {
constexpr float kCaptionShare = 0.8f;
constexpr float kPressedScale = 0.8f;
}  // namespace

IntrusivePtr<sxMenuItem> sxMenuItem::create() {
    return create("", "", "", "", "", nullptr);
}

IntrusivePtr<sxMenuItem> sxMenuItem::create(const std::string& normal, Callback callback) {
    return create(normal, normal, normal, "", "", std::move(callback));
}

IntrusivePtr<sxMenuItem> sxMenuItem::create(const std::string& normal, const std::string& selected,
                                            Callback callback) {
    return create(normal, selected, normal, "", "", std::move(callback));
}

IntrusivePtr<sxMenuItem> sxMenuItem::create(const std::string& normal, const std::string& selected,
                                            const std::string& font, const std::string& text,
                                            Callback callback) {
    return create(normal, selected, normal, font, text, std::move(callback));
}

IntrusivePtr<sxMenuItem> sxMenuItem::create(const std::string& normal, const std::string& selected,
                                            const std::string& disabled, const std::string& font,
                                            const std::string& text, Callback callback) {
    auto item = make_intrusive<sxMenuItem>();
    item->initWithNormalImage(normal, selected, disabled, font, text, std::move(callback));
    return item;
}

bool sxMenuItem::init() {
    return initWithNormalImage("", "", "", "", "", nullptr);
}

// The base class gets a handler of the item's own, while the user's callback is kept apart in
// _userCallback; sound and events therefore work without a callback too.
bool sxMenuItem::initWithNormalImage(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const std::string& font,
                                     const std::string& text, Callback callback) {
    initWithImages(nullptr, nullptr, nullptr, [this](eng::MenuItem* sender) { on_click(sender); });
    setCallback(std::move(callback));
    NodeExt::init();
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setImageNormal(normal);
    setImageSelected(selected);
    setImageDisabled(disabled);
    setFont(font);
    setText(text);
    return true;
}

// Swaps the image of one state, chosen by set and role. The name is stored first, so one that
// gives no sprite leaves the state without an image and is not tried again until another name is
// set.
void sxMenuItem::replaceImage(std::string& slot, const std::string& name, eng::Node* old,
                              void (MenuItemSprite::*set)(eng::Node*), const char* role) {
    if (slot == name) return;
    slot = name;
    IntrusivePtr<eng::Sprite> sprite = ImageManager::sprite(name);
    if (old && sprite) {
        // The caption (and whatever else code put on the image) goes along.
        const auto children = old->getChildren();
        // Runs over a copy of the list, as each removal changes the original.
        for (const auto& child : children) {
            eng::RefPtr<eng::Node> keep = child;
            child->removeFromParentAndCleanup(false);
            sprite->addChild(keep.get());
        }
    }
    if (sprite) sprite->setName(role);
    (this->*set)(sprite.ptr());
    locateImages();
}

void sxMenuItem::setImageNormal(const std::string& name) {
    replaceImage(_imageNormal, name, getNormalImage(), &MenuItemSprite::setNormalImage, "normal");
    buildText();
}

void sxMenuItem::setImageSelected(const std::string& name) {
    replaceImage(_imageSelected, name, getSelectedImage(), &MenuItemSprite::setSelectedImage, "selected");
    buildText();
}

void sxMenuItem::setImageDisabled(const std::string& name) {
    replaceImage(_imageDisabled, name, getDisabledImage(), &MenuItemSprite::setDisabledImage, "disabled");
    buildText();
}

// The normal image sets the centre for all three: if it is 100x40, each is put at (50, 20), even
// when the selected one is larger. The middle anchor also makes the press animation shrink them
// towards their centre.
void sxMenuItem::locateImages() {
    eng::Node* normal = getNormalImage();
    const eng::Size size = normal ? normal->getContentSize() : getContentSize();
    for (eng::Node* image : {normal, getSelectedImage(), getDisabledImage()}) {
        if (!image) continue;
        image->setAnchorPoint({0.5f, 0.5f});
        image->setPosition(size.width / 2, size.height / 2);
        image->setCascadeColorEnabled(true);
        image->setCascadeOpacityEnabled(true);
    }
}

void sxMenuItem::setText(const std::string& text) {
    if (text == _text) return;
    _text = text;
    buildText();
}

void sxMenuItem::setFont(const std::string& file) {
    if (file == _font) return;
    _font = file;
    buildText();
}

void sxMenuItem::setTtfFontName(const std::string& name) {
    if (name == _ttfFont) return;
    _ttfFont = name;
    buildText();
}

void sxMenuItem::setSystemFontName(const std::string& name) {
    if (name == _systemFont) return;
    _systemFont = name;
    buildText();
}

// -1 stands for no size given; buildLabel() then applies neither the TTF nor the system font, so a
// font name alone has no effect.
void sxMenuItem::setSystemFontSize(int size) {
    if (size == _systemFontSize) return;
    _systemFontSize = size;
    buildText();
}

void sxMenuItem::buildLabel(eng::Node* image, IntrusivePtr<Text>& label) {
    if (!image) return;
    if (!label || label->getParent() != image) {
        if (!label) label = Text::create();
        if (label->getParent()) label->removeFromParentAndCleanup(false);
        image->addChild(label.ptr(), 0, "text");
        label->setCascadeColorEnabled(true);
        label->setCascadeOpacityEnabled(true);
    }
    const eng::Size& size = image->getContentSize();
    // On an image of 200x50 the caption may take 160x40: text of 320x20 is scaled by 0.5, while
    // text of 80x20 could grow by 2 but is held at 1.
    Strech rule;
    rule.mode = Strech::Mode::min;
    rule.size = {size.width * kCaptionShare, size.height * kCaptionShare};
    // Shrunk to fit, never enlarged: a caption keeps its font's size, which stays crisp.
    rule.maxx = rule.maxu = 1;
    label->keepStrech(rule);
    // The first match wins: bitmap font, then TTF unless the language permits system fonts only,
    // then system font. With no match the label keeps the font it had.
    if (!_font.empty()) {
        label->setBMFontFilePath(_font);
    } else if (!_ttfFont.empty() && _systemFontSize != -1 && !languageUsesSystemFontsOnly()) {
        // The limit comes before the cast, because a size of -5 would otherwise become a huge
        // unsigned number.
        label->setFontSize(static_cast<unsigned>(std::max(1, _systemFontSize)));
        label->setTTFFontName(_ttfFont);
    } else if (!_systemFont.empty() && _systemFontSize != -1) {
        label->setFontSize(static_cast<unsigned>(std::max(1, _systemFontSize)));
        label->setSystemFontName(_systemFont);
    }
    label->setString(_text);
    // Only a label still at the origin is centred, so a position given to it elsewhere survives
    // the next rebuild.
    if (label->getPosition() == eng::Vec2{}) label->setPosition(size.width / 2, size.height / 2);
}

// Clearing the text does not destroy existing labels: they are rebuilt and then hidden, ready for
// the next text. A font set before there is any text is only stored until then.
void sxMenuItem::buildText() {
    // Nothing to show until a caption or a font is given: no labels are made for bare items.
    if (_text.empty() && !_labelNormal && !_labelSelected && !_labelDisabled) return;
    buildLabel(getNormalImage(), _labelNormal);
    buildLabel(getSelectedImage(), _labelSelected);
    buildLabel(getDisabledImage(), _labelDisabled);
    for (Text* label : {_labelNormal.ptr(), _labelSelected.ptr(), _labelDisabled.ptr()})
        if (label) label->setVisible(!_text.empty());
}

// The running animation is stopped first, so that press and release do not scale the same image at
// once; a quick release starts from the scale reached so far, say 0.9. Each image gets its own
// action, since an action drives a single target.
void sxMenuItem::pressImages(float scale, float duration) {
    for (eng::Node* image : {getNormalImage(), getSelectedImage()}) {
        if (!image) continue;
        image->stopAllActionsByTag(kPressActionTag);
        auto press = eng::EaseIn::create(eng::ScaleTo::create(duration, scale).get(), 2);
        press->setTag(kPressActionTag);
        image->runAction(press.get());
    }
}

// The extra reference keeps the item alive if the event list or an observer drops it. runEvent()
// is true as soon as a list of that name exists, so even an empty list replaces the scale effect.
void sxMenuItem::selected() {
    IntrusivePtr<sxMenuItem> hold(this);
    MenuItemImage::selected();
    if (!runEvent("selected") && _scaleEffect) pressImages(kPressedScale, 0.3f);
    observerSelected.pushevent();
}

void sxMenuItem::unselected() {
    IntrusivePtr<sxMenuItem> hold(this);
    MenuItemImage::unselected();
    if (!runEvent("unselected") && _scaleEffect) pressImages(1.f, 0.2f);
    observerUnselected.pushevent();
}

void sxMenuItem::setEnabled(bool on) {
    if (on == isEnabled()) return;
    MenuItemImage::setEnabled(on);
}

// With a normal image of 100x40, anchored in its middle, and the item at (300, 200), the result is
// (250, 180, 100, 40). The content size leaves out the scale, so a press does not shrink the box.
eng::Rect sxMenuItem::rect() const {
    eng::Node* normal = getNormalImage();
    const eng::Size size = normal ? normal->getContentSize() : getContentSize();
    const eng::Vec2 anchor = normal ? normal->getAnchorPoint() : getAnchorPoint();
    return {getPosition().x - size.width * anchor.x, getPosition().y - size.height * anchor.y, size.width,
            size.height};
}

eng::Rect sxMenuItem::getTouchBox() const {
    if (_hasTouchBox) return _touchBox;
    // rect() in the item's own space: around the point the item's position names.
    const eng::Rect box = rect();
    const eng::Vec2& anchor = getAnchorPointInPoints();
    // Continuing the numbers of rect(): with an anchor of (50, 20) in points the origin becomes
    // (250 - 300 + 50, 180 - 200 + 20) = (0, 0).
    return {box.origin.x - getPosition().x + anchor.x, box.origin.y - getPosition().y + anchor.y,
            box.size.width, box.size.height};
}

void sxMenuItem::onExit() {
    // Back unpressed when the item is shown again.
    for (eng::Node* image : {getNormalImage(), getSelectedImage()}) {
        if (!image) continue;
        // Stopped before the scale is reset, or the animation could carry on later and overwrite
        // it.
        image->stopAllActionsByTag(kPressActionTag);
        image->setScale(1);
    }
    MenuItemImage::onExit();
}

// The delay changes the order: without one the callback runs before "activated" and the observers;
// with 0.5 s those two come first and the callback follows half a second later.
void sxMenuItem::on_click(eng::Ref* sender) {
    // The callback may drop the last other handle on the item (closing its window).
    IntrusivePtr<sxMenuItem> hold(this);
    if (!_sound.empty()) AudioEngine::shared().playEffect(_sound, false, 0);
    if (_userCallback) {
        if (_delayOnActivate != 0) {
            Callback callback = _userCallback;
            eng::RefPtr<eng::Ref> keep(sender);
            runAction(
                eng::Sequence::create({eng::DelayTime::create(_delayOnActivate),
                                       eng::CallFunc::create([callback, keep] { callback(keep.get()); })})
                    .get());
        } else {
            // A local copy, because the callback may call setCallback() and so destroy the
            // function object being run.
            Callback callback = _userCallback;
            callback(sender);
        }
    }
    runEvent("activated");
    observerActivated.pushevent();
}

namespace {

using schema::Kind;
using namespace xmlLoader;

// Ties each layout attribute to a setter, so values from a file take the same path as values set
// in code. The order of font, size and text does not matter, as each change rebuilds the labels.
const schema::NodeDeclaration<sxMenuItem> kDeclared(
    "menuitem", "menuitemsprite", [](schema::NodeBuilder<sxMenuItem>& type) {
        type.property(
                "imageN", kImageNormal, Kind::Picture,
                [](sxMenuItem& item, std::string_view value) { item.setImageNormal(std::string(value)); })
            .property(
                "imageS", kImageSelected, Kind::Picture,
                [](sxMenuItem& item, std::string_view value) { item.setImageSelected(std::string(value)); })
            .property(
                "imageD", kImageDisabled, Kind::Picture,
                [](sxMenuItem& item, std::string_view value) { item.setImageDisabled(std::string(value)); })
            .property("text", kText, Kind::TextKey,
                      // The caption's label translates it, as a text node does.
                      [](sxMenuItem& item, std::string_view value) { item.setText(std::string(value)); })
            .property("font", kFont, Kind::File,
                      [](sxMenuItem& item, std::string_view value) { item.setFont(std::string(value)); })
            .property(
                "fontttf", kFontTtf, Kind::File,
                [](sxMenuItem& item, std::string_view value) { item.setTtfFontName(std::string(value)); })
            .property(
                "fontsize", kFontSize, Kind::Int,
                [](sxMenuItem& item, std::string_view value) { item.setSystemFontSize(strToInt(value)); })
            .property("callback", kCallback, Kind::Text,
                      [](sxMenuItem& item, std::string_view value) {
                          // A name that yields no callback leaves the one already set.
                          if (NodeExt::Callback callback = namedCallback(value))
                              item.setCallback(std::move(callback));
                      })
            .property("scale_effect", kScaleEffect, Kind::Bool,
                      [](sxMenuItem& item, std::string_view value) { item.useScaleEffect(strToBool(value)); })
            .property("sound", kSound, Kind::File,
                      [](sxMenuItem& item, std::string_view value) { item.setSound(std::string(value)); });
    });

}  // namespace

}  // namespace sx

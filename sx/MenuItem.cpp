#include "sx/MenuItem.h"

#include "sx/ImageLookup.h"

namespace sx {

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

void sxMenuItem::replace(std::string& slot, const std::string& name,
                         void (MenuItemSprite::*set)(eng::Node*)) {
    if (slot == name) return;
    slot = name;
    auto sprite = name.empty() ? nullptr : imageSprite(name);
    (this->*set)(sprite.ptr());
    locateImages();
}

void sxMenuItem::setImageNormal(const std::string& name) {
    replace(_imageNormal, name, &MenuItemSprite::setNormalImage);
}

void sxMenuItem::setImageSelected(const std::string& name) {
    replace(_imageSelected, name, &MenuItemSprite::setSelectedImage);
}

void sxMenuItem::setImageDisabled(const std::string& name) {
    replace(_imageDisabled, name, &MenuItemSprite::setDisabledImage);
}

void sxMenuItem::locateImages() {
    for (eng::Node* image : {getNormalImage(), getSelectedImage(), getDisabledImage()}) {
        if (!image) continue;
        image->setName(image == getNormalImage()     ? "normal"
                       : image == getSelectedImage() ? "selected"
                                                     : "disabled");
        image->setCascadeColorEnabled(true);
        image->setCascadeOpacityEnabled(true);
    }
}

void sxMenuItem::on_click(eng::Ref* sender) {
    // The callback may drop the last other handle on the item (closing its window).
    IntrusivePtr<sxMenuItem> hold(this);
    if (_callback) _callback(sender);
    runEvent("activated");
}

}  // namespace sx

#pragma once

#include <string>

#include "engine/ui/MenuItem.h"
#include "sx/NodeExt.h"

namespace sx {

// The game's button ("menuitem"): an engine image item with a NodeExt. It keeps the names of its
// three images, its caption settings and its click sound; a click calls the user's callback and
// then runs the item's event list "activated".
//
// Still to come with the widgets: the caption labels, the press animation, the observers, the
// click delay and playing the sound; until then the caption and sound settings are only kept.
class sxMenuItem : public eng::MenuItemImage, public NodeExt {
public:
    using Callback = NodeExt::Callback;

    static IntrusivePtr<sxMenuItem> create(const std::string& normal = "", const std::string& selected = "",
                                           const std::string& disabled = "", const std::string& font = "",
                                           const std::string& text = "", Callback callback = nullptr);
    // Never fails.
    bool initWithNormalImage(const std::string& normal, const std::string& selected,
                             const std::string& disabled, const std::string& font, const std::string& text,
                             Callback callback);
    bool init() override;

    // Each image is a sprite frame of that name, else an image file; an unchanged name does nothing.
    void setImageNormal(const std::string& name);
    void setImageSelected(const std::string& name);
    void setImageDisabled(const std::string& name);
    const std::string& getImageNormalName() const { return _imageNormal; }
    const std::string& getImageSelectedName() const { return _imageSelected; }
    const std::string& getImageDisabledName() const { return _imageDisabled; }

    void setText(const std::string& text) { _text = text; }
    const std::string& getText() const { return _text; }
    void setFont(const std::string& file) { _font = file; }
    const std::string& getFont() const { return _font; }
    void setTtfFontName(const std::string& name) { _ttfFont = name; }
    const std::string& getTtfFontName() const { return _ttfFont; }
    void setSystemFontName(const std::string& name) { _systemFont = name; }
    void setSystemFontSize(int size) { _systemFontSize = size; }
    int getSystemFontSize() const { return _systemFontSize; }
    void setSound(const std::string& sound) { _sound = sound; }
    const std::string& getSound() const { return _sound; }
    void useScaleEffect(bool on) { _scaleEffect = on; }
    bool isScaleEffect() const { return _scaleEffect; }

    void setCallback(Callback callback) { _callback = std::move(callback); }
    const Callback& getCallback() const { return _callback; }

protected:
    virtual void on_click(eng::Ref* sender);
    void locateImages();

private:
    void replace(std::string& slot, const std::string& name, void (MenuItemSprite::*set)(eng::Node*));

    std::string _imageNormal, _imageSelected, _imageDisabled;
    std::string _font, _ttfFont, _systemFont, _text;
    std::string _sound = "##sound_button##";
    int _systemFontSize = -1;
    bool _scaleEffect = true;
    Callback _callback;
};

}  // namespace sx

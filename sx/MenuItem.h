#pragma once

#include <functional>
#include <string>

#include "engine/ui/MenuItem.h"
#include "sx/NodeExt.h"
#include "sx/Observer.h"
#include "sx/Text.h"

namespace sx {

// The game's button ("menuitem"): three images (atlas frames of the image manager, else files)
// named "normal", "selected" and "disabled", centred on the item; a caption shown on each of them
// (a Text named "text", shrunk to fit into 0.8 of the image, never enlarged); a press feedback; a click sound; an
// optional delay before the user's callback.
//
// Press feedback: the item's event list "selected" (or "unselected"), or else, with the scale
// effect on, the normal and selected images shrinking to 0.8 (and back). A click plays the sound
// at once, calls the callback (after the delay, when one is set), then runs the event list
// "activated". Owners hear of all three through the public observers.
//
// Touch box: the normal image's size around the item's position, whatever the images' press
// scale.
class sxMenuItem : public eng::MenuItemImage, public NodeExt {
public:
    using Callback = NodeExt::Callback;
    using Observer = ObServer<sxMenuItem, std::function<void()>>;
    // The tag of the press animation on the images.
    static constexpr int kPressActionTag = 291;

    static IntrusivePtr<sxMenuItem> create();
    static IntrusivePtr<sxMenuItem> create(const std::string& normal, Callback callback);
    static IntrusivePtr<sxMenuItem> create(const std::string& normal, const std::string& selected,
                                           Callback callback);
    static IntrusivePtr<sxMenuItem> create(const std::string& normal, const std::string& selected,
                                           const std::string& font, const std::string& text,
                                           Callback callback);
    static IntrusivePtr<sxMenuItem> create(const std::string& normal, const std::string& selected,
                                           const std::string& disabled, const std::string& font,
                                           const std::string& text, Callback callback);
    // Never fails.
    bool initWithNormalImage(const std::string& normal, const std::string& selected,
                             const std::string& disabled, const std::string& font, const std::string& text,
                             Callback callback);
    bool init() override;

    // An unchanged name does nothing; the old image's children move to the new one.
    void setImageNormal(const std::string& name);
    void setImageSelected(const std::string& name);
    void setImageDisabled(const std::string& name);
    const std::string& getImageNormalName() const { return _imageNormal; }
    const std::string& getImageSelectedName() const { return _imageSelected; }
    const std::string& getImageDisabledName() const { return _imageDisabled; }
    eng::Node* getImageNormal() const { return getNormalImage(); }
    eng::Node* getImageSelected() const { return getSelectedImage(); }
    eng::Node* getImageDisabled() const { return getDisabledImage(); }

    // The caption settings; each change rebuilds the labels.
    void setText(const std::string& text);
    const std::string& getText() const { return _text; }
    void setFont(const std::string& file);
    const std::string& getFont() const { return _font; }
    void setTtfFontName(const std::string& name);
    const std::string& getTtfFontName() const { return _ttfFont; }
    void setSystemFontName(const std::string& name);
    void setSystemFontSize(int size);
    int getSystemFontSize() const { return _systemFontSize; }

    // Played (macro-expanded) on each click; empty for none.
    void setSound(const std::string& sound) { _sound = sound; }
    const std::string& getSound() const { return _sound; }
    void useScaleEffect(bool on) { _scaleEffect = on; }
    bool isScaleEffect() const { return _scaleEffect; }
    float getDelayOnActivate() const { return _delayOnActivate; }
    void setDelayOnActivate(float seconds) { _delayOnActivate = seconds; }

    void setCallback(Callback callback) { _userCallback = std::move(callback); }
    const Callback& getCallback() const { return _userCallback; }

    Text* getLabelNormal() const { return _labelNormal.ptr(); }
    Text* getLabelSelected() const { return _labelSelected.ptr(); }
    Text* getLabelDisabled() const { return _labelDisabled.ptr(); }
    void setLabelNormal(Text* label) { _labelNormal = label; }
    void setLabelSelected(Text* label) { _labelSelected = label; }
    void setLabelDisabled(Text* label) { _labelDisabled = label; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;
    // The touch box in the parent's space.
    eng::Rect rect() const;
    eng::Rect getTouchBox() const override;
    void onExit() override;

    Observer observerSelected, observerUnselected, observerActivated;

protected:
    virtual void on_click(eng::Ref* sender);
    virtual void locateImages();

private:
    void replaceImage(std::string& slot, const std::string& name, eng::Node* old,
                      void (MenuItemSprite::*set)(eng::Node*), const char* role);
    void buildText();
    void buildLabel(eng::Node* image, IntrusivePtr<Text>& label);
    void pressImages(float scale, float duration);

    std::string _imageNormal, _imageSelected, _imageDisabled;
    std::string _font, _ttfFont, _systemFont, _text;
    std::string _sound = "##sound_button##";
    int _systemFontSize = -1;
    bool _scaleEffect = true;
    Callback _userCallback;
    float _delayOnActivate = 0;
    IntrusivePtr<Text> _labelNormal, _labelSelected, _labelDisabled;
};

}  // namespace sx

#pragma once

#include <deque>
#include <string>

#include "engine/math/Color.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "sx/IntrusivePtr.h"

namespace sx {

// A scene with one main layer and pop-up windows over it, grouped in levels.
//
// Level 0 holds the main layer. A non-exclusive push adds the window to the top level; an
// exclusive one opens a new level: every layer below stops (no input, updates or actions, still
// drawn) behind a shadow that fades in. A window closes by leaving its parent; when the last one
// of a level closes, the level below runs again and its shadow fades out.
class SmartScene : public eng::Scene {
public:
    // 0: each push says whether it opens a level; 1: every push does; 2: none does.
    enum PushLayerMode : int { kPushDefault = 0, kPushExclusive = 1, kPushNonExclusive = 2 };

    static IntrusivePtr<SmartScene> create(eng::Layer* mainLayer);
    virtual bool init(eng::Layer* mainLayer);
    using eng::Scene::init;

    // waitShadow: the window appears only once the shadow has faded in.
    void pushLayer(eng::Layer* layer, bool exclusive = true, bool waitShadow = false);
    void resetMainLayer(eng::Layer* layer);
    eng::Layer* getMainLayer() const { return _mainLayer.ptr(); }
    void clearStack();

    void onEnter() override;
    void onExit() override;

    virtual void onLayerPushed(eng::Layer* layer) { (void)layer; }
    virtual void onLayerPoped(eng::Layer* layer) { (void)layer; }
    virtual const std::string& getShadowResource() const { return _shadowResource; }
    virtual void setShadowResource(const std::string& file) { _shadowResource = file; }
    virtual float getDurationShadowFade() const { return _shadowFade; }
    virtual void setDurationShadowFade(float seconds) { _shadowFade = seconds; }
    virtual const eng::Color3B& getColorShadow() const { return _shadowColor; }
    virtual void setColorShadow(const eng::Color3B& color) { _shadowColor = color; }
    virtual int getPushMode() const { return _pushMode; }
    virtual void setPushMode(int mode);

    // Set once at start-up from the configuration ("SmartSceneOpacityBackLayer").
    static void setOpacityBackLayer(int opacity);
    static int getOpacityBackLayer() { return s_opacityBackLayer; }

    // What the stack holds, for those that look at it (the battle scene, tests).
    size_t getLevelCount() const { return _stack.size(); }
    const std::deque<IntrusivePtr<eng::Layer>>& getLevel(size_t index) const { return _stack.at(index); }
    size_t getShadowCount() const { return _shadows.size(); }
    eng::Sprite* getShadow(size_t index) const { return _shadows.at(index).ptr(); }

protected:
    void on_layerClosed(eng::Layer* layer);
    void onShadowAppearanceEnded();

private:
    void pushShadow();
    void popShadow();
    int topZ() const;

    IntrusivePtr<eng::Layer> _mainLayer;
    bool _shadowEnabled = true;
    bool _entered = false;
    struct Waiting {
        IntrusivePtr<eng::Layer> layer;
        IntrusivePtr<eng::Layer> placeholder;
        bool exclusive = false;
    } _tempLayerData;
    std::deque<std::deque<IntrusivePtr<eng::Layer>>> _stack;
    std::deque<IntrusivePtr<eng::Sprite>> _shadows;
    std::string _shadowResource;
    float _shadowFade = 0.2f;
    eng::Color3B _shadowColor{0, 0, 0};
    int _pushMode = kPushDefault;

    static int s_opacityBackLayer;
};

}  // namespace sx

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "sx/NodeExt.h"

namespace sx {

class SmartScene;

// A layer with a NodeExt: the base of the game's screens and windows.
//
// It shows itself with its event list "appearance", run once when it first enters the running
// scene (later entries do not run it), and leaves with "disappearance"; a layer without that list
// removes itself from its parent instead, through an action, so that the removal happens in the
// next frame's action step, not inside the call that asked for it.
// Callbacks by name (the "callback" property): "close" and "disappearance" call disappearance();
// "runevent:" + name runs that event list; "popscene" pops the running scene; "exit" ends the
// program after the frame; "openurl:" + key
// opens the address the configuration keeps under that key (every configuration key is also a
// macro, so the macro table is read until the configuration exists). These callbacks and the back
// key hold the layer weakly: a button moved elsewhere and pressed after its layer is gone does
// nothing.
class LayerExt : public eng::Layer, public NodeExt {
public:
    static IntrusivePtr<LayerExt> create();
    bool init() override { return eng::Layer::init() && NodeExt::init(); }

    void onEnter() override;
    Callback get_callback_by_description(const std::string& name) override;
    virtual void appearance();
    virtual void disappearance();
    // The back key (released) calls disappearance().
    void setDisapparanceOnBackButton();
    // The scene the layer is in when that is a smart scene, else null.
    SmartScene* getSmartScene() const;

    // A modal layer that swallows input while something is under way, with a picture that turns
    // once a second: made by initBlockLayer, pushed on the smart scene for `duration` seconds.
    void initBlockLayer(const std::string& image);
    void pushBlockLayer(bool showImage, float duration);
    void popBlockLayer();
    LayerExt* getBlockLayer() const { return _blockLayer.ptr(); }

protected:
    // A callback that calls f(layer, sender) while the layer lives, and does nothing after.
    template <class F>
    Callback whileAlive(F f);

    IntrusivePtr<LayerExt> _blockLayer;
    IntrusivePtr<eng::Node> _blockImage;
    IntrusivePtr<eng::Action> _blockAnimation;
    bool _firstEnter = true;
    eng::RefPtr<eng::EventListenerKeyboard> _backListener;

private:
    friend void setKeyDispatcherBackButton(LayerExt* layer);
    // Its weak references are what callbacks keep of the layer.
    std::shared_ptr<LayerExt*> _self = std::make_shared<LayerExt*>(this);
};

// The back key (released) runs the layer's event list "onexit".
void setKeyDispatcherBackButton(LayerExt* layer);

// Calls f on the back key (released) while node is in the running scene; the listener goes with
// the node.
eng::RefPtr<eng::EventListenerKeyboard> listenForBackKey(eng::Node* node, std::function<void()> f);

}  // namespace sx

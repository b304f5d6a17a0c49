#pragma once

#include "engine/scene/Node.h"

namespace eng {

// A full-screen container: design-resolution sized, placed by its bottom-left corner.
class Layer : public Node {
public:
    static RefPtr<Layer> create();
    bool init() override;
};

// A layer filled with one colour (the dimming shadow behind modal windows, backgrounds).
class LayerColor : public Layer {
public:
    static RefPtr<LayerColor> create(const Color4B& color);
    static RefPtr<LayerColor> create(const Color4B& color, const Size& size);
    bool initWithColor(const Color4B& color, const Size& size);
    void draw(Renderer& renderer, const AffineTransform& world) override;
};

}  // namespace eng

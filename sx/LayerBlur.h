#pragma once

#include "engine/scene/RenderTexture.h"

namespace eng {
class Renderer;
struct AffineTransform;
}  // namespace eng

namespace sx {

// Mixed into layers and windows that blur what they show while something covers them: the owner
// calls visitWithBlur from its visit while blur is on, and says when blurring applies
// (isBlurActive) and how to draw itself normally (visitContent).
//
// On the first blurred frame the content is drawn into a screen-sized target; on each of the
// following frames, up to the number of passes, one more blur pass runs through a second target
// (a target cannot read itself, so the two take turns); every blurred frame shows the latest target
// through its sprite, which carries "shaders/bloor". The image so blurs over the first frames and
// then stays as it is, at the cost of one screen-sized draw per frame. When blurring stops and
// starts again the content is taken afresh.
class LayerBlur {
public:
    static constexpr int kBlurPasses = 10;

    virtual ~LayerBlur() = default;

    // On: two targets of the design-screen size, centred on the screen, their sprites drawn with
    // "shaders/bloor" (missing shader: logged by the shader cache, drawn without). Off: dropped.
    void setIsUseBlur(bool on);
    bool isUseBlur() const { return _source != nullptr; }
    int getBlurFrame() const { return _frame; }

protected:
    virtual bool isBlurActive() const = 0;
    virtual void visitContent(eng::Renderer& renderer, const eng::AffineTransform& parentWorld,
                              bool parentDirty) = 0;
    // Needs blur on (a programming error otherwise).
    void visitWithBlur(eng::Renderer& renderer, const eng::AffineTransform& parentWorld, bool parentDirty);

private:
    eng::RefPtr<eng::RenderTexture> _source, _target;  // _source holds the latest image
    int _frame = 0;
};

}  // namespace sx

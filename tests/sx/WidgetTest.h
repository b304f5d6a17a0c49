#pragma once

#include <string>

#include "engine/platform/View.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "support/TestImages.h"
#include "tests/sx/SxTest.h"

namespace sxtest {

// Widgets in a running scene, fed input as the host feeds it: touches at design points, the mouse
// wheel and keys. Frames of solid colour are added to the engine's frame cache by name.
class WidgetTest : public SxTest {
protected:
    void SetUp() override {
        SxTest::SetUp();
        scene = runScene();
        texture = test::solidTexture("widget-texture", 256, 256);
    }

    // A frame of the given size under that name.
    void addFrame(const std::string& name, float width, float height) {
        auto frame = eng::SpriteFrame::create(texture, eng::Rect(0, 0, width, height));
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(frame.get(), name);
    }

    eng::View* view() const { return director()->getView(); }
    eng::Vec2 frame(eng::Vec2 design) const { return view()->designToFrame(design); }
    void down(eng::Vec2 p, int id = 0) { view()->touchBegan(id, frame(p).x, frame(p).y); }
    void move(eng::Vec2 p, int id = 0) { view()->touchMoved(id, frame(p).x, frame(p).y); }
    void up(eng::Vec2 p, int id = 0) { view()->touchEnded(id, frame(p).x, frame(p).y); }
    void tap(eng::Vec2 p, int id = 0) {
        down(p, id);
        up(p, id);
    }
    // Wheel steps, positive away from the user.
    void wheel(float steps) { view()->mouseScroll(0, steps); }
    void key(eng::KeyCode code) {
        view()->keyPressed(code);
        view()->keyReleased(code);
    }

    eng::Scene* scene = nullptr;
    eng::Texture2D* texture = nullptr;
};

}  // namespace sxtest

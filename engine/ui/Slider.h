#pragma once

#include <functional>
#include <string>

#include "engine/input/EventListener.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/ui/WidgetSupport.h"

namespace eng {

// A horizontal slider: a bar, a progress image shown from the left edge up to the value, and a
// ball (thumb) with normal, pressed and disabled images. Anchor centre; colour and opacity
// cascade.
//
// Value: an integer percent, 0..100; setPercent clamps. The callback runs when a touch changes the
// value, not when setPercent does.
// Size: the bar's content size (else the progress image's). The ball sits on the bar's middle line
// at the value; the progress image is cut, not stretched.
// Touches: one at a time, swallowed. A touch on the bar or on the ball presses the ball and moves
// the value to the finger; dragging keeps doing so (past the ends it clamps) until the finger
// lifts. A disabled or hidden slider claims nothing.
// Images: an image that cannot be found is logged and left out; the slider still works (with no
// bar and no progress image it has no size until setContentSize gives it one). Pressed or disabled
// without an image of its own, the ball shows its normal image.
class Slider : public Node {
public:
    using Callback = std::function<void(Slider* slider, int percent)>;

    static RefPtr<Slider> create();
    static RefPtr<Slider> create(const std::string& bar, const std::string& progress,
                                 const std::string& ballNormal, const std::string& ballPressed = "",
                                 const std::string& ballDisabled = "",
                                 ImageSource source = ImageSource::File);
    bool init() override;

    void loadBarImage(const std::string& name, ImageSource source = ImageSource::File);
    void loadProgressImage(const std::string& name, ImageSource source = ImageSource::File);
    void loadBallImages(const std::string& normal, const std::string& pressed, const std::string& disabled,
                        ImageSource source = ImageSource::File);
    // The same with sprites made by the caller (frames of a private cache, say); null for none.
    void setBarSprite(RefPtr<Sprite> bar);
    void setProgressSprite(RefPtr<Sprite> progress);
    void setBallSprites(RefPtr<Sprite> normal, RefPtr<Sprite> pressed, RefPtr<Sprite> disabled);

    void setPercent(int percent);
    int getPercent() const { return _percent; }
    void setCallback(Callback callback) { _callback = std::move(callback); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    bool isPressed() const { return _touch != nullptr; }

    Sprite* getBar() const { return _bar.get(); }
    ProgressTimer* getProgress() const { return _progress.get(); }
    // The node that carries the ball images, placed at the value.
    Node* getBall() const { return _ball.get(); }

    void setContentSize(const Size& size) override;
    void onEnter() override;
    void onExit() override;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    void stopTracking();
    // Sets the value under the finger and tells the callback when it changed.
    void followTouch(const Touch* touch);
    bool hits(const Vec2& local) const;
    Sprite* shownBall() const;
    void updateBall();
    void layout();
    void replace(RefPtr<Sprite>& slot, RefPtr<Sprite> sprite, Node* parent);

    RefPtr<Sprite> _bar;
    RefPtr<ProgressTimer> _progress;
    RefPtr<Node> _ball;
    RefPtr<Sprite> _ballNormal, _ballPressed, _ballDisabled;
    RefPtr<EventListenerTouchOneByOne> _listener;
    RefPtr<Touch> _touch;
    Callback _callback;
    int _percent = 0;
    bool _enabled = true;
};

}  // namespace eng

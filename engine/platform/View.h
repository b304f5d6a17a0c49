#pragma once

#include <map>

#include "engine/base/Ref.h"
#include "engine/input/Event.h"
#include "engine/math/Rect.h"

namespace eng {

enum class ResolutionPolicy {
    ShowAll,      // the whole design area is visible, letterboxed; the default
    ExactFit,     // stretched to fill, proportions lost
    NoBorder,     // fills the frame, cropping what does not fit
    FixedHeight,  // design height kept, width follows the frame
    FixedWidth,   // design width kept, height follows the frame
};

// The window's frame (in pixels) and the design resolution the game lays out in. Turns raw input
// from the backend (pixels, y down from the top-left corner) into design coordinates and events.
class View {
public:
    View();

    // A zero or negative frame (a minimised window) is ignored: the last usable fit stays.
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // Until a design resolution is set, it is the frame size.
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    // The part of the design area that is on screen, and where it starts.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Where the design area lands in the frame, in pixels from the bottom-left corner.
    const Rect& getViewport() const { return _viewport; }

    Vec2 frameToDesign(float pixelX, float pixelY) const;
    Vec2 designToFrame(const Vec2& design) const;

    // Raw input from the backend; positions in frame pixels, y down. A touch that begins with the
    // id of one still down cancels the old one first; moves and ends of unknown ids are dropped,
    // and so are moves that do not change the design location.
    void touchBegan(int id, float x, float y);
    void touchMoved(int id, float x, float y);
    void touchEnded(int id, float x, float y);
    void touchCancelled(int id, float x, float y);
    void cancelAllTouches();
    size_t getActiveTouchCount() const { return _touches.size(); }
    void mouseDown(MouseButton button, float x, float y);
    void mouseUp(MouseButton button, float x, float y);
    void mouseMove(float x, float y);
    void mouseScroll(float dx, float dy);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

private:
    void updateFit();
    void dispatchTouch(EventTouch::Phase phase, Touch* t);

    Size _frameSize{1366, 768};
    Size _designSize{1366, 768};
    bool _designSet = false;
    ResolutionPolicy _policy = ResolutionPolicy::ShowAll;
    float _scaleX = 1, _scaleY = 1;
    Rect _viewport{0, 0, 1366, 768};
    std::map<int, RefPtr<Touch>> _touches;
    Vec2 _mouse;
};

}  // namespace eng

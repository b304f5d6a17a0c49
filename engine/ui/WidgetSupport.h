#pragma once

#include <string>

#include "engine/input/EventListener.h"
#include "engine/sprite/Sprite.h"

namespace eng {

// Where a widget's image name points.
enum class ImageSource {
    File,         // an image file through the search paths (or a texture registered under that key)
    SpriteFrame,  // a frame of the shared sprite-frame cache
};

// A sprite showing the named image; null with one log line naming it when it cannot be found. An
// empty name means "no image" and is not logged.
RefPtr<Sprite> createWidgetSprite(const std::string& name, ImageSource source);

// The node and all its ancestors are visible: what input should take as "on screen".
bool isShownInTree(const Node* node);

// The listener of a widget that follows one touch at a time: it swallows the touches it claims and
// hands each phase to the widget's own handler.
template <class Widget>
RefPtr<EventListenerTouchOneByOne> createWidgetTouchListener(Widget* widget, bool (Widget::*began)(Touch*),
                                                             void (Widget::*moved)(Touch*),
                                                             void (Widget::*ended)(Touch*),
                                                             void (Widget::*cancelled)(Touch*)) {
    auto listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [widget, began](Touch* t, Event*) { return (widget->*began)(t); };
    listener->onTouchMoved = [widget, moved](Touch* t, Event*) { (widget->*moved)(t); };
    listener->onTouchEnded = [widget, ended](Touch* t, Event*) { (widget->*ended)(t); };
    listener->onTouchCancelled = [widget, cancelled](Touch* t, Event*) { (widget->*cancelled)(t); };
    return listener;
}

// Attaches a widget's listener to it with scene-graph priority, unless it already is; called on
// entering rather than at init, so that a widget cleaned up and added again hears again.
void attachWidgetListener(EventListener* listener, Node* widget);

}  // namespace eng

#pragma once

#include <string>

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

}  // namespace eng

#pragma once

#include <string>

#include "engine/sprite/Sprite.h"
#include "engine/ui/WidgetSupport.h"
#include "sx/IntrusivePtr.h"

namespace sx {

// How the framework resolves an image name until the image manager exists: a frame of the
// engine's shared sprite-frame cache, else an image file through the search paths.
eng::ImageSource imageSourceOf(const std::string& name);
// Null, with "Sprite with resource [%s] not created." logged, when the name is neither.
IntrusivePtr<eng::Sprite> imageSprite(const std::string& name);

}  // namespace sx

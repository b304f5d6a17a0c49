#pragma once

#include "engine/scene/Node.h"

namespace eng {

// The root of a tree the Director runs. Its content size is the design resolution; it is placed
// by its bottom-left corner and scales and rotates around its centre.
class Scene : public Node {
public:
    static RefPtr<Scene> create();
    bool init() override;
};

}  // namespace eng

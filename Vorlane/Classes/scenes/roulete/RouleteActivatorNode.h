#pragma once

#include "engine/scene/Node.h"
#include "sx/IntrusivePtr.h"

// A node a layout places (type "rouleteactivator") to offer the roulette by itself: it watches the
// ticket counter while it is on the scene, and on entering the scene with 5 tickets or more it
// opens the roulette over it, once for the node's life.
class RouleteActivatorNode : public eng::Node {
public:
    static constexpr const char* kType = "rouleteactivator";
    static sx::IntrusivePtr<RouleteActivatorNode> create();
    // Books the type in the object factory (again is harmless).
    static void registerType();

    bool isActive() const { return _active; }
    bool hasOpened() const { return _opened; }
    void onEnter() override;
    void onExit() override;

private:
    void open();

    int _observerId = 0;
    bool _observing = false;
    bool _active = false;
    bool _opened = false;
};

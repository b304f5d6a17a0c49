#pragma once

namespace eng {

class ActionManager;
class EventDispatcher;
class Renderer;
class RenderDevice;
class Scheduler;
class TaskQueue;
class TextureCache;
class View;

// The engine's shared services, as the nodes, caches and backends below the Director reach them:
// the Director owns them and keeps this list current, and naming them here lets every room use
// them without including the room above it that owns them.
struct Services {
    Scheduler* scheduler = nullptr;
    ActionManager* actionManager = nullptr;
    EventDispatcher* eventDispatcher = nullptr;
    TaskQueue* taskQueue = nullptr;
    Renderer* renderer = nullptr;
    RenderDevice* renderDevice = nullptr;
    TextureCache* textureCache = nullptr;
    View* view = nullptr;
};

// Makes the Director on first use, like Director::getInstance().
const Services& services();

}  // namespace eng

#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture2D.h"

namespace eng {

class RenderDevice;
class TaskQueue;

// Textures by file name. Names go through the file search paths; the cache key is the full path,
// so two names of one file share a texture.
//
// Asynchronous loads decode on one worker thread and create the texture on the main thread (from
// the task queue), where the callback runs: always later than the call, also when the texture is
// already cached, and with null when the file is missing (logged at the call) or cannot be
// decoded (logged by the decoder). Requests for one file while it is on its way share one decode;
// their callbacks run in the order of the requests.
// Textures hold their real pixel size on every device, headless included.
class TextureCache {
public:
    using Callback = std::function<void(Texture2D* texture)>;

    TextureCache(RenderDevice* device, TaskQueue* mainThread);
    ~TextureCache();

    void setDevice(RenderDevice* device) { _device = device; }

    // Null (and one log line) when the file is missing, refused by the file rules or not an image.
    Texture2D* addImage(const std::string& name);
    // Registers a texture made elsewhere (a render target, generated pixels) under a key.
    Texture2D* addImage(const Image& image, const std::string& key);
    void addImageAsync(const std::string& name, Callback callback);
    // Drops callbacks of pending async loads of this name (the requester went away).
    void unbindImageAsync(const std::string& name);

    Texture2D* getTextureForKey(const std::string& name) const;
    bool isCached(const std::string& name) const { return getTextureForKey(name) != nullptr; }
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    // Textures that only the cache holds (a sprite or sprite frame using one keeps it).
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }
    // Forgets every pending asynchronous load and its callbacks (a decode already running still
    // ends in the cache). Director::reset uses it, so that no request waits on a dropped task.
    void cancelAsyncLoads();
    // Waits until the worker has nothing queued (tests, loading screens that must finish); the
    // results then arrive with the next drain of the task queue.
    void waitForQueue();

private:
    struct Job {
        std::string fullPath;
    };
    void workerLoop();
    std::string keyFor(const std::string& name) const;

    RenderDevice* _device;
    TaskQueue* _mainThread;
    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    std::map<std::string, std::vector<Callback>> _waiting;  // by full path, main thread only

    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::deque<Job> _jobs;
    bool _busy = false;
    bool _stop = false;
    std::thread _worker;
};

}  // namespace eng

/*
 * Maps full paths and caller-chosen keys to textures, loading either at once or through a worker
 * thread. An asynchronous request goes from _waiting and _jobs to the worker, which decodes, and
 * back through a task on the main queue, which creates the texture and runs the callbacks. The
 * mutex guards _jobs, _busy and _stop; _textures and _waiting have no lock and must stay on the
 * main thread. The map holds one reference per texture, while callers receive plain pointers.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/base/TaskQueue.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

namespace eng {

TextureCache::TextureCache(RenderDevice* device, TaskQueue* mainThread)
    : _device(device), _mainThread(mainThread), _worker([this] { workerLoop(); }) {}

TextureCache::~TextureCache() {
    {
        // Setting the flag under the lock keeps the worker from missing it between testing its
        // condition and going to sleep.
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    // A decode in progress is finished before the join returns; jobs still queued are dropped,
    // because the worker tests _stop first.
    if (_worker.joinable()) _worker.join();
}

std::string TextureCache::keyFor(const std::string& name) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    // An unresolved name stands for itself, so keys that are not files still work.
    return full.empty() ? name : full;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    if (name.empty()) return nullptr;
    auto it = _textures.find(name);
    // The literal key is tried first, which finds generated textures and full paths without a file
    // search.
    if (it == _textures.end()) it = _textures.find(keyFor(name));
    return it == _textures.end() ? nullptr : it->second.get();
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = _textures.find(name); it != _textures.end()) return it->second.get();
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    if (auto it = _textures.find(full); !full.empty() && it != _textures.end()) return it->second.get();
    if (full.empty()) {
        // A refused name has had its line from the file rules already.
        if (!FileUtils::getInstance()->isRefused(name))
            log("TextureCache: image [%s] not found", name.c_str());
        return nullptr;
    }
    auto image = Image::createWithFile(full);
    if (!image) return nullptr;
    // Done before the upload, so that the texture's premultiplied flag, copied from the image,
    // matches its pixels.
    image->premultiplyAlpha();
    auto tex = Texture2D::createWithImage(*image, _device);
    if (!tex) return nullptr;
    tex->setPath(full);
    _textures[full] = tex;
    return tex.get();
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    if (key.empty()) return nullptr;
    auto tex = Texture2D::createWithImage(image, _device);
    if (!tex) return nullptr;
    // An existing entry under this key is replaced and the cache's reference to the old texture
    // released. The key is stored as given, without a path search.
    _textures[key] = tex;
    return tex.get();
}

void TextureCache::addImageAsync(const std::string& name, Callback callback) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    if (full.empty()) {
        if (!FileUtils::getInstance()->isRefused(name))
            log("TextureCache: image [%s] not found", name.c_str());
        _mainThread->post([callback] {
            if (callback) callback(nullptr);
        });
        return;
    }
    if (auto it = _textures.find(full); it != _textures.end()) {
        // The task holds a reference, so the texture survives being removed from the cache before
        // the callback runs.
        RefPtr<Texture2D> tex = it->second;
        _mainThread->post([callback, tex] {
            if (callback) callback(tex.get());
        });
        return;
    }
    auto& waiting = _waiting[full];
    waiting.push_back(std::move(callback));
    // The length of the list doubles as the "already requested" mark: only the first request for a
    // path queues a job.
    if (waiting.size() > 1) return;  // already on its way
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back({full});
    }
    _wake.notify_one();
}

// Callbacks are blanked instead of erased. An emptied list would make the next request look like
// the first and queue a second decode. This affects every requester of the file, not just one.
void TextureCache::unbindImageAsync(const std::string& name) {
    std::string full = keyFor(name);
    auto it = _waiting.find(full);
    if (it != _waiting.end())
        for (auto& cb : it->second) cb = nullptr;
}

void TextureCache::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
            if (_stop) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
            // Set in the same locked section as the pop, so waitForQueue cannot see an empty queue
            // while a job is still in hand.
            _busy = true;
        }
        // Decoded here; the image is seen by no one else until the main thread takes it. The task
        // owns it, so a task dropped unrun (a cleared queue) frees it too.
        RefPtr<Image> image = makeRef<Image>();
        if (image->initWithFile(job.fullPath)) {
            image->premultiplyAlpha();
        } else {
            image = nullptr;
        }
        // Posted before _busy is cleared: once waitForQueue returns, the result is already in the
        // task queue.
        _mainThread->post([this, path = std::move(job.fullPath), image = std::move(image)] {
            RefPtr<Texture2D> tex;
            if (auto it = _textures.find(path); it != _textures.end()) {
                tex = it->second;  // loaded synchronously meanwhile
            } else if (image) {
                tex = Texture2D::createWithImage(*image, _device);
                if (tex) {
                    tex->setPath(path);
                    _textures[path] = tex;
                }
            }
            // The list is detached before any callback runs, so a callback may request the same
            // path again without disturbing this loop. After a cancel there is no list, and the
            // texture is merely cached.
            auto node = _waiting.extract(path);
            if (!node.empty())
                for (auto& cb : node.mapped())
                    if (cb) cb(tex.get());
        });
        {
            std::lock_guard lock(_mutex);
            _busy = false;
        }
        _idle.notify_all();
    }
}

void TextureCache::cancelAsyncLoads() {
    {
        std::lock_guard lock(_mutex);
        _jobs.clear();
    }
    // Without this, a later request for a path whose job was dropped would join a list that nobody
    // is going to serve.
    _waiting.clear();
}

void TextureCache::waitForQueue() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _jobs.empty() && !_busy; });
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        // Only the address is compared. The erase may destroy the texture if the cache held the
        // last reference.
        if (it->second.get() == texture) {
            _textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    if (_textures.erase(name) == 0) _textures.erase(keyFor(name));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the map's own reference; a pending callback task that holds the texture
        // also keeps it here.
        if (it->second->getReferenceCount() == 1) {
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    _textures.clear();
}

}  // namespace eng

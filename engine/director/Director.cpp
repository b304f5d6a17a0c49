/*
 * Drives each frame in a fixed order: pending scene change, queued tasks, scheduler, audio,
 * drawing. Scene calls only edit the stack and record the scene to show next; the exit and enter
 * callbacks run when the next frame starts. Replacing the backend rebuilds the device, the audio
 * and the HTTP client, while the scheduler, dispatcher, task queue, renderer, view and texture
 * cache remain the same objects, so pointers to these stay valid. Pause and background are
 * separate flags, and either one stops the scheduler while drawing goes on.
 */
#include "engine/director/Director.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "engine/actions/ActionManager.h"
#include "engine/audio/AudioDevice.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/base/TaskQueue.h"
#include "engine/input/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/View.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/AnimationCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/text/FontCache.h"
#include "engine/text/Label.h"
#include "engine/text/TextRasterizer.h"

namespace eng {

Director* Director::getInstance() {
    // Never destroyed: nodes held in static storage elsewhere may still release themselves into
    // the scheduler and action manager during process exit.
    static Director* instance = new Director();
    return instance;
}

// The renderer starts without a device; setBackend, called in the body, supplies it together with
// the audio, HTTP client and texture cache that the initialiser list leaves empty.
Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()),
      _taskQueue(std::make_unique<TaskQueue>()),
      _renderer(std::make_unique<Renderer>(nullptr)),
      _view(std::make_unique<View>()),
      _clock(std::make_unique<SystemClock>()) {
    bookActionManager();
    setBackend(std::make_unique<HeadlessBackend>());
}

Director::~Director() = default;

const Services& services() {
    // The reference is to the live list, so a caller that holds on to it sees the new device after
    // setBackend.
    return Director::getInstance()->_services;
}

void Director::publishServices() {
    _services = {_scheduler.get(), _actionManager.get(), _eventDispatcher.get(), _taskQueue.get(),
                 _renderer.get(),  _renderDevice.get(),  _textureCache.get(),    _view.get()};
}

void Director::bookActionManager() {
    ActionManager* am = _actionManager.get();
    // The lambda keeps a raw pointer, which works because the action manager is made once and
    // never replaced.
    _scheduler->scheduleUpdate(am, Scheduler::kSystemPriority, false, [am](float dt) { am->update(dt); });
}

void Director::setBackend(std::unique_ptr<Backend> backend) {
    if (!backend) backend = std::make_unique<HeadlessBackend>();
    // Textures and programs belong to the device that made them (bitmap fonts hold pages).
    FontCache::getInstance()->removeAllFonts();
    if (_textureCache) _textureCache->removeAllTextures();
    ShaderCache::getInstance()->reset();
    // Both go before the old backend is released below, since it made the audio device and the
    // client's transport.
    _http.reset();
    _audio.reset();
    // Textures and programs still held by nodes release themselves into the device that made
    // them, so a replaced device is kept (a device never touches a context that is not current).
    if (_renderDevice) _retiredDevices.push_back(std::move(_renderDevice));
    _backend = std::move(backend);
    _renderDevice = _backend->createRenderDevice();
    // TrueType text needs a device that keeps pixels; headless labels draw nothing.
    Label::setRasterizer(_renderDevice->drawsPixels() ? makeTextRasterizer(_renderDevice.get()) : nullptr);
    _renderer->setDevice(_renderDevice.get());
    _audio = _backend->createAudioDevice();
    ++_audioGeneration;
    _http = std::make_unique<HttpClient>(_taskQueue.get(), _backend->createHttpTransport());
    // The cache object survives a backend change and is only pointed at the new device; it is made
    // here on the first call, which comes from the constructor.
    if (_textureCache) {
        _textureCache->setDevice(_renderDevice.get());
    } else {
        _textureCache = std::make_unique<TextureCache>(_renderDevice.get(), _taskQueue.get());
    }
    _view->setFrameSize(_backend->getFrameSize());
    _backend->setBackgroundHandler(
        [this](bool background) { background ? enterBackground() : enterForeground(); });
    // Last, because the device and, on the first call, the texture cache exist only now; the list
    // would otherwise still name the retired device.
    publishServices();
}

void Director::setClock(std::unique_ptr<Clock> clock) {
    _clock = clock ? std::move(clock) : std::make_unique<SystemClock>();
}

// -- scenes

void Director::runWithScene(Scene* scene) {
    ENG_ASSERT(scene != nullptr, "scene must not be null");
    ENG_ASSERT(_sceneStack.empty(), "runWithScene with a scene already running; use replaceScene");
    if (!scene) return;
    if (!_sceneStack.empty()) {
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    ENG_ASSERT(scene != nullptr, "scene must not be null");
    if (!scene) return;
    if (_sceneStack.empty()) {
        pushScene(scene);
        return;
    }
    // Only the top entry changes: with A, B on the stack, replacing by C gives A, C. If B is
    // running, _runningScene keeps it alive until the next frame takes it out.
    _sceneStack.back() = scene;
    _nextScene = scene;
    _sceneChange = true;
}

void Director::pushScene(Scene* scene) {
    ENG_ASSERT(scene != nullptr, "scene must not be null");
    if (!scene) return;
    _sceneStack.emplace_back(scene);
    _nextScene = scene;
    _sceneChange = true;
}

void Director::popScene() {
    if (_sceneStack.empty()) return;
    _sceneStack.pop_back();
    _nextScene = _sceneStack.empty() ? nullptr : _sceneStack.back();
    _sceneChange = true;
    if (_sceneStack.empty()) end();
}

void Director::popToRootScene() {
    if (_sceneStack.size() <= 1) return;
    _sceneStack.resize(1);
    _nextScene = _sceneStack.back();
    _sceneChange = true;
}

Scene* Director::getRunningScene() const {
    return _runningScene.get();
}

void Director::setNextScene() {
    // Cleared before the callbacks run, so a scene change asked for in onExit or onEnter is kept
    // for the following frame and not wiped out.
    _sceneChange = false;
    RefPtr<Scene> next = std::move(_nextScene);
    _nextScene = nullptr;
    // Pushing B over A and popping it again before the frame ends up here with A, so A gets
    // neither exit nor enter calls.
    if (next == _runningScene) return;
    if (_runningScene) {
        RefPtr<Scene> old = _runningScene;
        old->onExitTransitionDidStart();
        old->onExit();
        // Decided by the stack as it is now, so that a push and a replace (or a pop and a push)
        // before the same frame still clean up exactly the scenes that are gone.
        if (std::find(_sceneStack.begin(), _sceneStack.end(), old) == _sceneStack.end()) old->cleanup();
    }
    _runningScene = next;
    if (_runningScene) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

// -- loop

void Director::pause() {
    _paused = true;
}

void Director::resume() {
    _paused = false;
}

void Director::mainLoop(float dt) {
    if (_sceneChange) setNextScene();
    // Written as a negation so that NaN, for which dt > 0 is false, becomes 0 too.
    if (!(dt > 0)) dt = 0;
    _deltaTime = dt;
    // Tasks run even while paused or in the background, and before the scheduler, so this frame's
    // timers see what they changed.
    _taskQueue->drain();
    if (!_paused && !_inBackground) _scheduler->update(dt);
    _audio->update(dt);
    drawScene();
    ++_totalFrames;
}

void Director::drawScene() {
    _renderer->beginFrame(getWinSize(), _view->getViewport(), _clearColor);
    if (_runningScene) _runningScene->visit(*_renderer, AffineTransform::identity(), false);
    _renderer->endFrame();
    // The pixels are read after endFrame and before present. The exchange empties _capture before
    // the call, so a callback that asks for another capture does not have its new request erased.
    if (_capture) std::exchange(_capture, nullptr)(_renderDevice->readPixels());
    _backend->present();
}

int Director::run(std::uint64_t maxFrames) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    std::uint64_t frames = 0;
    while (!_ending) {
        if (!_backend->pollEvents(*_view)) break;
        // Read again before each frame, so a resized window is laid out with its new size.
        _view->setFrameSize(_backend->getFrameSize());
        auto now = clock::now();
        // A long stall (debugger, dragged window) must not become one huge game step.
        float dt = std::min(0.25f, std::chrono::duration<float>(now - last).count());
        last = now;
        mainLoop(dt);
        // Frames are counted only when there is a limit: with maxFrames 3 the loop leaves right
        // after the third frame, without the wait.
        if (maxFrames && ++frames >= maxFrames) break;
        _backend->waitForNextFrame(_animationInterval);
    }
    return 0;
}

Size Director::getWinSize() const {
    return _view->getDesignResolutionSize();
}

Size Director::getVisibleSize() const {
    return _view->getVisibleSize();
}

Vec2 Director::getVisibleOrigin() const {
    return _view->getVisibleOrigin();
}

void Director::enterBackground() {
    // A repeated notice returns here, so listeners hear one event per change.
    if (_inBackground) return;
    _inBackground = true;
    _audio->setSuspended(true);
    _view->cancelAllTouches();
    _eventDispatcher->dispatchCustomEvent(kEventComeToBackground);
}

void Director::enterForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    _audio->setSuspended(false);
    _eventDispatcher->dispatchCustomEvent(kEventComeToForeground);
}

void Director::reset() {
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
    }
    for (auto& s : _sceneStack) s->cleanup();
    // A running scene that was already replaced or popped is no longer on the stack, so the loop
    // above misses it.
    if (_runningScene) _runningScene->cleanup();
    _sceneStack.clear();
    _runningScene = nullptr;
    _nextScene = nullptr;
    _sceneChange = false;
    _actionManager->removeAllActions();
    _scheduler->unscheduleAll();
    _scheduler->setTimeScale(1);
    // unscheduleAll also dropped the action manager's update; without booking it again no action
    // would advance.
    bookActionManager();
    _eventDispatcher->removeAllEventListeners();
    _eventDispatcher->setEnabled(true);
    _view->cancelAllTouches();
    *_view = View();
    // The view was assigned in place, which keeps its published pointer valid but loses the frame
    // size, so that is taken from the backend again.
    _view->setFrameSize(_backend->getFrameSize());
    _taskQueue->clear();
    _audio->stopAll();
    _audio->setSuspended(false);
    ++_audioGeneration;
    // A new client: answers still on their way to the old one are dropped with it.
    _http = std::make_unique<HttpClient>(_taskQueue.get(), _backend->createHttpTransport());
    _textureCache->cancelAsyncLoads();
    _textureCache->waitForQueue();
    // Drops what was posted since the first clear, while the loads were being cancelled and waited
    // for.
    _taskQueue->clear();
    FontCache::getInstance()->reset();
    // The shared frame and animation caches hold textures too.
    AnimationCache::getInstance()->removeAllAnimations();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    _textureCache->removeAllTextures();
    ShaderCache::getInstance()->reset();
    _capture = nullptr;
    _paused = false;
    _ending = false;
    _inBackground = false;
    _totalFrames = 0;
    _deltaTime = 0;
    _clearColor = {0, 0, 0, 1};
    _animationInterval = 1.0 / 60;
}

}  // namespace eng

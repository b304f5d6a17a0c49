#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/base/Services.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace eng {

class ActionManager;
class AudioDevice;
class Backend;
class EventDispatcher;
class HttpClient;
class Image;
class RenderDevice;
class Renderer;
class Scene;
class Scheduler;
class TaskQueue;
class TextureCache;
class View;

// Runs scenes and the frame loop, and owns the engine's services. One per process, made on first
// use with the headless backend; the desktop host installs the real one with setBackend().
//
// Scene changes (run, replace, push, pop) take effect at the start of the next frame, so that a
// scene can replace itself from inside its own callbacks; several changes before that frame add
// up, and only the last scene asked for enters. The scene that leaves is cleaned up (actions,
// timers, listeners stopped) unless it is still on the stack, pushed over: that one keeps them,
// paused, until it comes back. Popping the last scene ends the loop; if a frame still runs, the
// scene leaves in it and nothing is drawn.
class Director {
public:
    static Director* getInstance();

    void setBackend(std::unique_ptr<Backend> backend);
    Backend* getBackend() const { return _backend.get(); }

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    TaskQueue* getTaskQueue() const { return _taskQueue.get(); }
    Renderer* getRenderer() const { return _renderer.get(); }
    RenderDevice* getRenderDevice() const { return _renderDevice.get(); }
    View* getView() const { return _view.get(); }
    AudioDevice* getAudioDevice() const { return _audio.get(); }
    // Changes whenever the audio device is replaced (setBackend) or reset (reset()): sound ids
    // kept from before may name another sound now, since a new device hands them out again and a
    // pointer alone cannot tell (it may reuse the old device's address).
    std::uint64_t getAudioGeneration() const { return _audioGeneration; }
    HttpClient* getHttpClient() const { return _http.get(); }
    TextureCache* getTextureCache() const { return _textureCache.get(); }
    Clock& getClock() const { return *_clock; }
    void setClock(std::unique_ptr<Clock> clock);

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const;
    size_t getSceneStackSize() const { return _sceneStack.size(); }

    // Paused: timers, updates and actions stop; input, sound and drawing go on.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    // Ends the loop after the current frame.
    void end() { _ending = true; }
    bool isEnding() const { return _ending; }

    // One frame: scene change, main-thread tasks, scheduler (dt real seconds, negative taken as 0),
    // audio, drawing.
    void mainLoop(float dt);
    // Runs frames until end() or the window is closed; maxFrames 0 means no limit.
    int run(std::uint64_t maxFrames = 0);
    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    std::uint64_t getTotalFrames() const { return _totalFrames; }
    float getDeltaTime() const { return _deltaTime; }
    void setClearColor(const Color4F& c) { _clearColor = c; }
    // Reads the next drawn frame back before it is shown; null when the device keeps no pixels.
    void captureNextFrame(std::function<void(RefPtr<Image>)> callback) { _capture = std::move(callback); }

    // The design resolution, what is visible of it, and where the visible part starts.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // The application went to the background or came back: suspends sound (each sound keeps its
    // own paused state) and game time (drawing goes on), cancels the touches that are down, and
    // tells listeners of kEventComeToBackground / kEventComeToForeground. Independent of pause().
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return _inBackground; }

    // Back to a clean state: no scenes, actions, timers, listeners, tasks, pending texture loads,
    // textures, shared sprite frames and animations, sounds or requests; the view back to the
    // frame size with no design resolution; default clear colour, frame interval and time scale.
    // The backend and the clock stay. Tests call it between cases.
    void reset();

private:
    Director();
    ~Director();
    void setNextScene();
    void drawScene();
    void bookActionManager();
    void publishServices();
    friend const Services& services();

    std::unique_ptr<Backend> _backend;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    std::unique_ptr<TaskQueue> _taskQueue;
    std::unique_ptr<RenderDevice> _renderDevice;
    std::vector<std::unique_ptr<RenderDevice>> _retiredDevices;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<View> _view;
    std::unique_ptr<AudioDevice> _audio;
    std::uint64_t _audioGeneration = 0;
    std::unique_ptr<HttpClient> _http;
    std::unique_ptr<TextureCache> _textureCache;
    std::unique_ptr<Clock> _clock;
    Services _services;

    std::vector<RefPtr<Scene>> _sceneStack;
    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    bool _sceneChange = false;
    bool _paused = false;
    bool _ending = false;
    bool _inBackground = false;
    double _animationInterval = 1.0 / 60;
    std::uint64_t _totalFrames = 0;
    float _deltaTime = 0;
    std::function<void(RefPtr<Image>)> _capture;
    Color4F _clearColor{0, 0, 0, 1};
};

}  // namespace eng

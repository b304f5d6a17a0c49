#pragma once

#include <functional>
#include <string>

namespace eng {

// Sound playback. Ids are positive and never reused within a process; -1 means "not played".
// Finish callbacks are delivered on the main thread (from update()).
class AudioDevice {
public:
    enum class State { Error = -1, Initializing, Playing, Paused, Stopped };
    static constexpr int kInvalidId = -1;

    virtual ~AudioDevice() = default;

    // file: a full path. volume 0..1.
    virtual int play(const std::string& file, bool loop, float volume) = 0;
    virtual void stop(int id) = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;
    virtual void stopAll() = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    // The application is in the background: nothing sounds and no time passes, while every sound
    // keeps its own paused or playing state, so that coming back does not wake the ones the game
    // had paused. getState reports Paused for every sound while suspended.
    virtual void setSuspended(bool suspended) = 0;
    bool isSuspended() const { return _suspended; }
    virtual void setVolume(int id, float volume) = 0;
    virtual float getVolume(int id) const = 0;
    virtual State getState(int id) const = 0;
    // Called once when the sound ends by itself (not when stopped).
    virtual void setFinishCallback(int id, std::function<void(int id, const std::string& file)> callback) = 0;
    virtual void preload(const std::string& file) = 0;
    virtual void uncache(const std::string& file) = 0;
    // Called by the Director every frame.
    virtual void update(float dt) = 0;
    // False for the silent device.
    virtual bool isAudible() const = 0;

protected:
    bool _suspended = false;
};

}  // namespace eng

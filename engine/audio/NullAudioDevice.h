#pragma once

#include <map>

#include "engine/audio/AudioDevice.h"

namespace eng {

// The silent device (headless runs, machines without sound). It keeps the same bookkeeping as a
// real one: a sound plays for `soundDuration` seconds of frame time (by default it ends at the next
// update), a looped sound plays until stopped, and finish callbacks fire on update. Paused and
// suspended sounds do not age. An empty file name plays nothing (kInvalidId).
class NullAudioDevice : public AudioDevice {
public:
    int play(const std::string& file, bool loop, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    void setSuspended(bool suspended) override { _suspended = suspended; }
    void setVolume(int id, float volume) override;
    float getVolume(int id) const override;
    State getState(int id) const override;
    void setFinishCallback(int id, std::function<void(int, const std::string&)> callback) override;
    void preload(const std::string&) override {}
    void uncache(const std::string&) override {}
    void update(float dt) override;
    bool isAudible() const override { return false; }

    void setSoundDuration(float seconds) { _duration = seconds; }
    size_t playingCount() const;
    // What a sound was started with ("" and false once it is gone), so tests can tell sounds apart.
    std::string getFile(int id) const;
    bool isLooping(int id) const;

private:
    struct Sound {
        std::string file;
        bool loop;
        float volume;
        float left;
        bool paused = false;
        std::function<void(int, const std::string&)> onFinish;
    };
    std::map<int, Sound> _sounds;
    int _nextId = 1;
    float _duration = 0;
};

}  // namespace eng

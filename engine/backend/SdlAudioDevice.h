#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace eng {

// Sound through SDL_mixer: each sound, music included, plays on a mixer channel (more channels
// are opened when all are busy); decoded sounds are cached by file. The mixer reports finished
// channels on its own thread; they are handed over on update(), on the main thread. Suspending
// pauses the mixer as a whole and leaves each sound's own paused state alone.
class SdlAudioDevice : public AudioDevice {
public:
    // Null when no audio device can be opened.
    static std::unique_ptr<SdlAudioDevice> open();
    ~SdlAudioDevice() override;

    int play(const std::string& file, bool loop, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    void setVolume(int id, float volume) override;
    float getVolume(int id) const override;
    State getState(int id) const override;
    void setFinishCallback(int id, std::function<void(int, const std::string&)> callback) override;
    void preload(const std::string& file) override;
    void uncache(const std::string& file) override;
    void setSuspended(bool suspended) override;
    void update(float dt) override;
    bool isAudible() const override { return true; }

private:
    SdlAudioDevice() = default;
    Mix_Chunk* chunkFor(const std::string& file);
    static void onChannelFinished(int channel);

    struct Sound {
        std::string file;
        int channel;
        unsigned generation;
        float volume;
        bool paused;  // by the game, as opposed to suspended with the application
        std::function<void(int, const std::string&)> onFinish;
    };
    std::unordered_map<std::string, Mix_Chunk*> _chunks;
    std::map<int, Sound> _sounds;  // by id
    std::unordered_map<int, int> _channelToId;
    int _nextId = 1;
    int _channels = 0;
};

}  // namespace eng

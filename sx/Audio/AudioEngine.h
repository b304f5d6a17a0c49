#pragma once

#include "sx/Singlton.h"

#include <functional>
#include <string>
#include <vector>

namespace sx {

// Music and sound effects under the player's switches and volumes, on the engine's audio device.
// The switches and volumes live in the player's data; the application connects them through the
// eight process-wide hooks, which may be set before the engine is first used. An empty hook
// answers true for a switch, 1.0 for the sound volume and 0.3 for the music volume.
//
// A switched-off channel keeps playing at volume 0, so switching it on again is heard at once.
// Names are macro-expanded and looked up through the search paths; a missing file plays nothing.
class AudioEngine : public Singlton<AudioEngine> {
public:
    void onCreate() override { applySettings(); }
    // Applies the switches and volumes the hooks report (again, once the hooks are connected).
    void applySettings();

    // The same name twice starts the music once, even after stopMusic(): the name is remembered.
    void playMusic(const std::string& name, bool loop = true);
    void stopMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();

    // Effect number, or -1 when nothing plays. The pan is not applied: effects play centred.
    int playEffect(const std::string& name, bool loop = false, float pan = 0.f);
    int playEffect2(const std::string& name) { return playEffect(name, false, 0.f); }
    void stopEffect(int number);
    void pauseEffect(int number);
    void resumeEffect(int number);
    void stopAllEffects();
    // Pauses every sound and leaves the music as it was (playing or paused).
    void pauseAllEffects();
    // Resumes every sound and leaves the music as it was.
    void resumeAllEffects();
    bool isEffectPlaying(int number) const;

    void soundEnabled(bool on);
    void musicEnabled(bool on);
    bool isSoundEnabled() const;
    bool isMusicEnabled() const;
    // Volumes are 0..1; anything else is a programming error (values read from saved data are
    // the hook's to clamp).
    void setSoundVolume(float volume);
    void setMusicVolume(float volume);
    float getSoundVolume() const;
    float getMusicVolume() const;

    static void callback_isSoundEnabled(std::function<bool()> hook) {
        hooks().isSoundEnabled = std::move(hook);
    }
    static void callback_isMusicEnabled(std::function<bool()> hook) {
        hooks().isMusicEnabled = std::move(hook);
    }
    static void callback_setSoundEnabled(std::function<void(bool)> hook) {
        hooks().setSoundEnabled = std::move(hook);
    }
    static void callback_setMusicEnabled(std::function<void(bool)> hook) {
        hooks().setMusicEnabled = std::move(hook);
    }
    static void callback_getSoundVolume(std::function<float()> hook) {
        hooks().loadSoundVolume = std::move(hook);
    }
    static void callback_getMusicVolume(std::function<float()> hook) {
        hooks().loadMusicVolume = std::move(hook);
    }
    static void callback_setSoundVolume(std::function<void(float)> hook) {
        hooks().saveSoundVolume = std::move(hook);
    }
    static void callback_setMusicVolume(std::function<void(float)> hook) {
        hooks().saveMusicVolume = std::move(hook);
    }

    // All eight back to empty (a test, a host that starts over).
    static void clearHooks() { hooks() = Hooks(); }

    const std::string& currentMusic() const { return _musicName; }
    int musicNumber() const { return _music; }
    const std::vector<int>& playingEffects() const { return _effects; }

    // Forgets the music and the effects without touching the device: the device was replaced or
    // reset under it (a new window, a test's clean engine).
    void reset();

private:
    friend class Singlton<AudioEngine>;
    AudioEngine() = default;

    struct Hooks {
        std::function<bool()> isSoundEnabled, isMusicEnabled;
        std::function<void(bool)> setSoundEnabled, setMusicEnabled;
        std::function<float()> loadSoundVolume, loadMusicVolume;
        std::function<void(float)> saveSoundVolume, saveMusicVolume;
    };
    static Hooks& hooks();

    std::string _musicName;
    bool _soundOn = true;
    bool _musicOn = true;
    std::vector<int> _effects;
    int _music = -1;
};

}  // namespace sx

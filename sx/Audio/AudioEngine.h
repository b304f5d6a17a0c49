#pragma once

#include "sx/Singlton.h"

#include <cstdint>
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
//
// The numbers of the playing sounds belong to the device that handed them out. When the engine
// replaces or resets its device (eng::Director::getAudioGeneration changes), the next call forgets
// them as reset() does, so a number the new device hands out again is never taken for an old sound.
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
    // Stopping, pausing and resuming act only on the effects this engine is playing.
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

    const std::string& currentMusic() const;
    int musicNumber() const;
    const std::vector<int>& playingEffects() const;

    // Forgets the music and the effects without touching the device (which forgets them too,
    // once the engine's device changes).
    void reset() { forgetSounds(); }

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
    void forgetSounds() const;
    // Forgets the sounds when they belong to an earlier device.
    void followDevice() const;
    bool knowsEffect(int number) const;

    bool _soundOn = true;
    bool _musicOn = true;
    // What this engine knows of the device's sounds, brought up to date lazily, from queries too.
    mutable std::string _musicName;
    mutable std::vector<int> _effects;
    mutable int _music = -1;
    mutable std::uint64_t _generation = 0;
};

}  // namespace sx

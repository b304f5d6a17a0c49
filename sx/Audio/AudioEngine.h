#pragma once

#include "sx/Singlton.h"

#include <functional>
#include <string>
#include <vector>

namespace sx {

// Music and sound effects under the player's switches and volumes. The switches and volumes live
// in the player's data; the application connects them through the eight hooks.
class AudioEngine : public Singlton<AudioEngine> {
public:
    void onCreate() override;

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
    void pauseAllEffects();
    void resumeAllEffects();
    bool isEffectPlaying(int number) const;

    void soundEnabled(bool on);
    void musicEnabled(bool on);
    bool isSoundEnabled() const;
    bool isMusicEnabled() const;
    void setSoundVolume(float volume);
    void setMusicVolume(float volume);
    float getSoundVolume() const;
    float getMusicVolume() const;

    void callback_isSoundEnabled(std::function<bool()> hook) { _isSoundEnabled = std::move(hook); }
    void callback_isMusicEnabled(std::function<bool()> hook) { _isMusicEnabled = std::move(hook); }
    void callback_setSoundEnabled(std::function<void(bool)> hook) { _setSoundEnabled = std::move(hook); }
    void callback_setMusicEnabled(std::function<void(bool)> hook) { _setMusicEnabled = std::move(hook); }
    void callback_getSoundVolume(std::function<float()> hook) { _loadSoundVolume = std::move(hook); }
    void callback_getMusicVolume(std::function<float()> hook) { _loadMusicVolume = std::move(hook); }
    void callback_setSoundVolume(std::function<void(float)> hook) { _saveSoundVolume = std::move(hook); }
    void callback_setMusicVolume(std::function<void(float)> hook) { _saveMusicVolume = std::move(hook); }

    const std::string& currentMusic() const { return _musicName; }
    int musicNumber() const { return _music; }
    const std::vector<int>& playingEffects() const { return _effects; }

private:
    friend class Singlton<AudioEngine>;
    AudioEngine() = default;

    std::string _musicName;
    bool _soundOn = true;
    bool _musicOn = true;
    std::vector<int> _effects;
    int _music = -1;

    std::function<bool()> _isSoundEnabled, _isMusicEnabled;
    std::function<void(bool)> _setSoundEnabled, _setMusicEnabled;
    std::function<float()> _loadSoundVolume, _loadMusicVolume;
    std::function<void(float)> _saveSoundVolume, _saveMusicVolume;
};

}  // namespace sx

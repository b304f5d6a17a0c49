#include "sx/Audio/AudioEngine.h"

#include "engine/audio/AudioDevice.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "sx/loadxml/macros.h"

#include <algorithm>

namespace sx {

namespace {
eng::AudioDevice* device() {
    return eng::Director::getInstance()->getAudioDevice();
}
}  // namespace

void AudioEngine::onCreate() {
    soundEnabled(isSoundEnabled());
    musicEnabled(isMusicEnabled());
}

void AudioEngine::playMusic(const std::string& name, bool loop) {
    if (name == _musicName) return;
    _musicName = name;
    const std::string path = eng::FileUtils::getInstance()->fullPathForFilename(macros::parse(name));
    if (path.empty()) return;
    if (_music != -1) device()->stop(_music);
    _music = device()->play(path, loop, _musicOn ? getMusicVolume() : 0.f);
    if (_music == -1) return;
    device()->setFinishCallback(_music, [this](int id, const std::string&) {
        if (_music == id) _music = -1;
    });
}

void AudioEngine::stopMusic() {
    if (_music != -1) device()->stop(_music);
    _music = -1;
}

void AudioEngine::pauseBackgroundMusic() {
    if (_music != -1) device()->pause(_music);
}

void AudioEngine::resumeBackgroundMusic() {
    if (_music != -1) device()->resume(_music);
}

int AudioEngine::playEffect(const std::string& name, bool loop, float /*pan*/) {
    const std::string path = eng::FileUtils::getInstance()->fullPathForFilename(macros::parse(name));
    if (path.empty()) return -1;
    const int id = device()->play(path, loop, _soundOn ? getSoundVolume() : 0.f);
    if (id == -1) return -1;
    _effects.push_back(id);
    device()->setFinishCallback(id, [this](int finished, const std::string&) {
        _effects.erase(std::remove(_effects.begin(), _effects.end(), finished), _effects.end());
    });
    return id;
}

void AudioEngine::stopEffect(int number) {
    device()->stop(number);
    _effects.erase(std::remove(_effects.begin(), _effects.end(), number), _effects.end());
}

void AudioEngine::pauseEffect(int number) {
    device()->pause(number);
}

void AudioEngine::resumeEffect(int number) {
    device()->resume(number);
}

void AudioEngine::stopAllEffects() {
    const std::vector<int> copy = _effects;
    for (int number : copy) stopEffect(number);
}

void AudioEngine::pauseAllEffects() {
    for (int number : _effects) device()->pause(number);
}

void AudioEngine::resumeAllEffects() {
    for (int number : _effects) device()->resume(number);
}

bool AudioEngine::isEffectPlaying(int number) const {
    return std::find(_effects.begin(), _effects.end(), number) != _effects.end() &&
           device()->getState(number) == eng::AudioDevice::State::Playing;
}

void AudioEngine::soundEnabled(bool on) {
    _soundOn = on;
    if (_setSoundEnabled) _setSoundEnabled(on);
    setSoundVolume(getSoundVolume());
}

void AudioEngine::musicEnabled(bool on) {
    _musicOn = on;
    if (_setMusicEnabled) _setMusicEnabled(on);
    setMusicVolume(getMusicVolume());
}

bool AudioEngine::isSoundEnabled() const {
    return _isSoundEnabled ? _isSoundEnabled() : true;
}

bool AudioEngine::isMusicEnabled() const {
    return _isMusicEnabled ? _isMusicEnabled() : true;
}

void AudioEngine::setSoundVolume(float volume) {
    volume = std::clamp(volume, 0.f, 1.f);
    if (_saveSoundVolume) _saveSoundVolume(volume);
    for (int number : _effects) device()->setVolume(number, _soundOn ? volume : 0.f);
}

void AudioEngine::setMusicVolume(float volume) {
    volume = std::clamp(volume, 0.f, 1.f);
    if (_saveMusicVolume) _saveMusicVolume(volume);
    if (_music != -1) device()->setVolume(_music, _musicOn ? volume : 0.f);
}

float AudioEngine::getSoundVolume() const {
    return _loadSoundVolume ? _loadSoundVolume() : 1.f;
}

float AudioEngine::getMusicVolume() const {
    return _loadMusicVolume ? _loadMusicVolume() : 0.3f;
}

}  // namespace sx

/*
 * Plays one piece of music and many effects, and brings the switches and volumes to the audio
 * device. Lasting settings are read and written through the hooks, while _soundOn and _musicOn
 * hold the switches as last applied. Sounds are known by their device numbers: playing one stores
 * its number, and a stop or the finish callback drops it. Functions that work with those numbers
 * call followDevice() first, so that numbers from an earlier device are gone before use.
 */
#include "sx/Audio/AudioEngine.h"

#include "engine/audio/AudioDevice.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "sx/common/macros.h"

#include <algorithm>

namespace sx {

namespace {

// Asked for at each use and not kept, since the director may replace the device.
eng::AudioDevice* device() {
    return eng::Director::getInstance()->getAudioDevice();
}

// Full path of the file a (macro) name stands for; "" when there is none.
std::string soundFile(const std::string& name) {
    return eng::FileUtils::getInstance()->fullPathForFilename(macros::parse(name));
}

// Does nothing when the number is absent, so a stop and a finish callback may both drop the same
// one.
void forget(std::vector<int>& numbers, int number) {
    numbers.erase(std::remove(numbers.begin(), numbers.end(), number), numbers.end());
}

// The volume applied at the start comes from the saved settings through a hook: a value out of
// 0..1 (or no number) is brought into it with a log line, rather than stopping the game.
float volumeOfZeroToOne(float volume, const char* what) {
    // NaN fails both comparisons and the one below, so it becomes 0. 1.5 becomes 1 and -0.2
    // becomes 0.
    if (volume >= 0.f && volume <= 1.f) return volume;
    const float safe = volume > 1.f ? 1.f : 0.f;
    eng::log("AudioEngine: %s volume [%g] is outside 0..1; %g used", what, volume, safe);
    return safe;
}

}  // namespace

AudioEngine::Hooks& AudioEngine::hooks() {
    // Created on the first call, which lets hooks be set before the engine itself exists.
    static Hooks instance;
    return instance;
}

// Values from the load hooks also go back out through the save hooks, so an out-of-range volume is
// saved in its corrected form.
void AudioEngine::applySettings() {
    soundEnabled(isSoundEnabled());
    musicEnabled(isMusicEnabled());
    setSoundVolume(getSoundVolume());
    setMusicVolume(getMusicVolume());
}

// The name has to go too: if it stayed, playMusic() would take the same music for already started
// and return. Const because the queries reach it through followDevice().
void AudioEngine::forgetSounds() const {
    _musicName.clear();
    _music = -1;
    _effects.clear();
}

void AudioEngine::followDevice() const {
    const std::uint64_t generation = eng::Director::getInstance()->getAudioGeneration();
    if (generation == _generation) return;
    // Stored at once, so each change of generation clears the sounds a single time.
    _generation = generation;
    forgetSounds();
}

bool AudioEngine::knowsEffect(int number) const {
    return std::find(_effects.begin(), _effects.end(), number) != _effects.end();
}

const std::string& AudioEngine::currentMusic() const {
    followDevice();
    return _musicName;
}

int AudioEngine::musicNumber() const {
    followDevice();
    return _music;
}

// The reference is to the live list, which later calls and finish callbacks change.
const std::vector<int>& AudioEngine::playingEffects() const {
    followDevice();
    return _effects;
}

void AudioEngine::playMusic(const std::string& name, bool loop) {
    followDevice();
    // Names are compared as written, before their macros are expanded.
    if (name == _musicName) return;
    _musicName = name;
    const std::string path = soundFile(name);
    if (path.empty()) return;
    if (_music != -1) device()->stop(_music);
    _music = device()->play(path, loop, _musicOn ? getMusicVolume() : 0.f);
    if (_music == -1) return;
    device()->setFinishCallback(_music, [this](int number, const std::string&) {
        // A late callback for music 5 must not clear music 6 that has taken its place.
        if (_music == number) _music = -1;
    });
}

void AudioEngine::stopMusic() {
    followDevice();
    if (_music != -1) device()->stop(_music);
    _music = -1;
}

void AudioEngine::pauseBackgroundMusic() {
    followDevice();
    if (_music != -1) device()->pause(_music);
}

void AudioEngine::resumeBackgroundMusic() {
    followDevice();
    if (_music != -1) device()->resume(_music);
}

int AudioEngine::playEffect(const std::string& name, bool loop, float /*pan*/) {
    followDevice();
    const std::string path = soundFile(name);
    if (path.empty()) return -1;
    const int number = device()->play(path, loop, _soundOn ? getSoundVolume() : 0.f);
    // -1 does not enter the list, so a failed result handed to stopEffect() is ignored.
    if (number == -1) return -1;
    _effects.push_back(number);
    device()->setFinishCallback(number,
                                [this](int finished, const std::string&) { forget(_effects, finished); });
    return number;
}

void AudioEngine::stopEffect(int number) {
    followDevice();
    if (!knowsEffect(number)) return;
    device()->stop(number);
    forget(_effects, number);
}

void AudioEngine::pauseEffect(int number) {
    followDevice();
    if (knowsEffect(number)) device()->pause(number);
}

void AudioEngine::resumeEffect(int number) {
    followDevice();
    if (knowsEffect(number)) device()->resume(number);
}

void AudioEngine::stopAllEffects() {
    followDevice();
    // stopEffect() erases from _effects, which would invalidate a loop running over the list
    // itself.
    const std::vector<int> copy = _effects;
    for (int number : copy) stopEffect(number);
}

void AudioEngine::pauseAllEffects() {
    followDevice();
    // Read before pauseAll(), because afterwards playing music and music paused earlier look the
    // same.
    const bool musicWasPlaying =
        _music != -1 && device()->getState(_music) == eng::AudioDevice::State::Playing;
    device()->pauseAll();
    if (musicWasPlaying) device()->resume(_music);
}

void AudioEngine::resumeAllEffects() {
    followDevice();
    // Read before resumeAll() for the same reason; music that was paused is paused again below.
    const bool musicWasPaused = _music != -1 && device()->getState(_music) == eng::AudioDevice::State::Paused;
    device()->resumeAll();
    if (musicWasPaused) device()->pause(_music);
}

bool AudioEngine::isEffectPlaying(int number) const {
    followDevice();
    return knowsEffect(number) && device()->getState(number) == eng::AudioDevice::State::Playing;
}

// The switch is set before the volume is applied, because setSoundVolume() reads it to choose
// between the volume and 0.
void AudioEngine::soundEnabled(bool on) {
    _soundOn = on;
    if (hooks().setSoundEnabled) hooks().setSoundEnabled(on);
    setSoundVolume(getSoundVolume());
}

void AudioEngine::musicEnabled(bool on) {
    _musicOn = on;
    if (hooks().setMusicEnabled) hooks().setMusicEnabled(on);
    setMusicVolume(getMusicVolume());
}

bool AudioEngine::isSoundEnabled() const {
    // Answers from the hook and not from _soundOn, so the two can differ until the settings are
    // applied again.
    return hooks().isSoundEnabled ? hooks().isSoundEnabled() : true;
}

bool AudioEngine::isMusicEnabled() const {
    return hooks().isMusicEnabled ? hooks().isMusicEnabled() : true;
}

// The volume is saved as given even while sound is off: 0.6 goes to the hook and 0 to the device.
// The engine keeps no copy, so effects started later take theirs from the load hook.
void AudioEngine::setSoundVolume(float volume) {
    volume = volumeOfZeroToOne(volume, "sound");
    if (hooks().saveSoundVolume) hooks().saveSoundVolume(volume);
    followDevice();
    for (int number : _effects) device()->setVolume(number, _soundOn ? volume : 0.f);
}

void AudioEngine::setMusicVolume(float volume) {
    volume = volumeOfZeroToOne(volume, "music");
    if (hooks().saveMusicVolume) hooks().saveMusicVolume(volume);
    followDevice();
    if (_music != -1) device()->setVolume(_music, _musicOn ? volume : 0.f);
}

float AudioEngine::getSoundVolume() const {
    return hooks().loadSoundVolume ? hooks().loadSoundVolume() : 1.f;
}

float AudioEngine::getMusicVolume() const {
    return hooks().loadMusicVolume ? hooks().loadMusicVolume() : 0.3f;
}

}  // namespace sx

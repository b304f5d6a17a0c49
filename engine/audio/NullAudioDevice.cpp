/*
 * Simulates sound playback with a map of sounds keyed by id and no audio output. Starting a sound
 * stores its remaining time, update() counts that time down, and a sound leaves the map when it is
 * stopped or runs out. Presence in the map is therefore what counts as alive, and calls with an
 * unknown id change nothing or return a neutral value.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>

namespace eng {

int NullAudioDevice::play(const std::string& file, bool loop, float volume) {
    if (file.empty()) return kInvalidId;
    int id = _nextId++;
    // The duration is copied here, so a later setSoundDuration affects only sounds started after
    // it.
    _sounds[id] = {file, loop, std::clamp(volume, 0.f, 1.f), _duration, false, {}};
    return id;
}

void NullAudioDevice::stop(int id) {
    _sounds.erase(id);
}

void NullAudioDevice::pause(int id) {
    if (auto it = _sounds.find(id); it != _sounds.end()) it->second.paused = true;
}

void NullAudioDevice::resume(int id) {
    if (auto it = _sounds.find(id); it != _sounds.end()) it->second.paused = false;
}

void NullAudioDevice::stopAll() {
    _sounds.clear();
}

void NullAudioDevice::pauseAll() {
    for (auto& [_, s] : _sounds) s.paused = true;
}

void NullAudioDevice::resumeAll() {
    for (auto& [_, s] : _sounds) s.paused = false;
}

void NullAudioDevice::setVolume(int id, float volume) {
    if (auto it = _sounds.find(id); it != _sounds.end()) it->second.volume = std::clamp(volume, 0.f, 1.f);
}

float NullAudioDevice::getVolume(int id) const {
    auto it = _sounds.find(id);
    return it == _sounds.end() ? 0.f : it->second.volume;
}

AudioDevice::State NullAudioDevice::getState(int id) const {
    auto it = _sounds.find(id);
    if (it == _sounds.end()) return State::Stopped;
    return it->second.paused || _suspended ? State::Paused : State::Playing;
}

void NullAudioDevice::setFinishCallback(int id, std::function<void(int, const std::string&)> callback) {
    if (auto it = _sounds.find(id); it != _sounds.end()) it->second.onFinish = std::move(callback);
}

size_t NullAudioDevice::playingCount() const {
    // Paused and suspended sounds count too, since they stay in the map.
    return _sounds.size();
}

std::string NullAudioDevice::getFile(int id) const {
    auto it = _sounds.find(id);
    return it == _sounds.end() ? std::string() : it->second.file;
}

bool NullAudioDevice::isLooping(int id) const {
    auto it = _sounds.find(id);
    return it != _sounds.end() && it->second.loop;
}

// With a duration of 1 and dt of 0.5, a sound has 0.5 left after the first update and ends on the
// second.
void NullAudioDevice::update(float dt) {
    if (_suspended) return;
    std::vector<std::pair<int, Sound>> finished;
    for (auto it = _sounds.begin(); it != _sounds.end();) {
        Sound& s = it->second;
        if (!s.paused && !s.loop) {
            s.left -= dt;
            if (s.left <= 0) {
                finished.emplace_back(it->first, std::move(s));
                it = _sounds.erase(it);
                continue;
            }
        }
        ++it;
    }
    // Callbacks run after the loop, on sounds already moved out of the map, so a callback may
    // start or stop sounds without upsetting the iteration.
    for (auto& [id, s] : finished)
        if (s.onFinish) s.onFinish(id, s.file);
}

}  // namespace eng

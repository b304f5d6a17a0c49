/*
 * Plays sounds through SDL_mixer, giving each sound an id that maps to a mixer channel. Loaded
 * chunks are cached by file name and shared by the sounds that use them. When a channel ends, the
 * mixer's callback only queues the channel with its generation number; update() later matches that
 * report to a live sound and runs its finish callback. Starting or stopping a sound raises the
 * channel's generation, which makes older reports stale. The queue is shared between threads under
 * a mutex, while the maps are not locked and belong to the thread that calls the device.
 */
#include "engine/backend/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <atomic>

#include "engine/base/Log.h"

namespace eng {

namespace {

constexpr int kMaxChannels = 256;
// Bumped by the main thread each time a channel starts a sound; read by the mixer's thread when the
// channel finishes, so a late report cannot end the next sound on the same channel.
std::array<std::atomic<unsigned>, kMaxChannels> g_generation{};
std::mutex g_finishedMutex;
std::vector<std::pair<int, unsigned>> g_finished;

// The sound library prints its own lines for every device it probes and cannot open (eight on a
// machine without sound); whether a device opened is told once, by the caller.
void quietSoundLibrary(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::unique_ptr<AudioDevice> createSdlAudioDevice() {
    return SdlAudioDevice::open();
}

// Returns null if the audio subsystem or the output cannot be opened, and undoes the subsystem
// start in the second case.
std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open() {
    snd_lib_error_set_handler(&quietSoundLibrary);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
    d->_channels = Mix_AllocateChannels(32);
    Mix_ChannelFinished(&SdlAudioDevice::onChannelFinished);
    return d;
}

SdlAudioDevice::~SdlAudioDevice() {
    // The callback is removed first so that halting queues no reports. The channels are halted
    // before their chunks are freed, since a playing channel still reads its chunk.
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    for (auto& [f, c] : _chunks) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL_mixer forbids calling its functions from this callback, so it only records the event for
// update().
void SdlAudioDevice::onChannelFinished(int channel) {
    if (channel < 0 || channel >= kMaxChannels) return;
    std::lock_guard lock(g_finishedMutex);
    g_finished.emplace_back(channel, g_generation[channel].load());
}

// A failed load is not cached, so the next request for the file tries again.
Mix_Chunk* SdlAudioDevice::chunkFor(const std::string& file) {
    if (auto it = _chunks.find(file); it != _chunks.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(file.c_str());
    if (!c) {
        log("Audio: cannot load [%s]: %s", file.c_str(), Mix_GetError());
        return nullptr;
    }
    _chunks[file] = c;
    return c;
}

int SdlAudioDevice::play(const std::string& file, bool loop, float volume) {
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return kInvalidId;
    // Channel -1 asks for any free one; a loop count of -1 repeats forever and 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && _channels < kMaxChannels) {
        // The pool doubles when it is full, from 32 to 64, 128 and at most 256.
        _channels = Mix_AllocateChannels(std::min(kMaxChannels, _channels * 2));
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= kMaxChannels) {
        log("Audio: no free channel for [%s]", file.c_str());
        // A channel past the limit has no slot in g_generation, so it cannot be tracked and is
        // halted.
        if (channel >= 0) Mix_HaltChannel(channel);
        return kInvalidId;
    }
    // A sound that held this channel before has finished; forget it.
    if (auto old = _channelToId.find(channel); old != _channelToId.end()) _sounds.erase(old->second);
    // The sound stores this number, and only a finish report carrying the same one can end it.
    unsigned gen = ++g_generation[channel];
    volume = std::clamp(volume, 0.f, 1.f);
    // The mixer takes whole steps up to 128, so 0.5 becomes 64.
    Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME));
    int id = _nextId++;
    _sounds[id] = {file, channel, gen, volume, false, {}};
    // The channel is held but the sound's own paused flag stays false, so leaving suspension
    // starts it.
    if (_suspended) Mix_Pause(channel);
    _channelToId[channel] = id;
    return id;
}

void SdlAudioDevice::stop(int id) {
    auto it = _sounds.find(id);
    if (it == _sounds.end()) return;
    int channel = it->second.channel;
    _channelToId.erase(channel);
    _sounds.erase(it);
    // The finish report this causes finds no sound: stopping is not finishing.
    ++g_generation[channel];
    Mix_HaltChannel(channel);
}

void SdlAudioDevice::pause(int id) {
    auto it = _sounds.find(id);
    if (it == _sounds.end()) return;
    it->second.paused = true;
    Mix_Pause(it->second.channel);
}

void SdlAudioDevice::resume(int id) {
    auto it = _sounds.find(id);
    if (it == _sounds.end()) return;
    it->second.paused = false;
    // During suspension only the flag changes; setSuspended(false) then wakes the channel.
    if (!_suspended) Mix_Resume(it->second.channel);
}

void SdlAudioDevice::stopAll() {
    // stop() erases from _sounds, so the ids are collected before any is stopped.
    std::vector<int> ids;
    for (auto& [id, s] : _sounds) ids.push_back(id);
    for (int id : ids) stop(id);
}

void SdlAudioDevice::pauseAll() {
    for (auto& [id, s] : _sounds) s.paused = true;
    Mix_Pause(-1);
}

void SdlAudioDevice::resumeAll() {
    for (auto& [id, s] : _sounds) s.paused = false;
    if (!_suspended) Mix_Resume(-1);
}

void SdlAudioDevice::setSuspended(bool suspended) {
    // A repeated call with the same value does nothing.
    if (suspended == _suspended) return;
    _suspended = suspended;
    if (suspended) {
        Mix_Pause(-1);
        return;
    }
    for (auto& [id, s] : _sounds)
        if (!s.paused) Mix_Resume(s.channel);
}

void SdlAudioDevice::setVolume(int id, float volume) {
    auto it = _sounds.find(id);
    if (it == _sounds.end()) return;
    it->second.volume = std::clamp(volume, 0.f, 1.f);
    Mix_Volume(it->second.channel, static_cast<int>(it->second.volume * MIX_MAX_VOLUME));
}

float SdlAudioDevice::getVolume(int id) const {
    auto it = _sounds.find(id);
    return it == _sounds.end() ? 0.f : it->second.volume;
}

AudioDevice::State SdlAudioDevice::getState(int id) const {
    auto it = _sounds.find(id);
    if (it == _sounds.end()) return State::Stopped;
    return _suspended || it->second.paused ? State::Paused : State::Playing;
}

void SdlAudioDevice::setFinishCallback(int id, std::function<void(int, const std::string&)> callback) {
    if (auto it = _sounds.find(id); it != _sounds.end()) it->second.onFinish = std::move(callback);
}

void SdlAudioDevice::preload(const std::string& file) {
    chunkFor(file);
}

void SdlAudioDevice::uncache(const std::string& file) {
    auto it = _chunks.find(file);
    if (it == _chunks.end()) return;
    // Sounds using the chunk must stop before it is freed. The iterator moves on before stop(),
    // which erases the element it pointed to.
    for (auto s = _sounds.begin(); s != _sounds.end();) {
        if (s->second.file == file) {
            int id = s->first;
            ++s;
            stop(id);
        } else {
            ++s;
        }
    }
    Mix_FreeChunk(it->second);
    _chunks.erase(it);
}

void SdlAudioDevice::update(float) {
    std::vector<std::pair<int, unsigned>> finished;
    {
        std::lock_guard lock(g_finishedMutex);
        // Swapping keeps the lock short and lets callbacks run without it. A callback that calls
        // stop() makes the mixer report the halt, which takes the same non-recursive mutex.
        finished.swap(g_finished);
    }
    for (auto [channel, gen] : finished) {
        auto c = _channelToId.find(channel);
        if (c == _channelToId.end()) continue;
        auto it = _sounds.find(c->second);
        // If a sound with generation 5 ends and its channel is reused before this update, the new
        // sound has 6 and the queued report with 5 is dropped.
        if (it == _sounds.end() || it->second.generation != gen) continue;
        int id = it->first;
        // The sound is moved out and erased first, so its callback sees it as stopped and may
        // start new sounds freely.
        Sound s = std::move(it->second);
        _sounds.erase(it);
        _channelToId.erase(c);
        if (s.onFinish) s.onFinish(id, s.file);
    }
}

}  // namespace eng

/*
 * Plays a sound now or after a delay, and ends a looped one after its duration. execute either
 * calls play directly or schedules it, and play in turn schedules stop for a loop. The number of
 * the last sound is kept with the audio generation it belongs to, so stop and the "still playing"
 * test ignore a number from an earlier device.
 */
#include "sx/Events/EventPlaySound.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/common/Conversions.h"
#include "sx/common/macros.h"
#include "sx/schema/Schema.h"

namespace sx {

namespace {
eng::Scheduler* scheduler() {
    return eng::Director::getInstance()->getScheduler();
}
}  // namespace

void EventPlaySound::setParam(const std::string& name, const std::string& text) {
    const std::string value = macros::parse(text);
    if (name == "sound") {
        _sound = value;
    } else if (name == "looped") {
        _looped = strToBool(value);
    } else if (name == "predelay") {
        _predelay = strToFloat(value);
    } else if (name == "duration") {
        _duration = strToFloat(value);
    } else if (name == "panoram") {
        _panoram = strToFloat(value);
        // Written as a negated range so that NaN, which fails both comparisons, is caught too: 1.5
        // becomes 1 and NaN becomes 0.
        if (!(_panoram >= -1 && _panoram <= 1)) {
            eng::log("EventPlaySound: panoram [%s]: _panoram >= -1 && _panoram <= 1", value.c_str());
            _panoram = _panoram == _panoram ? std::clamp(_panoram, -1.f, 1.f) : 0.f;
        }
    } else {
        // The base class gets the text as it came, not the expanded value.
        EventBase::setParam(name, text);
    }
}

std::string EventPlaySound::getParam(const std::string& name) const {
    if (name == "sound") return _sound;
    if (name == "looped") return toStr(_looped);
    if (name == "predelay") return toStr(_predelay);
    if (name == "duration") return toStr(_duration);
    if (name == "panoram") return toStr(_panoram);
    return {};
}

// The object id keeps the timers of different events apart: "play" on object 7 gives
// "EventPlaySound::play7".
std::string EventPlaySound::key(const char* step) const {
    return std::string("EventPlaySound::") + step + std::to_string(getObjectId());
}

void EventPlaySound::execute(NodeExt* owner) {
    (void)owner;
    // The change stays in the event, so later runs are unlooped as well, without another log line.
    if (_looped && !(_duration > 0)) {
        eng::log("EventPlaySound: sound [%s]: _looped ? _duration > 0 : true", _sound.c_str());
        _looped = false;
    }
    // A zero, negative or NaN delay plays at once.
    if (!(_predelay > 0)) {
        play();
        return;
    }
    const std::string playKey = key("play");
    if (scheduler()->isScheduled(playKey, this)) return;
    IntrusivePtr<EventPlaySound> self(this);
    scheduler()->scheduleOnce([self](float) { self->play(); }, this, _predelay, playKey);
}

int EventPlaySound::currentSoundNumber() const {
    // A number from before the audio device was replaced may name another sound now.
    return _soundGeneration == eng::Director::getInstance()->getAudioGeneration() ? _soundNumber : -1;
}

void EventPlaySound::play() {
    IntrusivePtr<EventPlaySound> self(this);
    auto& audio = AudioEngine::shared();
    const int playing = currentSoundNumber();
    // This applies to loops only; unlooped sounds may overlap when the event runs again.
    if (_looped && playing != -1 && audio.isEffectPlaying(playing)) return;
    _soundNumber = audio.playEffect(_sound, _looped, _panoram);
    _soundGeneration = eng::Director::getInstance()->getAudioGeneration();
    if (!_looped || _soundNumber == -1) return;
    const std::string stopKey = key("stop");
    // A stop still pending is kept instead of adding a second. It looks up the sound number when
    // it fires, so it ends the sound started last, not the one it was scheduled for.
    if (scheduler()->isScheduled(stopKey, this)) return;
    scheduler()->scheduleOnce([self](float) { self->stop(); }, this, _duration, stopKey);
}

void EventPlaySound::stop() {
    const int playing = currentSoundNumber();
    if (playing != -1) AudioEngine::shared().stopEffect(playing);
}

namespace {

const schema::Declaration kPlaysound("playsound", "event", [](schema::Type&) {});

}  // namespace

}  // namespace sx

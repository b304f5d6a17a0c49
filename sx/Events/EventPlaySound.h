#pragma once

#include <cstdint>
#include <string>

#include "sx/Events.h"

namespace sx {

// "playsound": plays a sound effect ("sound", a file name or a macro of one), after "predelay"
// seconds, "looped" for "duration" seconds, panned by "panoram" in [-1, 1]. Every value is
// macro-expanded once more when set.
//
// A delayed play is scheduled once: running the event again while it waits plays nothing more. A
// looped sound still playing is not started a second time (the loop running already keeps its own
// stop). A loop without a positive duration would never stop: it plays once, unlooped. The event
// stays alive while a play or a stop is pending, even when its list is gone. A sound that cannot
// be played (a missing file) plays nothing.
class EventPlaySound : public EventBase {
public:
    static IntrusivePtr<EventPlaySound> create() { return make_intrusive<EventPlaySound>(); }

    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    // "sound", "looped", "predelay", "duration", "panoram" in their text forms.
    std::string getParam(const std::string& name) const override;

    // The number of the sound started last; -1 before the first start and after the audio
    // device was replaced.
    int getSoundNumber() const { return currentSoundNumber(); }

private:
    std::string key(const char* step) const;
    int currentSoundNumber() const;
    void play();
    void stop();

    std::string _sound;
    bool _looped = false;
    float _predelay = 0;
    float _duration = 0;
    float _panoram = 0;
    int _soundNumber = -1;
    std::uint64_t _soundGeneration = 0;
};

}  // namespace sx

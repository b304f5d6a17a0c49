/*
 * Drives the shared audio engine on a silent device and reads the device back to see what plays,
 * at which volume and in which state. The engine and its hooks outlive a single test, so the
 * fixture clears and resets them on both sides of each one. With empty hooks the engine uses its
 * default volumes; once connected, a setting travels from the engine through a hook into the
 * fixture's maps and on to the sounds already playing. Sounds are known by the numbers the device
 * gives them, with -1 for none, and the last test checks that such numbers do not survive a change
 * of device.
 */
#include "sx/Audio/AudioEngine.h"

#include "engine/audio/NullAudioDevice.h"
#include "sx/Audio/SoundNames.h"
#include "sx/SxTest.h"

#include <functional>
#include <limits>
#include <map>
#include <memory>

namespace {

using State = eng::AudioDevice::State;
// This is also the path that the macro test expects its name to expand to.
constexpr const char* kEffect = "audio/sound/Click.mp3";
constexpr const char* kMusic = "audio/music/mainmenu.mp3";
constexpr const char* kOtherMusic = "audio/music/map.mp3";

// The engine on the silent device, with hooks that keep the settings in a map as the player's
// data would.
class AudioEngineTest : public sxtest::SxTest {
protected:
    void SetUp() override {
        SxTest::SetUp();
        // The hooks go first, because applySettings() reads the switches and volumes through them.
        // Without hooks it puts the defaults back, whatever the test before has set.
        sx::AudioEngine::clearHooks();
        audio().reset();
        audio().applySettings();
        // A sound that does not loop ends after half a second of stepped time; the test on
        // finished sounds counts on this.
        device()->setSoundDuration(0.5f);
    }
    void TearDown() override {
        // The hooks hold the address of this fixture, while the engine lives on. They must be gone
        // before the fixture is destroyed, or the next reading of a setting would call into a dead
        // object.
        sx::AudioEngine::clearHooks();
        audio().reset();
        audio().applySettings();
        SxTest::TearDown();
    }
    static sx::AudioEngine& audio() { return sx::AudioEngine::shared(); }
    // Looked up at each call and not kept in a field, since tests replace the backend and the
    // device with it.
    eng::NullAudioDevice* device() const {
        return dynamic_cast<eng::NullAudioDevice*>(director()->getAudioDevice());
    }
    void connectSettings() {
        using sx::AudioEngine;
        // Getters and setters share the same map entries, so a value the engine stores is the one
        // it reads next.
        AudioEngine::callback_isSoundEnabled([this] { return switches["sound"]; });
        AudioEngine::callback_isMusicEnabled([this] { return switches["music"]; });
        AudioEngine::callback_setSoundEnabled([this](bool on) { switches["sound"] = on; });
        AudioEngine::callback_setMusicEnabled([this](bool on) { switches["music"] = on; });
        AudioEngine::callback_getSoundVolume([this] { return volumes["sound"]; });
        AudioEngine::callback_getMusicVolume([this] { return volumes["music"]; });
        AudioEngine::callback_setSoundVolume([this](float v) { volumes["sound"] = v; });
        AudioEngine::callback_setMusicVolume([this](float v) { volumes["music"] = v; });
        // Setting the hooks alone does not change the engine's volumes; this call makes it read
        // the connected values.
        audio().applySettings();
    }

    // The starting values differ from the defaults of 1 and 0.3, so a test can tell whether the
    // hooks were read. A test that wants other saved settings changes the maps before it calls
    // connectSettings().
    std::map<std::string, bool> switches{{"sound", true}, {"music", true}};
    std::map<std::string, float> volumes{{"sound", 0.8f}, {"music", 0.4f}};
};

TEST_F(AudioEngineTest, EmptyHooksGiveTheDefaults) {
    EXPECT_TRUE(audio().isSoundEnabled());
    EXPECT_TRUE(audio().isMusicEnabled());
    EXPECT_FLOAT_EQ(audio().getSoundVolume(), 1.f);
    EXPECT_FLOAT_EQ(audio().getMusicVolume(), 0.3f);
    audio().playMusic(kMusic);
    ASSERT_NE(audio().musicNumber(), -1);
    EXPECT_FLOAT_EQ(device()->getVolume(audio().musicNumber()), 0.3f);
    // Music loops unless the call says otherwise, while an effect plays once by default.
    EXPECT_TRUE(device()->isLooping(audio().musicNumber()));
}

TEST_F(AudioEngineTest, TheSameMusicStartsOnceEvenAfterStopping) {
    audio().playMusic(kMusic);
    const int first = audio().musicNumber();
    // A second request for the current music keeps the sound and its number, so the music does not
    // jump back to its beginning.
    audio().playMusic(kMusic);
    EXPECT_EQ(audio().musicNumber(), first);
    EXPECT_EQ(device()->playingCount(), 1u);

    audio().stopMusic();
    EXPECT_EQ(audio().musicNumber(), -1);
    EXPECT_EQ(device()->getState(first), State::Stopped);
    // Stopping ends the sound but leaves the name as the current music. Asking for the same file
    // again is therefore taken as no change, and nothing starts.
    audio().playMusic(kMusic);
    EXPECT_EQ(audio().musicNumber(), -1);

    audio().playMusic(kOtherMusic);
    const int other = audio().musicNumber();
    // The device may report a longer path than the one asked for, so the name is searched for
    // inside it.
    EXPECT_NE(device()->getFile(other).find(kOtherMusic), std::string::npos);
    // After another file has been current, the first one counts as a change again: it starts, and
    // the other is stopped.
    audio().playMusic(kMusic);
    EXPECT_EQ(device()->getState(other), State::Stopped);
    EXPECT_NE(device()->getFile(audio().musicNumber()).find(kMusic), std::string::npos);
}

TEST_F(AudioEngineTest, MissingFilesPlayNothing) {
    audio().playMusic(kMusic);
    const int playing = audio().musicNumber();
    audio().playMusic("audio/music/none.mp3");
    // The name moves on to the missing file although the old sound keeps playing, so after a
    // failed start currentMusic() and musicNumber() speak of different files.
    EXPECT_EQ(audio().currentMusic(), "audio/music/none.mp3");
    EXPECT_EQ(audio().musicNumber(), playing);  // the old music goes on
    EXPECT_EQ(audio().playEffect("audio/sound/none.mp3"), -1);
    EXPECT_TRUE(audio().playingEffects().empty());
}

TEST_F(AudioEngineTest, NamesAreMacroExpanded) {
    sx::macros::set("sound_dir", sx::kPathSound);
    sx::macros::set("sound_ext", sx::kSoundsEXT);
    // playEffect2() expands the macros in the name before it plays; the parts put together give
    // the path in kEffect.
    const int number = audio().playEffect2("##sound_dir##Click##sound_ext##");
    ASSERT_NE(number, -1);
    EXPECT_NE(device()->getFile(number).find(kEffect), std::string::npos);
    EXPECT_FALSE(device()->isLooping(number));
}

TEST_F(AudioEngineTest, FinishedSoundsLeaveTheLists) {
    // One sound that ends, one that loops and music that plays once: the three cases that the
    // steps below must tell apart.
    const int effect = audio().playEffect(kEffect);
    const int looped = audio().playEffect(kEffect, true);
    audio().playMusic(kMusic, false);
    EXPECT_EQ(audio().playingEffects(), (std::vector<int>{effect, looped}));
    EXPECT_TRUE(audio().isEffectPlaying(effect));
    // Two steps of 0.3 make 0.6 seconds, past the sound length of 0.5. The single effect and the
    // music are over, and only the loop is still listed.
    step(0.3f, 2);
    EXPECT_EQ(audio().playingEffects(), std::vector<int>{looped});
    EXPECT_FALSE(audio().isEffectPlaying(effect));
    EXPECT_EQ(audio().musicNumber(), -1);
    audio().stopAllEffects();
    EXPECT_TRUE(audio().playingEffects().empty());
    EXPECT_EQ(device()->playingCount(), 0u);
}

TEST_F(AudioEngineTest, SwitchesAndVolumesGoThroughTheHooks) {
    connectSettings();
    const int effect = audio().playEffect(kEffect, true);
    audio().playMusic(kMusic);
    const int music = audio().musicNumber();
    EXPECT_FLOAT_EQ(device()->getVolume(effect), 0.8f);
    EXPECT_FLOAT_EQ(device()->getVolume(music), 0.4f);

    // Switching off mutes the sounds instead of stopping them, so their numbers stay valid and
    // they can be heard again later.
    audio().soundEnabled(false);
    EXPECT_FALSE(switches["sound"]);
    EXPECT_FLOAT_EQ(device()->getVolume(effect), 0.f);
    const int quiet = audio().playEffect(kEffect, true);  // still plays, silently
    ASSERT_NE(quiet, -1);
    EXPECT_FLOAT_EQ(device()->getVolume(quiet), 0.f);
    // A volume set while the sound is off is saved at once, but the device stays at 0 until the
    // switch is on again. Both effects then take 0.5, the one started in silence included.
    audio().setSoundVolume(0.5f);
    EXPECT_FLOAT_EQ(volumes["sound"], 0.5f);
    EXPECT_FLOAT_EQ(device()->getVolume(effect), 0.f);
    audio().soundEnabled(true);
    EXPECT_FLOAT_EQ(device()->getVolume(effect), 0.5f);
    EXPECT_FLOAT_EQ(device()->getVolume(quiet), 0.5f);

    audio().musicEnabled(false);
    EXPECT_FALSE(switches["music"]);
    EXPECT_FLOAT_EQ(device()->getVolume(music), 0.f);
    // Muted music goes on playing, so switching it on again continues the same sound under the
    // same number.
    EXPECT_EQ(device()->getState(music), State::Playing);
    audio().setMusicVolume(0.2f);
    EXPECT_FLOAT_EQ(volumes["music"], 0.2f);
    audio().musicEnabled(true);
    EXPECT_FLOAT_EQ(device()->getVolume(music), 0.2f);
}

TEST_F(AudioEngineTest, SettingsReadAtTheStartApply) {
    // Changed before the hooks are connected, as settings saved in an earlier session would be.
    // The engine has to take them over without any setter being called.
    switches["music"] = false;
    volumes["sound"] = 0.25f;
    connectSettings();
    audio().playMusic(kMusic);
    EXPECT_FLOAT_EQ(device()->getVolume(audio().musicNumber()), 0.f);
    EXPECT_FLOAT_EQ(device()->getVolume(audio().playEffect(kEffect)), 0.25f);
}

// The volumes applied at the start are saved settings: outside input.
TEST_F(AudioEngineTest, AVolumeOutsideZeroToOneIsBroughtIntoItWithALogLine) {
    connectSettings();
    // Below the range gives 0 and above it gives 1. NaN compares false with every number, so a
    // check by comparison alone can miss it; it has to end as 0.
    const struct {
        float volume;
        float applied;
    } cases[] = {{-0.1f, 0.f}, {1.5f, 1.f}, {std::numeric_limits<float>::quiet_NaN(), 0.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        // Without this a log line from an earlier case would satisfy the check below. One line
        // from either of the two setters is enough for it.
        logLines.clear();
        audio().setSoundVolume(c.volume);
        // The value handed to the hook is already corrected, so a bad volume is not saved again.
        EXPECT_FLOAT_EQ(volumes["sound"], c.applied);
        audio().setMusicVolume(c.volume);
        EXPECT_FLOAT_EQ(volumes["music"], c.applied);
        EXPECT_TRUE(logged("is outside 0..1"));
    }
}

TEST_F(AudioEngineTest, PausingAllEffectsLeavesTheMusicAsItWas) {
    const int effect = audio().playEffect(kEffect, true);
    audio().playMusic(kMusic);
    const int music = audio().musicNumber();

    audio().pauseAllEffects();
    EXPECT_EQ(device()->getState(effect), State::Paused);
    EXPECT_EQ(device()->getState(music), State::Playing);
    audio().resumeAllEffects();
    EXPECT_EQ(device()->getState(effect), State::Playing);

    // The music is paused on its own here. Resuming all effects must not wake it, which it would
    // if the engine resumed everything on the device.
    audio().pauseBackgroundMusic();
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    EXPECT_EQ(device()->getState(effect), State::Playing);
    EXPECT_EQ(device()->getState(music), State::Paused);
    audio().resumeBackgroundMusic();
    EXPECT_EQ(device()->getState(music), State::Playing);

    audio().pauseEffect(effect);
    EXPECT_EQ(device()->getState(effect), State::Paused);
    // A paused effect counts as not playing, yet its number remains usable for resuming it.
    EXPECT_FALSE(audio().isEffectPlaying(effect));
    audio().resumeEffect(effect);
    EXPECT_TRUE(audio().isEffectPlaying(effect));
    audio().stopEffect(effect);
    EXPECT_TRUE(audio().playingEffects().empty());
}

// The engine's device replaced or reset under the audio engine: its numbers are forgotten without
// anyone calling reset(), so the sounds the new device hands the same numbers to are left alone.
TEST_F(AudioEngineTest, ANewOrResetDeviceLeavesNoStaleNumbers) {
    // Two ways to lose the old sounds: the director is reset, or it gets a new backend.
    const std::vector<std::pair<const char*, std::function<void()>>> replacements = {
        {"reset", [this] { director()->reset(); }},
        {"new backend", [this] { director()->setBackend(std::make_unique<eng::HeadlessBackend>()); }},
    };
    for (const auto& [name, replace] : replacements) {
        SCOPED_TRACE(name);
        // A fresh device numbers its sounds from the start, as the one replacing it will.
        director()->setBackend(std::make_unique<eng::HeadlessBackend>());
        const int oldEffect = audio().playEffect(kEffect, true);
        audio().playMusic(kMusic);
        ASSERT_NE(audio().musicNumber(), -1);

        replace();
        // No reset() comes between the change and these checks, so the engine has to notice the
        // new device when it is asked.
        EXPECT_TRUE(audio().playingEffects().empty());
        EXPECT_EQ(audio().musicNumber(), -1);
        // The current name must be forgotten as well. If it stayed, as it does after stopMusic(),
        // the playMusic() below would take the same file for no change and start nothing.
        EXPECT_EQ(audio().currentMusic(), "");
        EXPECT_FALSE(audio().isEffectPlaying(oldEffect));

        // The music first, so that a new device gives it the old effect's number and the effect
        // the old music's.
        audio().playMusic(kMusic);
        const int music = audio().musicNumber();
        ASSERT_NE(music, -1);
        const int effect = audio().playEffect(kEffect, true);
        // Only a new backend is expected to count from the start again; after a reset the test
        // does not depend on which number the music gets.
        if (std::string(name) == "new backend") {
            EXPECT_EQ(music, oldEffect);
        }
        EXPECT_EQ(audio().playingEffects(), std::vector<int>{effect});
        EXPECT_TRUE(audio().isEffectPlaying(effect));
        // The music may now carry a number that once belonged to an effect, and must not be taken
        // for that effect.
        EXPECT_FALSE(audio().isEffectPlaying(music));

        audio().setSoundVolume(0.5f);
        EXPECT_FLOAT_EQ(device()->getVolume(effect), 0.5f);
        EXPECT_FLOAT_EQ(device()->getVolume(music), 0.3f);
        audio().pauseAllEffects();
        EXPECT_EQ(device()->getState(effect), State::Paused);
        EXPECT_EQ(device()->getState(music), State::Playing);
        audio().resumeAllEffects();
        // A number that is not among the engine's own effects is ignored, so this call cannot
        // pause the music.
        audio().pauseEffect(music);
        EXPECT_EQ(device()->getState(music), State::Playing);
        audio().stopAllEffects();
        EXPECT_EQ(device()->getState(effect), State::Stopped);
        EXPECT_EQ(device()->getState(music), State::Playing);

        // Ends the round with no music and no current name, so that the next replacement starts
        // from the same state.
        audio().stopMusic();
        audio().reset();
    }
}

}  // namespace

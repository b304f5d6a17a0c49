/*
 * Drives a silent audio device by hand and checks the states, volumes and finish callbacks it
 * reports. Sounds age through the seconds a test passes to update, so the tests can step right up
 * to the end of a sound and then over it. playNoted turns each callback into a line of text in a
 * list, which the tests read to learn which sounds finished and how often.
 */
#include "engine/audio/NullAudioDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using eng::AudioDevice;
using eng::NullAudioDevice;
using State = AudioDevice::State;

namespace {

class NullAudioDeviceTest : public ::testing::Test {
protected:
    // With one second, steps such as 0.5 and 0.25 add up to the duration exactly in binary
    // floating point, so no test needs slack for rounding.
    void SetUp() override { audio.setSoundDuration(1.0f); }
    // Records the finish callbacks of a sound.
    int playNoted(const std::string& file, bool loop = false) {
        int id = audio.play(file, loop, 1);
        audio.setFinishCallback(id, [this](int finishedId, const std::string& f) {
            // Id 1 playing a.ogg is noted as "1 a.ogg", so one comparison checks id, file and
            // number of calls.
            finished.push_back(std::to_string(finishedId) + " " + f);
        });
        return id;
    }

    NullAudioDevice audio;
    std::vector<std::string> finished;
};

TEST_F(NullAudioDeviceTest, IdsArePositiveAndNeverReused) {
    int a = audio.play("a.ogg", false, 1);
    audio.stop(a);
    int b = audio.play("a.ogg", false, 1);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    EXPECT_EQ(audio.play("", false, 1), AudioDevice::kInvalidId);
    // Sound b is still playing here, so isAudible does not tell whether something plays.
    EXPECT_FALSE(audio.isAudible());
}

TEST_F(NullAudioDeviceTest, StatesFollowPlayPauseResumeAndStop) {
    int id = audio.play("a.ogg", false, 1);
    EXPECT_EQ(audio.getState(id), State::Playing);
    audio.pause(id);
    EXPECT_EQ(audio.getState(id), State::Paused);
    audio.resume(id);
    EXPECT_EQ(audio.getState(id), State::Playing);
    audio.stop(id);
    EXPECT_EQ(audio.getState(id), State::Stopped);
    // An id that was not handed out reads as Stopped, just like a sound that has ended.
    EXPECT_EQ(audio.getState(12345), State::Stopped);
}

TEST_F(NullAudioDeviceTest, ASoundFinishesAfterItsDurationAndSaysSoOnce) {
    int id = playNoted("a.ogg");
    audio.update(0.5f);
    EXPECT_TRUE(finished.empty());
    audio.update(0.5f);
    EXPECT_EQ(finished, (std::vector<std::string>{std::to_string(id) + " a.ogg"}));
    EXPECT_EQ(audio.getState(id), State::Stopped);
    audio.update(1.0f);
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(NullAudioDeviceTest, ALoopNeverFinishes) {
    int id = playNoted("loop.ogg", true);
    audio.update(1000);
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(audio.getState(id), State::Playing);
}

TEST_F(NullAudioDeviceTest, PausedSoundsDoNotAge) {
    int id = playNoted("a.ogg");
    audio.update(0.5f);
    audio.pause(id);
    audio.update(10);
    audio.resume(id);
    // The age is now 0.5 + 0.25 = 0.75; the ten paused seconds do not count. The next quarter
    // brings it to 1.
    audio.update(0.25f);
    EXPECT_TRUE(finished.empty());
    audio.update(0.25f);
    EXPECT_EQ(finished.size(), 1u);

    int other = playNoted("b.ogg");
    audio.pauseAll();
    audio.update(10);
    EXPECT_EQ(audio.getState(other), State::Paused);
    audio.resumeAll();
    audio.update(1);
    EXPECT_EQ(finished.size(), 2u);
}

TEST_F(NullAudioDeviceTest, StoppingSaysNothing) {
    playNoted("a.ogg");
    playNoted("b.ogg", true);
    EXPECT_EQ(audio.playingCount(), 2u);
    audio.stopAll();
    // Five seconds is well past the duration, so a sound that stopAll had missed would report
    // here.
    audio.update(5);
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(audio.playingCount(), 0u);
}

TEST_F(NullAudioDeviceTest, AFinishCallbackMayPlayTheNextSound) {
    int next = AudioDevice::kInvalidId;
    int id = audio.play("a.ogg", false, 1);
    // This calls play while update is still running, so update must cope with a sound being added
    // under it. The new sound must not be charged for the second already passing, or it would end
    // too early.
    audio.setFinishCallback(id, [&](int, const std::string&) { next = audio.play("b.ogg", false, 1); });
    audio.update(1);
    EXPECT_EQ(audio.getState(next), State::Playing);
    audio.update(1);
    EXPECT_EQ(audio.getState(next), State::Stopped);
}

TEST_F(NullAudioDeviceTest, VolumeIsClampedAndPerSound) {
    int a = audio.play("a.ogg", false, 3);
    int b = audio.play("b.ogg", false, 0.5f);
    EXPECT_EQ(audio.getVolume(a), 1);
    EXPECT_EQ(audio.getVolume(b), 0.5f);
    audio.setVolume(b, -1);
    EXPECT_EQ(audio.getVolume(b), 0);
    // An unknown id has volume 0 rather than an error.
    EXPECT_EQ(audio.getVolume(999), 0);
}

TEST_F(NullAudioDeviceTest, SuspensionStopsTimeAndKeepsEachSoundsOwnPause) {
    int playing = playNoted("a.ogg");
    int paused = playNoted("b.ogg");
    audio.pause(paused);
    audio.setSuspended(true);
    EXPECT_TRUE(audio.isSuspended());
    // Suspension shows as Paused even though nobody paused this sound; the sound's own pause is
    // kept apart and decides its state afterwards.
    EXPECT_EQ(audio.getState(playing), State::Paused);
    audio.update(10);
    EXPECT_TRUE(finished.empty());
    audio.setSuspended(false);
    EXPECT_EQ(audio.getState(playing), State::Playing);
    EXPECT_EQ(audio.getState(paused), State::Paused);
    audio.update(1);
    EXPECT_EQ(finished, (std::vector<std::string>{std::to_string(playing) + " a.ogg"}));
}

TEST_F(NullAudioDeviceTest, ByDefaultASoundEndsAtTheNextUpdate) {
    NullAudioDevice fresh;
    int id = fresh.play("a.ogg", false, 1);
    // The fixture's duration does not apply to this device, and even an update of zero seconds
    // ends the sound.
    fresh.update(0);
    EXPECT_EQ(fresh.getState(id), State::Stopped);
}

}  // namespace

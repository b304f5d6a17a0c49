/*
 * Plays a short generated tone through the SDL mixer and checks states, finish callbacks,
 * suspension and failed opens. The sound runs in real time, so pumpUntil keeps updating the device
 * and sleeping until a condition holds or a time limit passes. The driver is chosen through an
 * environment variable, which must be set before the device is opened and is removed again
 * afterwards.
 */
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/backend/SdlAudioDevice.h"
#include "engine/backend/SdlBackend.h"
#include "support/EngineTest.h"

using namespace eng;
using namespace std::chrono_literals;

namespace {

// A mono 16-bit WAV of a sine tone.
std::string writeTone(const std::string& path, float seconds) {
    const int rate = 22050;
    // The fraction is dropped: 0.05 s gives 1102 samples.
    const int n = static_cast<int>(rate * seconds);
    std::vector<std::int16_t> samples(n);
    for (int i = 0; i < n; ++i)
        samples[i] = static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159 * 440 / rate));
    FILE* f = std::fopen(path.c_str(), "wb");
    // Numbers are written in the host's byte order, and WAV wants little endian, so this relies on
    // a little-endian host.
    auto u32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus the
    // samples, so 2240 for 1102 samples.
    u32(36 + n * 2);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(n * 2);
    std::fwrite(samples.data(), 2, n, f);
    std::fclose(f);
    return path;
}

// The mixer on SDL's dummy driver: a real mixing thread and real timing, no speakers.
class SdlAudioDeviceTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // SDL reads this when audio starts, so it has to come before open. The 1 replaces a value
        // already set.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        device = SdlAudioDevice::open();
        ASSERT_TRUE(device) << "the dummy audio driver did not open";
        tone = writeTone(FileUtils::getInstance()->getWritablePath() + "tone.wav", 0.05f);
    }
    void TearDown() override {
        // The device goes first, so its mixing has ended before the rest of the engine is taken
        // down.
        device.reset();
        unsetenv("SDL_AUDIODRIVER");
        EngineTest::TearDown();
    }
    template <class F>
    void pumpUntil(F done, std::chrono::milliseconds limit = 3000ms) {
        // Reaching the limit is not reported, so the caller must check the outcome itself. A
        // condition that is never true makes this a plain wait that keeps the device updated.
        auto until = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < until) {
            device->update(kStep);
            std::this_thread::sleep_for(5ms);
        }
    }
    std::unique_ptr<SdlAudioDevice> device;
    std::string tone;
};

}  // namespace

TEST_F(SdlAudioDeviceTest, ASoundFinishesOnTheMainThreadOnce) {
    // Plain variables are enough without a lock, because the callback is expected on this same
    // thread, from inside update.
    int finished = 0;
    std::thread::id where;
    int id = device->play(tone, false, 0.5f);
    ASSERT_NE(id, AudioDevice::kInvalidId);
    EXPECT_EQ(device->getState(id), AudioDevice::State::Playing);
    EXPECT_FLOAT_EQ(device->getVolume(id), 0.5f);
    device->setFinishCallback(id, [&](int, const std::string& file) {
        ++finished;
        where = std::this_thread::get_id();
        EXPECT_EQ(file, tone);
    });
    pumpUntil([&] { return finished > 0; });
    // Another 100 ms, twice the tone's length, gives a second callback time to show up.
    pumpUntil([] { return false; }, 100ms);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_EQ(device->getState(id), AudioDevice::State::Stopped);
}

TEST_F(SdlAudioDeviceTest, StoppedAndLoopedSoundsDoNotReportFinishing) {
    bool finished = false;
    int looped = device->play(tone, true, 1);
    int stopped = device->play(tone, false, 1);
    device->setFinishCallback(looped, [&](int, const std::string&) { finished = true; });
    device->setFinishCallback(stopped, [&](int, const std::string&) { finished = true; });
    device->stop(stopped);
    // Six times the tone's length, so the loop has come round several times and the stopped sound
    // would have ended.
    pumpUntil([] { return false; }, 300ms);
    EXPECT_FALSE(finished);
    EXPECT_EQ(device->getState(looped), AudioDevice::State::Playing);
    EXPECT_EQ(device->getState(stopped), AudioDevice::State::Stopped);
}

TEST_F(SdlAudioDeviceTest, SuspendingKeepsWhatTheGamePaused) {
    // Both sounds loop, so neither can end by itself and confuse the states.
    int a = device->play(tone, true, 1);
    int b = device->play(tone, true, 1);
    device->pause(a);
    device->setSuspended(true);
    EXPECT_EQ(device->getState(b), AudioDevice::State::Paused);
    device->setSuspended(false);
    EXPECT_EQ(device->getState(a), AudioDevice::State::Paused);
    EXPECT_EQ(device->getState(b), AudioDevice::State::Playing);
}

TEST_F(SdlAudioDeviceTest, MissingFilesAndBusyChannelsAreSafe) {
    EXPECT_EQ(device->play(writableDir + "/nothing.wav", false, 1), AudioDevice::kInvalidId);
    EXPECT_TRUE(logged("nothing.wav"));
    // More sounds than the mixer starts with: it opens more channels.
    std::vector<int> ids;
    // Looping keeps every channel taken, so no later sound can reuse one that has fallen free.
    for (int i = 0; i < 40; ++i) ids.push_back(device->play(tone, true, 1));
    for (int id : ids) EXPECT_NE(id, AudioDevice::kInvalidId);
    device->stopAll();
    for (int id : ids) EXPECT_EQ(device->getState(id), AudioDevice::State::Stopped);
}

// This does without the fixture, whose SetUp would demand a device that opens.
TEST(SdlAudioFallback, NoSoundDeviceGivesTheSilentOne) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(SdlAudioDevice::open());
    unsetenv("SDL_AUDIODRIVER");
}

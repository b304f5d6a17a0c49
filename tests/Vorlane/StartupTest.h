#pragma once

#include "Config.h"
#include "support/EngineTest.h"

#include "engine/audio/NullAudioDevice.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/Language.h"
#include "sx/common/macros.h"

#include <string>

namespace gametest {

// The game's process-wide services back to their start: the configuration from the shipped file,
// English, no macros, the audio engine on its defaults with no hooks.
inline void restoreGameServices() {
    Config::shared().load(Config::kFile);
    sx::Language::setDeviceLanguage("en");
    sx::Language::shared().load(sx::Language::kFile, "en");
    sx::macros::clear();
    sx::AudioEngine::clearHooks();
    sx::AudioEngine::shared().reset();
    sx::AudioEngine::shared().applySettings();
}

// A clean engine with the game's services back to their start.
class StartupTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        restore();
    }
    void TearDown() override {
        restore();
        EngineTest::TearDown();
    }
    static void restore() { restoreGameServices(); }
    eng::NullAudioDevice* device() const {
        return dynamic_cast<eng::NullAudioDevice*>(director()->getAudioDevice());
    }
    static std::string macro(const std::string& name) { return sx::macros::get(name); }
};

}  // namespace gametest

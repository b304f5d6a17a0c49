#pragma once

#include "Config.h"
#include "support/EngineTest.h"

#include "engine/audio/NullAudioDevice.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/Language.h"
#include "sx/loadxml/macros.h"

#include <string>

namespace gametest {

// A clean engine with the game's process-wide services back to their start: the configuration
// from the shipped file, English, no macros, the audio engine on its defaults with no hooks.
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
    static void restore() {
        using sx::AudioEngine;
        Config::shared().load(Config::kFile);
        sx::Language::setDeviceLanguage("en");
        sx::Language::shared().load(sx::Language::kFile, "en");
        sx::macros::clear();
        AudioEngine::callback_isSoundEnabled(nullptr);
        AudioEngine::callback_isMusicEnabled(nullptr);
        AudioEngine::callback_setSoundEnabled(nullptr);
        AudioEngine::callback_setMusicEnabled(nullptr);
        AudioEngine::callback_getSoundVolume(nullptr);
        AudioEngine::callback_getMusicVolume(nullptr);
        AudioEngine::callback_setSoundVolume(nullptr);
        AudioEngine::callback_setMusicVolume(nullptr);
        AudioEngine::shared().reset();
        AudioEngine::shared().applySettings();
    }
    eng::NullAudioDevice* device() const {
        return dynamic_cast<eng::NullAudioDevice*>(director()->getAudioDevice());
    }
    static std::string macro(const std::string& name) { return sx::macros::get(name); }
};

}  // namespace gametest

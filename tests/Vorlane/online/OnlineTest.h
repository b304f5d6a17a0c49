#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Config.h"
#include "engine/base/Clock.h"
#include "engine/net/CurlHttpTransport.h"
#include "engine/net/HttpClient.h"
#include "online/OnlineConnector.h"
#include "support/EngineTest.h"
#include "support/UserData.h"

namespace test {

// The connector over the real HTTP stack in real time: libcurl, the system clock, frames run with
// the time that really passed. Config points the connector at `url` with short limits.
class OnlineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        director()->setClock(std::make_unique<eng::SystemClock>());
        director()->getHttpClient()->setTransport(std::make_unique<eng::CurlHttpTransport>());
        UserData::shared().reload();
        OnlineConnector::shared().reset();
        configure("http://127.0.0.1:1");
    }
    void TearDown() override {
        OnlineConnector::shared().reset();
        director()->getHttpClient()->setTransport(nullptr);
        EngineTest::TearDown();
    }

    static void configure(const std::string& url, float frequency = 0.2f, float disconnect = 2.0f) {
        Config::shared().loadFromText(
            "<config><multiplayerServerURL>" + url + "</multiplayerServerURL><online_frequencyGameUpdate>" +
            std::to_string(frequency) + "</online_frequencyGameUpdate><online_disconnectGameDuration>" +
            std::to_string(disconnect) +
            "</online_disconnectGameDuration><online_runbot_duration>3"
            "</online_runbot_duration></config>");
    }

    // Runs frames with the real time passed until the predicate holds or the seconds are over;
    // whether it held.
    template <class F>
    bool pumpUntil(F ready, double seconds = 10) {
        using clock = std::chrono::steady_clock;
        const auto until = clock::now() + std::chrono::duration<double>(seconds);
        auto last = clock::now();
        while (!ready()) {
            if (clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const auto now = clock::now();
            step(std::chrono::duration<float>(now - last).count());
            last = now;
        }
        return true;
    }
    void pumpFor(double seconds) {
        pumpUntil([] { return false; }, seconds);
    }

    static OnlineConnector& connector() { return OnlineConnector::shared(); }
};

}  // namespace test

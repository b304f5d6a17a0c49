#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/backend/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/base/TaskQueue.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

namespace test {

// Thrown by the test assertion handler, so that a programming-error check is observable.
struct AssertionFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A clean headless engine per test: no scenes, manual time, search paths on the test data and the
// game's resources, a private writable directory, captured log lines.
class EngineTest : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60;

    void SetUp() override;
    void TearDown() override;

    eng::Director* director() const { return eng::Director::getInstance(); }
    // Runs frames of the given dt.
    void step(float dt = kStep, int frames = 1);
    // Makes a scene, runs it and enters it.
    eng::Scene* runScene();
    bool logged(const std::string& fragment) const;
    std::string dataPath(const std::string& name) const;
    // The headless device with its records cleared, recording draw calls until the test ends;
    // null when the director draws through another device.
    eng::HeadlessRenderDevice* recordDraws();

    std::vector<std::string> logLines;
    std::string writableDir;
};

}  // namespace test

/*
 * Gives each test a freshly reset director and takes the test's traces away afterwards. SetUp
 * installs the hooks, clock, search paths and folder, tests drive time only through step, and
 * TearDown undoes the hooks and recording.
 */
#include "support/EngineTest.h"

#include <unistd.h>
#include <filesystem>

namespace test {

void EngineTest::SetUp() {
    logLines.clear();
    // The sink holds a pointer to this fixture, so TearDown must remove it before the fixture is
    // destroyed.
    eng::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    eng::setAssertHandler(
        [](const char*, const char* message, const char*, int) { throw AssertionFailure(message); });
    director()->reset();
    director()->setClock(std::make_unique<eng::ManualClock>());
    auto* fu = eng::FileUtils::getInstance();
    fu->setSearchPaths({VORLANE_TEST_DATA_DIR, VORLANE_RESOURCES_DIR});
    fu->setSearchResolutionsOrder({});
    // The process id keeps test processes running side by side out of each other's folder.
    writableDir = (std::filesystem::temp_directory_path() /
                   ("vorlane-test-" + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string();
    std::filesystem::remove_all(writableDir);
    fu->setWritablePath(writableDir);
}

void EngineTest::TearDown() {
    // The device outlives the test; a later one starts with nothing recorded.
    if (auto* device = dynamic_cast<eng::HeadlessRenderDevice*>(director()->getRenderDevice())) {
        device->setRecording(false);
        device->records().clear();
    }
    // Reset comes before the hooks are removed, so lines logged while scenes are torn down still
    // reach logLines.
    director()->reset();
    std::filesystem::remove_all(writableDir);
    eng::setAssertHandler(nullptr);
    eng::setLogSink(nullptr);
}

void EngineTest::step(float dt, int frames) {
    for (int i = 0; i < frames; ++i) director()->mainLoop(dt);
}

eng::Scene* EngineTest::runScene() {
    auto scene = eng::Scene::create();
    director()->runWithScene(scene.get());
    // A frame of zero length lets the director take up the scene without moving time on.
    step(0);
    return director()->getRunningScene();
}

bool EngineTest::logged(const std::string& fragment) const {
    for (const auto& l : logLines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

eng::HeadlessRenderDevice* EngineTest::recordDraws() {
    auto* device = dynamic_cast<eng::HeadlessRenderDevice*>(director()->getRenderDevice());
    if (device) {
        device->records().clear();
        device->setRecording(true);
    }
    return device;
}

std::string EngineTest::dataPath(const std::string& name) const {
    return std::string(VORLANE_TEST_DATA_DIR) + "/" + name;
}

}  // namespace test

/*
 * Runs the application's start, pause and quit paths on a headless backend and checks what reaches
 * the window request, the search paths, the macros, the audio engine and the save file. Some tests
 * call single steps on a fresh AppDelegate; others go through launch(), which runs the whole start
 * sequence, and then advance frames with step(). Configuration, language, user data and audio are
 * shared objects, so a test fills them before the delegate reads them, and several tests put
 * values back at the end.
 */
#include "AppDelegate.h"

#include "StartupTest.h"

#include "DebugIDs.h"
#include "MainThreadFunc.h"
#include "scenes/MainGS.h"
#include "scenes/SplashScene.h"
#include "services/PlatformServices.h"
#include "support/UserData.h"

#include "engine/backend/HeadlessBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/View.h"
#include "sx/Audio/SoundNames.h"
#include "sx/SmartScene.h"

#include <filesystem>
#include <thread>

namespace {

using State = eng::AudioDevice::State;

// Normalises the path as text, without touching the disk, so that ".." parts in the build's macro
// do not make an equal path compare unequal. A trailing slash would survive this, and the expected
// paths add their own.
std::string root(const char* dir) {
    return std::filesystem::path(dir).lexically_normal().string();
}

// Owns the launched delegate and the window request it made. Tests that need one step of the start
// sequence build a local AppDelegate instead and leave app null.
class AppDelegateTest : public gametest::StartupTest {
protected:
    // The delegate goes first, while the fixture its window callback points to and the backend it
    // ran on still exist. The plain backend then replaces one with a test's own frame size, before
    // the base class cleans up.
    void TearDown() override {
        app.reset();
        director()->setBackend(std::make_unique<eng::HeadlessBackend>());
        StartupTest::TearDown();
    }
    // The start sequence with a window of the given frame; the request is kept.
    void launch(eng::Size frame = {1366, 768}) {
        // The backend gets the test's frame, not the size the delegate asked for, so request and
        // actual frame can differ. The frame is captured by value because launch() returns while
        // the delegate lives on.
        app = std::make_unique<AppDelegate>([this, frame](const AppDelegate::WindowRequest& r) {
            request = r;
            return std::make_unique<eng::HeadlessBackend>(frame);
        });
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }
    // Reads the file on disk, not the values in memory, so text found here was really saved.
    std::string savedFile() const {
        return eng::FileUtils::getInstance()->getStringFromFile(writableDir + "/" + UserData::kFileName);
    }

    std::unique_ptr<AppDelegate> app;
    AppDelegate::WindowRequest request;
};

TEST_F(AppDelegateTest, SearchPathsPutTheLanguageFolderFirst) {
    // With an empty root the rooted pair and the plain pair are the same, so both folders appear
    // twice.
    EXPECT_EQ(AppDelegate::searchPaths("", "ru"), (std::vector<std::string>{"ru", "", "ru", ""}));
    EXPECT_EQ(AppDelegate::searchPaths("game", "ru"),
              (std::vector<std::string>{"game/ru", "game", "ru", ""}));

    // The language must be loaded before configurePath(), which takes the "ru" folder name from
    // it.
    sx::Language::shared().load(sx::Language::kFile, "ru");
    AppDelegate delegate;
    delegate.configurePath();
    const std::string data = root(VORLANE_TEST_DATA_DIR), resources = root(VORLANE_RESOURCES_DIR);
    // Both language folders come before both plain ones, so a translated file in the resources
    // wins over an untranslated one in the test data.
    EXPECT_EQ(eng::FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{data + "/ru/", resources + "/ru/", data + "/", resources + "/"}));
    delegate.configurePath();  // built on the same roots again
    EXPECT_EQ(eng::FileUtils::getInstance()->getSearchPaths().size(), 4u);
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist("ini/config.xml"));
}

TEST_F(AppDelegateTest, DesignResolutionFollowsTheFrame) {
    struct Case {
        eng::Size frame;
        const char* mode;
        eng::Size design;
    };
    // The default mode fixes the width and derives the height: 1136 * 1440 / 2560 = 639, while the
    // 4:3 frames get 1024x768. By height, 768 is fixed and the width follows: 768 * 768 / 1024 =
    // 576 for the upright frame. An empty mode gives the same as the default.
    const Case cases[] = {
        {{2560, 1440}, "default", {1136, 639}}, {{2560, 1440}, "byheight", {768.f * 16 / 9, 768}},
        {{1024, 768}, "default", {1024, 768}},  {{1024, 768}, "byheight", {1024, 768}},
        {{800, 600}, "default", {1024, 768}},   {{1366, 768}, "", {1136, 1136 * 768.f / 1366}},
        {{768, 1024}, "byheight", {576, 768}},
    };
    for (const Case& c : cases) {
        const auto design = AppDelegate::designResolution(c.frame, c.mode);
        ASSERT_TRUE(design) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(design->width, c.design.width, 0.01)
            << c.frame.width << "x" << c.frame.height << " " << c.mode;
        EXPECT_NEAR(design->height, c.design.height, 0.01)
            << c.frame.width << "x" << c.frame.height << " " << c.mode;
    }
    // A frame with a zero side has no usable proportions, so the result is empty in either mode.
    EXPECT_FALSE(AppDelegate::designResolution({1366, 0}, "default"));
    EXPECT_FALSE(AppDelegate::designResolution({0, 0}, "byheight"));
}

TEST_F(AppDelegateTest, AMinimisedWindowKeepsTheDesignResolution) {
    director()->getView()->setDesignResolutionSize(1136, 639, eng::ResolutionPolicy::ShowAll);
    // The height of 0 plays the minimised window. The design size set just before must survive the
    // call, and the refusal must be logged.
    director()->setBackend(std::make_unique<eng::HeadlessBackend>(eng::Size{1366, 0}));
    AppDelegate().setDesignResolution();
    EXPECT_EQ(director()->getWinSize(), (eng::Size{1136, 639}));
    EXPECT_TRUE(logged("the frame [1366x0] has no area"));
}

TEST_F(AppDelegateTest, ConfigurationKeysAreMacrosAndSoundEntriesWinOverThem) {
    Config::shared().loadFromText(
        "<config><useFuel>no</useFuel><music_mainmenu>from-config</music_mainmenu>"
        "<useHeroRoom>yes</useHeroRoom></config>");
    AppDelegate delegate;
    delegate.applyConfigurations();
    // Checked between the two calls to show that the configuration did set the macro; otherwise
    // the next check could not tell overriding from setting it for the first time.
    EXPECT_EQ(macro("music_mainmenu"), "from-config");
    delegate.loadXmlValues();
    EXPECT_EQ(macro("music_mainmenu"), "audio/music/mainmenu.mp3");
    EXPECT_EQ(sx::macros::parse(sx::kMusicMainMenu), "audio/music/mainmenu.mp3");
    EXPECT_EQ(sx::macros::parse("##sound_button##"), "audio/sound/Click.mp3");
    struct Case {
        const char* text;
        const char* expanded;
    };
    // One setting can yield a macro and its opposite: useFuel "no" gives use_fuel "no" and
    // unuse_fuel "yes". speedRate and adsTypeBanner are not in the text loaded above, so their
    // values are filled in on the way.
    const Case cases[] = {
        {"##useFuel##", "no"},        {"##use_fuel##", "no"},          {"##unuse_fuel##", "yes"},
        {"##speedRate##", "2"},       {"##adsTypeBanner##", "none"},   {"##USE_HEROROOM##", "yes"},
        {"##NOUSE_HEROROOM##", "no"}, {"##PLATFORM_ANDROID##", "yes"}, {"##sound_dir##", "audio/sound/"},
        {"##music_ext##", ".mp3"},
    };
    for (const Case& c : cases) EXPECT_EQ(sx::macros::parse(c.text), c.expanded) << c.text;
}

TEST_F(AppDelegateTest, TheShadowBehindPopUpsTakesItsOpacityFromTheConfiguration) {
    // A value in range is kept, a missing one becomes 204 and 999 is cut to 255. The empty
    // configuration follows the one with 120, so it also shows that the earlier value does not
    // linger.
    const std::pair<const char*, int> cases[] = {
        {"<config><SmartSceneOpacityBackLayer>120</SmartSceneOpacityBackLayer></config>", 120},
        {"<config/>", 204},
        {"<config><SmartSceneOpacityBackLayer>999</SmartSceneOpacityBackLayer></config>", 255},
    };
    for (auto [config, opacity] : cases) {
        Config::shared().loadFromText(config);
        AppDelegate().applyConfigurations();
        EXPECT_EQ(sx::SmartScene::getOpacityBackLayer(), opacity) << config;
    }
    // The opacity is static and outlives this test, so the default is put back.
    sx::SmartScene::setOpacityBackLayer(204);
}

TEST_F(AppDelegateTest, TheStartSequenceOpensTheWindowAndRunsTheSplashThenTheMenu) {
    // All settings are in place before launch(), because the sequence reads them while it runs.
    Config::shared().loadFromText(
        "<config><useLeaderboards>yes</useLeaderboards><designresolution>byheight</designresolution></"
        "config>");
    sx::Language::shared().load(sx::Language::kFile, "ru");
    UserData::shared().write<bool>("fullscreen", true);
    UserData::shared().write<float>("music_volume", 0.5f);
    UserData::shared().write<bool>("music_enabled", true);
    launch({2560, 1440});

    EXPECT_EQ(request.title, "Vorlane: Оборона долины");
    EXPECT_TRUE(request.fullscreen);
    // The requested width is 1366 although the backend's frame is 2560 wide. The design width
    // below follows the frame: 768 * 16 / 9, about 1365.33.
    EXPECT_EQ(request.width, 1366);
    EXPECT_NEAR(director()->getWinSize().width, 768.f * 16 / 9, 0.01);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
    EXPECT_TRUE(services::PlatformServices::shared().isStarted());
    EXPECT_TRUE(services::PlatformServices::shared().isGameServicesStarted());
    EXPECT_FALSE(DebugIDs::shared().isTestDevice());

    step();
    EXPECT_NE(dynamic_cast<SplashScene*>(director()->getRunningScene()), nullptr);
    // Enough frames for the splash to finish and hand over to the menu.
    step(kStep, 130);
    ASSERT_NE(dynamic_cast<MainGS*>(director()->getRunningScene()), nullptr);
    // The hooks were connected before the first music played.
    const int music = sx::AudioEngine::shared().musicNumber();
    // -1 means that no music is playing, so the test stops here before asking the device about it.
    ASSERT_NE(music, -1);
    EXPECT_NE(device()->getFile(music).find("audio/music/mainmenu.mp3"), std::string::npos);
    EXPECT_FLOAT_EQ(device()->getVolume(music), 0.5f);
    UserData::shared().write<bool>("fullscreen", false);
}

TEST_F(AppDelegateTest, WithoutASplashTheMenuComesFirst) {
    // Leaves the resources folder out of the search paths. The menu must still open, with its
    // missing layout reported in the log.
    eng::FileUtils::getInstance()->setSearchPaths({VORLANE_TEST_DATA_DIR});
    AppDelegate().runFirstScene();
    step();
    EXPECT_NE(dynamic_cast<MainGS*>(director()->getRunningScene()), nullptr);
    EXPECT_TRUE(logged("MainGS: [ini/maings/mainlayer.xml] not found"));
}

TEST_F(AppDelegateTest, SavedAudioSettingsDriveTheEngine) {
    AppDelegate delegate;
    // Saved before connectAudioSettings(), which copies these values to the engine; from then on,
    // changes in the engine are written back.
    UserData::shared().write<bool>("sound_enabled", false);
    UserData::shared().write<bool>("music_enabled", true);
    UserData::shared().write<float>("sound_volume", 0.6f);
    UserData::shared().write<float>("music_volume", 0.3f);
    delegate.connectAudioSettings();
    auto& audio = sx::AudioEngine::shared();
    EXPECT_FALSE(audio.isSoundEnabled());
    // An effect started while sound is off still gets a number and plays at volume 0, so switching
    // sound on below makes it audible at the saved 0.6 without starting it again.
    const int effect = audio.playEffect(sx::kSoundGameWaveIcon, true);
    EXPECT_FLOAT_EQ(device()->getVolume(effect), 0.f);

    audio.soundEnabled(true);
    // The fallback is the opposite of the expected value, so a key that was not written would fail
    // the check. The reads below do the same.
    EXPECT_TRUE(UserData::shared().get<bool>("sound_enabled", false));
    EXPECT_FLOAT_EQ(device()->getVolume(effect), 0.6f);
    audio.setMusicVolume(0.7f);
    EXPECT_FLOAT_EQ(UserData::shared().get<float>("music_volume", 0.f), 0.7f);
    audio.musicEnabled(false);
    EXPECT_FALSE(UserData::shared().get<bool>("music_enabled", true));
    audio.musicEnabled(true);
}

TEST_F(AppDelegateTest, DamagedSavedVolumesAreBroughtIntoRange) {
    struct Case {
        const char* saved;
        float sound;
    };
    // Numbers outside the range go to the nearer end, 1.7 to 1 and -3 to 0; "nan" and "loud" have
    // no nearer end and become 1.
    const Case cases[] = {{"0.5", 0.5f}, {"1.7", 1.f},  {"-3", 0.f},
                          {"nan", 1.f},  {"loud", 1.f}, {"1e9", 1.f}};
    AppDelegate delegate;
    for (const Case& c : cases) {
        // Written as text, since a float write could not store a word such as "loud".
        UserData::shared().write<std::string>("sound_volume", c.saved);
        UserData::shared().write<std::string>("music_volume", c.saved);
        EXPECT_NO_THROW(delegate.connectAudioSettings()) << c.saved;
        EXPECT_FLOAT_EQ(sx::AudioEngine::shared().getSoundVolume(), c.sound) << c.saved;
        // Written back repaired.
        EXPECT_FLOAT_EQ(UserData::shared().get<float>("sound_volume", -1.f), c.sound) << c.saved;
    }
    EXPECT_TRUE(logged("the saved [sound_volume]"));
    UserData::shared().write<float>("sound_volume", 1.f);
    UserData::shared().write<float>("music_volume", 0.3f);
}

TEST_F(AppDelegateTest, TheBackgroundPausesAndSavesAndTheForegroundResumes) {
    UserData::shared().write<bool>("sound_enabled", true);
    UserData::shared().write<bool>("music_enabled", true);
    launch();
    step(kStep, 130);  // into the menu, whose music plays
    auto& audio = sx::AudioEngine::shared();
    const int music = audio.musicNumber();
    ASSERT_NE(music, -1);
    // Set before the effect starts, so that its length is known for the timing check after the
    // return.
    device()->setSoundDuration(0.5f);
    const int effect = audio.playEffect(sx::kSoundGameWaveIcon);
    UserData::shared().write<std::string>("progress_marker", "42");

    app->applicationDidEnterBackground();
    EXPECT_TRUE(director()->isInBackground());
    EXPECT_EQ(device()->getState(effect), State::Paused);
    EXPECT_EQ(device()->getState(music), State::Paused);
    EXPECT_NE(savedFile().find("progress_marker"), std::string::npos);
    step(kStep, 60);  // no time passes for the sounds
    EXPECT_NE(device()->getState(effect), State::Stopped);
    // Paused by the game itself, not only held by the engine's suspension.
    device()->setSuspended(false);
    EXPECT_EQ(device()->getState(effect), State::Paused);
    EXPECT_EQ(device()->getState(music), State::Paused);
    // Puts the suspension back, so that returning to the foreground has to lift it as it would in
    // a real run.
    device()->setSuspended(true);

    app->applicationWillEnterForeground();
    EXPECT_FALSE(director()->isInBackground());
    EXPECT_EQ(device()->getState(effect), State::Playing);
    EXPECT_EQ(device()->getState(music), State::Playing);
    // Two steps of 0.3 make 0.6 seconds, more than the effect's 0.5, so it ends only now that time
    // runs again.
    step(0.3f, 2);
    EXPECT_EQ(device()->getState(effect), State::Stopped);  // finished after its own half second

    // The engine's own notice (a window losing focus) reaches the call-ins as well.
    UserData::shared().write<std::string>("progress_marker", "43");
    // Goes through the director instead of the delegate. The new marker value tells this save from
    // the earlier one.
    director()->enterBackground();
    EXPECT_EQ(device()->getState(music), State::Paused);
    EXPECT_NE(savedFile().find("43"), std::string::npos);
    director()->enterForeground();
    EXPECT_EQ(device()->getState(music), State::Playing);
}

TEST_F(AppDelegateTest, QuittingSaves) {
    UserData::shared().write<std::string>("progress_marker", "quit");
    // The delegate was not launched; saving on exit does not depend on the start sequence.
    AppDelegate().applicationWillTerminate();
    EXPECT_NE(savedFile().find("quit"), std::string::npos);
}

TEST_F(AppDelegateTest, TasksFromOtherThreadsRunOnTheMainThreadInTheNextFrame) {
    std::vector<std::string> ran;
    const auto mainThread = std::this_thread::get_id();
    bool onMain = false;
    std::thread worker([&] {
        MainThreadFunc::shared().add([&] {
            ran.push_back("worker");
            onMain = std::this_thread::get_id() == mainThread;
        });
    });
    // Joining makes sure that the worker's task is queued before the main thread adds its own, and
    // that the thread is done with the captured locals.
    worker.join();
    MainThreadFunc::shared().add([&] { ran.push_back("main"); });
    // Adding a task does not run it, not even from the main thread; both wait for the next frame.
    EXPECT_TRUE(ran.empty());
    step();
    // The worker's task was added first but runs last, so the order of adding does not decide the
    // order here.
    EXPECT_EQ(ran, (std::vector<std::string>{"main", "worker"}));
    EXPECT_TRUE(onMain);
}

TEST_F(AppDelegateTest, TestDevicesComeFromTheSettingAndMayBeNone) {
    auto& ids = DebugIDs::shared();
    EXPECT_TRUE(ids.getTestDevices().empty());  // the default build lists none
    ids.setDeviceId("0123456789abcdef");
    EXPECT_FALSE(ids.isTestDevice());
    // Both separators and either letter case are accepted. Two entries are refused: "short" for
    // its length and the last for its "g", which is no hexadecimal digit.
    ids.setTestDevices("0123456789abcdef; FEDCBA9876543210,short,0123456789abcdeg");
    EXPECT_EQ(ids.getTestDevices().size(), 2u);
    EXPECT_TRUE(logged("[short] is no device identifier"));
    EXPECT_TRUE(logged("[0123456789abcdeg] is no device identifier"));
    // The device identifier was set before the list, so the answer is worked out from the current
    // list and not fixed when the identifier is set.
    EXPECT_TRUE(ids.isTestDevice());
    // An empty identifier matches no entry, even with a list in place.
    ids.setDeviceId("");
    EXPECT_FALSE(ids.isTestDevice());
    ids.setTestModeActive(true);
    EXPECT_TRUE(ids.isTestModeActive());
    ids.setTestModeActive(false);
    ids.setTestDevices("");
}

}  // namespace

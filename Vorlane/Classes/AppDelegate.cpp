/*
 * Brings the game up in a fixed order, then passes pauses, returns and the end of the program on
 * to the director, the sound and the player data. The search paths are set before the
 * configuration is read, the window is there before the design resolution is worked out from its
 * frame, and the types are booked before the first scene is made. Configuration values are copied
 * into sx::macros on the way. Once the scene runs, backend events lead to the same background and
 * foreground methods that the platform can call directly, and one shared flag keeps a repeated
 * report from acting twice.
 */
#include "AppDelegate.h"

#include "sx/SmartScene.h"

#include "Config.h"
#include "DebugIDs.h"
#include "MainThreadFunc.h"
#include "game/TowersInfo.h"
#include "game/unit/HeroExp.h"
#include "scenes/MainGS.h"
#include "scenes/SplashScene.h"
#include "scenes/roulete/RouleteActivatorNode.h"
#include "services/PlatformServices.h"
#include "support/Achievements.h"
#include "support/Award.h"
#include "support/LevelParams.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Backend.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/View.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/Audio/SoundNames.h"
#include "sx/Language.h"
#include "sx/ParamCollection.h"
#include "sx/SmartScene.h"
#include "sx/common/Random.h"
#include "sx/common/macros.h"
#include "sx/loadxml/xmlLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// These keys are used by both the reading and the writing callbacks in connectAudioSettings().
// Renaming one makes settings that players have already saved unreachable, and the defaults come
// back.
constexpr const char* kSoundEnabled = "sound_enabled";
constexpr const char* kMusicEnabled = "music_enabled";
constexpr const char* kSoundVolume = "sound_volume";
constexpr const char* kMusicVolume = "music_volume";
constexpr const char* kSounds = "ini/sounds.xml";

// An empty first part adds no slash, so joining "" and "en" gives the relative "en" and not "/en",
// which would be an absolute path.
std::string joinPath(const std::string& x, const std::string& y) {
    return x.empty() ? y : x + "/" + y;
}

// A volume from the saved player data: outside input, so an edited or damaged value is brought
// into 0..1, and one that is no number at all gives the default, instead of stopping the game.
float savedVolume(const char* key, float defaultValue) {
    const std::string text = UserData::shared().get<std::string>(key, "");
    if (text.empty()) return defaultValue;
    char* end = nullptr;
    const float volume = std::strtof(text.c_str(), &end);
    // strtof leaves end at the start of the text when it finds no number, and it accepts the word
    // "nan", hence the two tests. Digits with other text after them still count, so "0.5x" reads
    // as 0.5.
    const bool number = end != text.c_str() && !std::isnan(volume);
    if (number && volume >= 0.f && volume <= 1.f) return volume;
    // For example "1.7" gives 1, "-0.2" gives 0, and "loud" gives the default. The isnan test
    // above matters here, because a NaN fails both range comparisons and would otherwise end up as
    // 0.
    const float safe = !number ? defaultValue : volume > 1.f ? 1.f : 0.f;
    // Logged at each read, which is once: the repaired value is saved back as the settings apply.
    eng::log("AppDelegate: the saved [%s] \"%s\" is not a volume of 0..1; %g is used", key, text.c_str(),
             safe);
    return safe;
}

}  // namespace

// The roots are copied once, before configurePath() replaces the search paths. Calling
// configurePath() again therefore starts from the same roots and does not stack language folders
// on its own earlier result.
AppDelegate::AppDelegate(WindowMaker windowMaker)
    : _windowMaker(std::move(windowMaker)), _roots(eng::FileUtils::getInstance()->getSearchPaths()) {}

// Both listeners hold a lambda that captures this, so they have to leave the dispatcher before the
// object is gone. The director must still exist at this point.
AppDelegate::~AppDelegate() {
    auto* events = eng::Director::getInstance()->getEventDispatcher();
    events->removeEventListener(_backgroundListener.get());
    events->removeEventListener(_foregroundListener.get());
}

// The order of the calls matters. applyConfigurations() fills in the defaults that later steps
// read, createWindow() must come before setDesignResolution(), which asks the backend for its
// frame, and loadXmlValues() and registration() must come before the scene that may use their
// macros and types.
bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    sx::setRandomSeed(static_cast<long>(director->getClock().wallSeconds()));
    services::PlatformServices::shared().start();
    MainThreadFunc::shared();
    configurePath();
    applyConfigurations();
    ScoreByTime::shared();
    LevelParams::shared();
    Achievements::shared();
    sx::Language::shared();
    DebugIDs::shared();
    connectAudioSettings();
    createWindow();
    setDesignResolution();
    loadXmlValues();
    registration();
    // Reading this key relies on applyConfigurations() having run: the default for a file that
    // does not name it is "no".
    if (Config::shared().get<bool>("useLeaderboards"))
        services::PlatformServices::shared().startGameServices();
    runFirstScene();
    HeroExp::shared();
    listenToBackend();
    return true;
}

// Each name doubles the list, with the joined form ahead of the plain one, so the more specific
// folder is found first. For "game" and "en" the result is "game/en", "game", "en", "". An empty
// game folder yields repeats: "en", "", "en", "".
std::vector<std::string> AppDelegate::searchPaths(const std::string& gameFolder,
                                                  const std::string& language) {
    std::vector<std::string> paths{""};
    for (const std::string& name : {gameFolder, language}) {
        std::vector<std::string> next;
        for (const std::string& p : paths) {
            next.push_back(joinPath(p, name));
            next.push_back(p);
        }
        paths = std::move(next);
    }
    return paths;
}

void AppDelegate::configurePath() {
    const std::string& language = sx::Language::shared().current();
    // Each relative entry in every root, the entries' order first: the language folder of any
    // root is searched before the plain roots. Repeats would find nothing new and are left out.
    std::vector<std::string> paths;
    for (const std::string& entry : searchPaths(kGameFolder, language)) {
        // The root is taken by value because its trailing slashes are cut off here, while _roots
        // has to stay as it was. With a root "res/" and the language "en" the paths become
        // "res/en" and "res".
        for (std::string root : _roots) {
            while (root.size() > 1 && root.back() == '/') root.pop_back();
            const std::string path = entry.empty() ? root : joinPath(root, entry);
            if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
        }
    }
    eng::FileUtils::getInstance()->setSearchPaths(paths);
}

void AppDelegate::applyConfigurations() {
    Config& config = Config::shared();
    // Defaults go in before the first read. Without them an absent SmartSceneOpacityBackLayer
    // would convert to 0 instead of 204.
    config.setDefaults();
    const bool useFuel = config.get<bool>("useFuel");
    // The setting is published together with its opposite, so that data can name a macro for
    // either case without having to negate one.
    sx::macros::set("use_fuel", sx::toStr(useFuel));
    sx::macros::set("unuse_fuel", sx::toStr(!useFuel));
    for (const auto& [key, value] : config.values()) sx::macros::set(key, value);
    sx::SmartScene::setOpacityBackLayer(config.get<int>("SmartSceneOpacityBackLayer"));
}

// The sound engine keeps no link to the player data itself; it asks and tells through these
// callbacks. They must all be set before applySettings(), which puts the saved state into force.
// Music starts at 0.3 and effects at 1 when nothing is saved.
void AppDelegate::connectAudioSettings() {
    using sx::AudioEngine;
    AudioEngine::callback_isSoundEnabled([] { return UserData::shared().get<bool>(kSoundEnabled, true); });
    AudioEngine::callback_isMusicEnabled([] { return UserData::shared().get<bool>(kMusicEnabled, true); });
    AudioEngine::callback_setSoundEnabled([](bool on) { UserData::shared().write<bool>(kSoundEnabled, on); });
    AudioEngine::callback_setMusicEnabled([](bool on) { UserData::shared().write<bool>(kMusicEnabled, on); });
    AudioEngine::callback_getSoundVolume([] { return savedVolume(kSoundVolume, 1.f); });
    AudioEngine::callback_getMusicVolume([] { return savedVolume(kMusicVolume, 0.3f); });
    AudioEngine::callback_setSoundVolume([](float v) { UserData::shared().write<float>(kSoundVolume, v); });
    AudioEngine::callback_setMusicVolume([](float v) { UserData::shared().write<float>(kMusicVolume, v); });
    AudioEngine::shared().applySettings();
}

void AppDelegate::createWindow() {
    eng::Director* director = eng::Director::getInstance();
    WindowRequest request;
    request.title = sx::Language::shared().string("window_title");
    request.fullscreen = UserData::shared().get<bool>("fullscreen", kFullscreenByDefault);
    // Without a maker, or when the maker returns null, the director's present backend stays in
    // use. One must then exist already, since setDesignResolution() reads its frame size.
    if (_windowMaker) {
        if (auto backend = _windowMaker(request)) {
            director->setBackend(std::move(backend));
        }
    }
    director->setAnimationInterval(1.0 / 60);
}

std::optional<eng::Size> AppDelegate::designResolution(const eng::Size& frame, const std::string& mode) {
    // Written as a negated "greater than" so that a NaN size is turned down along with zero and
    // negative ones. It also keeps the divisions below from dividing by zero.
    if (!(frame.height > 0) || !(frame.width > 0)) return std::nullopt;
    const float aspect = frame.width / frame.height;
    if (mode == "byheight") return eng::Size{768 * aspect, 768};
    // A frame of 1366x768 has the aspect 1.779, so the width is clamped to 1136 and the height
    // becomes about 639. A frame of 800x600 is raised to 1024x768. The aspect is that of the frame
    // in both cases.
    const float width = std::clamp(frame.width, 1024.f, 1136.f);
    return eng::Size{width, width / aspect};
}

// A frame without area leaves the view's earlier resolution untouched, so this can be called again
// once the window has a size.
void AppDelegate::setDesignResolution() {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size frame = director->getBackend()->getFrameSize();
    const auto design = designResolution(frame, Config::shared().get("designresolution"));
    if (!design) {
        eng::log("AppDelegate: the frame [%gx%g] has no area (minimised?); the design resolution stays",
                 frame.width, frame.height);
        return;
    }
    director->getView()->setDesignResolutionSize(design->width, design->height,
                                                 eng::ResolutionPolicy::ShowAll);
}

void AppDelegate::loadXmlValues() {
    sx::macros::set("sound_dir", sx::kPathSound);
    sx::macros::set("sound_ext", sx::kSoundsEXT);
    sx::macros::set("music_dir", sx::kPathMusic);
    sx::macros::set("music_ext", sx::kMusicEXT);
    // The sound list is optional. Its entries become macros after the four built-in directory and
    // extension values above are in place.
    if (eng::FileUtils::getInstance()->isFileExist(kSounds)) {
        sx::ParamCollection sounds;
        sx::xmlLoader::load_paramcollection(sounds, kSounds);
        for (const auto& [name, value] : sounds) sx::macros::set(name, value);
    }
    const bool heroRoom = Config::shared().get<bool>("useHeroRoom");
    sx::macros::set("PLATFORM_MOBILE", "yes");
    sx::macros::set("PLATFORM_ANDROID", "yes");
    sx::macros::set("USE_HEROROOM", sx::toStr(heroRoom));
    sx::macros::set("NOUSE_HEROROOM", sx::toStr(!heroRoom));
}

void AppDelegate::registration() {
    // The game's own types; the framework's are booked by the factory itself.
    registerAwardTypes();
    // The award type gets callbacks instead of a finished list, so the tower table is asked when
    // an award needs it and not during the start.
    AwardTowerUpgrade::setTowerNames([] { return sxTowersInfo::shared().kinds(); });
    AwardTowerUpgrade::setUpgradePrice([](const std::string& tower, int level) {
        return static_cast<int>(sxTowersInfo::shared().getCostLab(tower, static_cast<unsigned>(level)));
    });
    RouleteActivatorNode::registerType();
}

void AppDelegate::runFirstScene() {
    eng::Director* director = eng::Director::getInstance();
    // The reference pointer keeps the new scene alive until the director has taken it over.
    eng::RefPtr<eng::Scene> scene;
    if (eng::FileUtils::getInstance()->isFileExist(kSplash)) {
        scene = SplashScene::create();
    } else {
        scene = MainGS::create();
    }
    // An empty scene stack needs runWithScene(). If a scene is already running, for instance
    // because the host started one, it is replaced instead.
    if (director->getSceneStackSize() == 0) {
        director->runWithScene(scene.get());
    } else {
        director->replaceScene(scene.get());
    }
}

void AppDelegate::listenToBackend() {
    // The engine hears of focus and minimising from the backend; the game's call-ins follow it.
    auto* events = eng::Director::getInstance()->getEventDispatcher();
    // Earlier listeners are taken out first, so a second call does not leave two of them answering
    // one event.
    events->removeEventListener(_backgroundListener.get());
    events->removeEventListener(_foregroundListener.get());
    _backgroundListener = events->addCustomEventListener(
        eng::kEventComeToBackground, [this](eng::EventCustom*) { applicationDidEnterBackground(); });
    _foregroundListener = events->addCustomEventListener(
        eng::kEventComeToForeground, [this](eng::EventCustom*) { applicationWillEnterForeground(); });
}

void AppDelegate::applicationDidEnterBackground() {
    // The same pause can be reported by the platform's call and by the backend's event. The flag
    // lets the first one through and turns the second into a no-op.
    if (_inBackground) return;
    _inBackground = true;
    eng::Director::getInstance()->enterBackground();
    sx::AudioEngine& audio = sx::AudioEngine::shared();
    audio.pauseAllEffects();
    audio.pauseBackgroundMusic();
    // Called before save(), so that whatever it puts into the player data is part of the same
    // save.
    ScoreByTime::shared().savetime();
    // A phone may kill the game in the background without another word.
    UserData::shared().save();
}

void AppDelegate::applicationWillEnterForeground() {
    // Coming to the foreground counts only after a recorded pause, so a focus event during the
    // start does not resume anything. The steps mirror those of applicationDidEnterBackground().
    if (!_inBackground) return;
    _inBackground = false;
    eng::Director::getInstance()->enterForeground();
    sx::AudioEngine& audio = sx::AudioEngine::shared();
    audio.resumeAllEffects();
    audio.resumeBackgroundMusic();
    ScoreByTime::shared().checktime();
}

// Does not look at the background flag: quitting saves again even if going to the background has
// just done so.
void AppDelegate::applicationWillTerminate() {
    ScoreByTime::shared().savetime();
    UserData::shared().save();
}

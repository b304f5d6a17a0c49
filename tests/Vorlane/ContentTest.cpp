// The shipped content matches what the code names: configuration keys, sounds, music, texts.
#include "StartupTest.h"

#include "AppDelegate.h"
#include "engine/backend/SdlAudioDevice.h"
#include "engine/platform/FileUtils.h"
#include "sx/Audio/SoundNames.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Adds nothing to StartupTest: each test starts with the shipped configuration loaded, English
// selected and the macro table empty, and leaves the services that way again.
class ContentTest : public gametest::StartupTest {};

TEST_F(ContentTest, TheConfigurationSetsEveryKeyDeliberately) {
    const char* keys[] = {
        "useFuel",
        "useFreeFuel",
        "useFreeGold",
        "freeGoldAsVideo",
        "useStarsForUnlock",
        "useAds",
        "showAdInPause",
        "adsTypeBanner",
        "useLeaderboards",
        "useEula",
        "useUsersGift",
        "useRateSpeedButton",
        "speedRate",
        "useDailyReward",
        "hideMainLogo",
        "hideMoreButton",
        "desertBuild",
        "useRateMe",
        "useStatistic",
        "levelMapSize",
        "resourceGameSceneFolder",
        "resourceHeroRoomFolder",
        "designresolution",
        "launchversion",
        "shopversion",
        "lab_usepopup",
        "SmartSceneOpacityBackLayer",
        "towerparameter_maxvalue",
        "blockHeroesBeforeFirstWave",
        "multipleActiveSkills",
        "useFreeCoinsButton",
        "useDialogs",
        "instanttowerbuild",
        "online_frequencyGameUpdate",
        "online_disconnectGameDuration",
        "online_runbot_duration",
        "scrollerEnabled",
        "heroesCount",
        "heroesAvailabled",
        "heroesCountSelectMin",
        "useHeroRoom",
        "useHero",
        "minLevelHero",
        "heroesCountSelectMax",
        "isometricValue",
        "labversion",
        "multiplayerServerURL",
        "online_store",
        "shareAward",
    };
    const Config& config = Config::shared();
    // EXPECT and not ASSERT, so one run lists every missing key by name instead of stopping at the
    // first.
    for (const char* key : keys) EXPECT_TRUE(config.has(key)) << key;
    // rfind with a start of 0 can match only at the very beginning, so the result 0 means "starts
    // with". The shipped build has to name a server on the local machine, with a port after it.
    EXPECT_EQ(config.get("multiplayerServerURL").rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(config.get("designresolution"), "byheight");  // the android override
}

TEST_F(ContentTest, EveryBuiltInSoundAndMusicExists) {
    // Holds the addresses of the constants, so removing or renaming one breaks the build here. A
    // new constant has to be added by hand to be checked.
    const std::string* sounds[] = {
        &sx::kSoundGameTowerBuy,
        &sx::kSoundGameTowerUpgrade,
        &sx::kSoundGameTowerPlaceActivate,
        &sx::kSoundGameTowerPlaceSelect,
        &sx::kSoundGameWaveIcon,
        &sx::kSoundShopShow,
        &sx::kSoundShopHide,
        &sx::kSoundShopPurchase,
        &sx::kSoundLabUpgrade,
        &sx::kSoundRouletteTick,
        &sx::kSoundTada,
        &sx::kSoundGamePauseOn,
        &sx::kSoundGamePauseOff,
        &sx::kSoundGameTowerBuyCancel,
        &sx::kSoundGameTowerSelling,
        &sx::kSoundGameTowerUpgradeCancel,
        &sx::kSoundGameMoneyAdd,
        &sx::kSoundGameCrystalAdd,
        &sx::kSoundGameFinishSuccess,
        &sx::kSoundGameFinishFailed,
        &sx::kSoundStatisticAppearance,
        &sx::kSoundAppearanceText,
        &sx::kSoundAppearanceImage,
        &sx::kSoundGameStart,
        &sx::kSoundTowerAckAckShoot,
        &sx::kSoundTowerAckAckBulletHit,
        &sx::kSoundTowerFlaregunShoot,
        &sx::kSoundTowerFlaregunRacketHit,
        &sx::kSoundTowerFlaregunCocking,
        &sx::kSoundTowerFlaregunRelax,
        &sx::kSoundTowerFiregunShoot,
        &sx::kSoundTowerTeslaShoot,
        &sx::kSoundTowerTeslaRelax,
        &sx::kSoundTowerLaserShoot,
        &sx::kSoundTowerLaserCharge,
        &sx::kSoundTowerLaserCocking,
        &sx::kSoundTowerLaserRelax,
        &sx::kSoundTowerNitrogenShoot,
        &sx::kSoundTowerHowitzerShoot,
    };
    auto* files = eng::FileUtils::getInstance();
    for (const std::string* sound : sounds) EXPECT_TRUE(files->isFileExist(*sound)) << *sound;

    // The fixture has cleared the macros, so they are loaded before parse() is needed below. The
    // teardown clears them again.
    AppDelegate().loadXmlValues();
    for (const char* music : {sx::kMusicMainMenu, sx::kMusicMap, sx::kMusicGamePeace, sx::kMusicGameBattle,
                              sx::kMusicVictory, sx::kMusicDefeat}) {
        const std::string file = sx::macros::parse(music);
        // A name whose macro did not resolve into the music folder fails here, and the message
        // shows both the raw and the parsed form.
        EXPECT_EQ(file.rfind(sx::kPathMusic, 0), 0u) << music;
        EXPECT_TRUE(files->isFileExist(file)) << music << " " << file;
    }
    EXPECT_TRUE(files->isFileExist(sx::macros::parse("##sound_button##")));
}

TEST_F(ContentTest, EverySoundAndTrackDecodesThroughTheMixer) {
    // Must come before open(): SDL picks its driver when audio starts. The dummy driver needs no
    // sound hardware, and the 1 replaces a value that is already set.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto mixer = eng::SdlAudioDevice::open();
    // Dropped as soon as the device is open, so that later tests in this process do not inherit
    // the dummy driver.
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(mixer) << "the dummy audio driver did not open";
    int files = 0;
    for (const char* folder : {sx::kPathSound, sx::kPathMusic}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(VORLANE_RESOURCES_DIR) + "/" + folder)) {
            EXPECT_EQ(entry.path().extension(), ".mp3") << entry.path();
            const int id = mixer->play(entry.path().string(), false, 0.f);
            EXPECT_NE(id, -1) << entry.path();
            // Stopped before the next file starts, so the loop does not pile up playing tracks.
            mixer->stop(id);
            ++files;
        }
    }
    // Both folders together must give exactly 44 files. This also catches an empty folder, for
    // which the loop would check nothing. Adding or removing a sound or a track means changing
    // this sum.
    EXPECT_EQ(files, 38 + 6);
    EXPECT_FALSE(logged("Audio: cannot load"));
}

TEST_F(ContentTest, EveryLanguageHasEveryText) {
    const auto english = eng::FileUtils::getInstance()->getValueMapFromFile("lang/en.plist");
    // An empty English map would let the loops below pass without comparing a single text, so the
    // test stops here.
    ASSERT_TRUE(english.count("window_title"));
    auto& language = sx::Language::shared();
    for (const char* code : {"en", "ru"}) {
        language.load(sx::Language::kFile, code);
        // Without this stop the loop could check the texts of another language under this code's
        // name.
        ASSERT_EQ(language.current(), code);
        // The English file is the reference for the keys. A result equal to the key counts as a
        // missing text, so no text may be spelled like its own key.
        for (const auto& [key, text] : english) EXPECT_NE(language.string(key), key) << code << " " << key;
    }
}

}  // namespace

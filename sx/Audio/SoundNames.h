/*
 * Gives the sounds and music used by the code fixed names that can be handed to AudioEngine.
 * Effect names are full relative paths, put together by soundPath() during static initialization,
 * while music names are macro texts that AudioEngine expands when it plays them. A static object
 * elsewhere can rely on the effect strings at start-up if this header is included above it.
 */
#pragma once

#include <string>
#include <string_view>

namespace sx {

// The sounds and music the code names itself. Sound files live in kPathSound with kSoundsEXT;
// music names are macros whose texts "ini/sounds.xml" gives (the music files live in kPathMusic
// with kMusicEXT, and the game's data names them with the macros "music_dir" and "music_ext").
inline constexpr const char* kPathSound = "audio/sound/";
// The dot belongs to the extension, as the final slash belongs to the folder; soundPath() adds
// neither.
inline constexpr const char* kSoundsEXT = ".mp3";
// The music names below are not built from this folder and extension, so a change here alone
// leaves them as they are.
inline constexpr const char* kPathMusic = "audio/music/";
inline constexpr const char* kMusicEXT = ".mp3";

// Takes the bare file name: "Click" gives "audio/sound/Click.mp3". Nothing is checked here, so a
// wrong base shows up only when the file is looked up at play time.
inline std::string soundPath(std::string_view base) {
    return std::string(kPathSound).append(base).append(kSoundsEXT);
}

// Buying and upgrading share one file, so replacing it changes both, while a new base on one line
// changes that sound alone. Being inline, each string is a single object for the whole program
// instead of one copy per source file.
inline const std::string kSoundGameTowerBuy = soundPath("Building");
inline const std::string kSoundGameTowerUpgrade = soundPath("Building");
inline const std::string kSoundGameTowerPlaceActivate = soundPath("Clearing");
inline const std::string kSoundGameTowerPlaceSelect = soundPath("Click_2");
inline const std::string kSoundGameWaveIcon = soundPath("Click");
inline const std::string kSoundShopShow = soundPath("Shop_Open");
inline const std::string kSoundShopHide = soundPath("Shop_Close");
inline const std::string kSoundShopPurchase = soundPath("Buying");
inline const std::string kSoundLabUpgrade = soundPath("Upgrade_01");
// The base must match the file's name in upper and lower case as well, since some platforms' file
// systems tell them apart.
inline const std::string kSoundRouletteTick = soundPath("rouletteTick");
inline const std::string kSoundTada = soundPath("Tada");
inline const std::string kSoundGamePauseOn = soundPath("game_pause_on");
inline const std::string kSoundGamePauseOff = soundPath("game_pause_off");
// The base does not always follow the constant's name, so look for a sound's file by the text
// given here.
inline const std::string kSoundGameTowerBuyCancel = soundPath("game_select_tower");
inline const std::string kSoundGameTowerSelling = soundPath("game_tower_selling");
inline const std::string kSoundGameTowerUpgradeCancel = soundPath("game_tower_upgrade_cancel");
inline const std::string kSoundGameMoneyAdd = soundPath("game_money_add");
inline const std::string kSoundGameCrystalAdd = soundPath("game_crystal_add");
inline const std::string kSoundGameFinishSuccess = soundPath("game_win");
inline const std::string kSoundGameFinishFailed = soundPath("game_fail");
inline const std::string kSoundStatisticAppearance = soundPath("statistic_appearance");
inline const std::string kSoundAppearanceText = soundPath("appearance_text");
inline const std::string kSoundAppearanceImage = soundPath("appearance_image");
inline const std::string kSoundGameStart = soundPath("game_start");
// Whether a sound loops is chosen in the playEffect() call; the name carries nothing about it.
inline const std::string kSoundTowerAckAckShoot = soundPath("ackack_shoot");
inline const std::string kSoundTowerAckAckBulletHit = soundPath("ackack_bullet_hit");
inline const std::string kSoundTowerFlaregunShoot = soundPath("flaregun_shoot");
inline const std::string kSoundTowerFlaregunRacketHit = soundPath("flaregun_racket_hit");
inline const std::string kSoundTowerFlaregunCocking = soundPath("flaregun_cocking");
inline const std::string kSoundTowerFlaregunRelax = soundPath("flaregun_relax");
inline const std::string kSoundTowerFiregunShoot = soundPath("firegun_shoot");
inline const std::string kSoundTowerTeslaShoot = soundPath("tesla_shoot");
inline const std::string kSoundTowerTeslaRelax = soundPath("tesla_relax");
inline const std::string kSoundTowerLaserShoot = soundPath("laser_shoot");
inline const std::string kSoundTowerLaserCharge = soundPath("laser_charge");
inline const std::string kSoundTowerLaserCocking = soundPath("laser_cocking");
inline const std::string kSoundTowerLaserRelax = soundPath("laser_relax");
inline const std::string kSoundTowerNitrogenShoot = soundPath("nitrogen_shoot");
inline const std::string kSoundTowerHowitzerShoot = soundPath("howitzer_shoot");

// The "##" on both sides is part of the name. Since playMusic() compares names unexpanded, two
// macros that give the same file still count as different music.
inline constexpr const char* kMusicMainMenu = "##music_mainmenu##";
inline constexpr const char* kMusicMap = "##music_map##";
inline constexpr const char* kMusicGamePeace = "##music_gamepeace##";
inline constexpr const char* kMusicGameBattle = "##music_gamebattle##";
inline constexpr const char* kMusicVictory = "##music_victory##";
inline constexpr const char* kMusicDefeat = "##music_defeat##";

}  // namespace sx

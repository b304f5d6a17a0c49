/*
 * Runs the map screen: a picture to drag, flags for the levels, dotted paths, fog, and windows on
 * top. Loading the description fills the location lists through loadXmlEntity; activateLocations
 * then builds flags and paths from the saved progress, and again when that changes. A tap on a
 * flag stores its level in _selected and opens a window, whose buttons return by name through
 * get_callback_by_description to cb_game or cb_unlock, which act on _selected. Level numbers run
 * through the ordinary locations first and then the survival ones.
 */
#include "scenes/map/MapLayer.h"

#include <algorithm>

#include "Config.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionTransform.h"
#include "engine/actions/ActionTween.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ProgressTimer.h"
#include "scenes/LoadLevelScene.h"
#include "scenes/SceneResources.h"
#include "scenes/daily/DailyRewardInstant.h"
#include "scenes/daily/DailyRewardRoulette.h"
#include "scenes/map/LaunchLevelLayer2.h"
#include "scenes/map/MapCurve.h"
#include "scenes/map/SurvivalLayer.h"
#include "scenes/roulete/RouleteLayer.h"
#include "scenes/shop/ShopLayer.h"
#include "scenes/slotmachine/SlotMachineLayer.h"
#include "support/LevelParams.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/Audio/SoundNames.h"
#include "sx/MenuItem.h"
#include "sx/Text.h"
#include "sx/common/Conversions.h"
#include "sx/common/macros.h"
#include "sx/loadxml/xmlLoader.h"

namespace {

constexpr const char* kChoose = "ini/map/choose.xml";
constexpr const char* kUnlock = "ini/map/unlock.xml";
constexpr const char* kLevelLocked = "ini/map/level_locked.xml";
constexpr const char* kMultiplayerLocked = "ini/map/multiplayer_locked.xml";
constexpr const char* kNoFuel = "ini/dialogs/nofuel.xml";
constexpr const char* kPoint = "images/map/point.png";
constexpr int kDotZ = 1, kFlagsZ = 2, kFogZ = 3;

// The order of the tests counts: survival comes before all else, and a won level shows its normal
// flag even if it is star-locked.
std::string flagFile(bool survival, bool won, bool starLocked) {
    if (survival) return "ini/map/flag_survival.xml";
    if (won) return "ini/map/flag.xml";
    return starLocked ? "ini/map/flag_locked.xml" : "ini/map/flag2.xml";
}

// Layouts may use a menu item or a plain label for the same text. A null node or one of another
// type is ignored.
void setText(eng::Node* node, const std::string& text) {
    if (auto* item = dynamic_cast<sx::sxMenuItem*>(node)) {
        item->setText(text);
    } else if (auto* label = dynamic_cast<sx::Text*>(node)) {
        label->setString(text);
    }
}

}  // namespace

void logScreenNotBuilt(const std::string& screen) {
    eng::log("the screen [%s] does not exist yet", screen.c_str());
}

sx::IntrusivePtr<MapLayer> MapLayer::create(const std::string& description) {
    auto layer = eng::createWithInit<MapLayer>();
    if (layer && !layer->initWithDescription(description)) return nullptr;
    return sx::IntrusivePtr<MapLayer>(layer.get());
}

sx::IntrusivePtr<sx::SmartScene> MapLayer::createScene() {
    auto map = create();
    auto scene = sx::SmartScene::create(map.ptr());
    scene->setName("MapScene");
    return scene;
}

MapLayer::~MapLayer() {
    // The hover scroller is process-wide: it must not keep this map's node.
    auto& hover = MouseHoverScroll::shared();
    // Another map may have registered its own node since, so the scroller is cleared only when it
    // still holds this one.
    if (hover.getNode() == _map.ptr()) {
        hover.setNode(nullptr);
        hover.setScroller(nullptr);
    }
}

bool MapLayer::initWithDescription(const std::string& description) {
    setName("map");
    // Must exist before loadDescription, which reaches fitMap and uses it there.
    _drag = ScrollTouchInfo::create();
    loadDescription(description);
    _touches = eng::EventListenerTouchOneByOne::create();
    _touches->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchBegan(t); };
    _touches->onTouchMoved = [this](eng::Touch* t, eng::Event*) { onTouchMoved(t); };
    _touches->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t); };
    // Frees the slot for the next touch; otherwise onTouchBegan would refuse all later ones.
    _touches->onTouchCancelled = [this](eng::Touch*, eng::Event*) { _drag->touchId = -1; };
    auto* events = eng::Director::getInstance()->getEventDispatcher();
    events->addEventListenerWithSceneGraphPriority(_touches.get(), this);
    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [](eng::KeyCode key, eng::Event*) {
        if (key == eng::KeyCode::Back) eng::Director::getInstance()->popScene();
    };
    events->addEventListenerWithSceneGraphPriority(keys.get(), this);
    return true;
}

void MapLayer::loadDescription(const std::string& description) {
    _description = description;
    if (eng::FileUtils::getInstance()->isFileExist(description)) {
        // Fills _locations and _survival through loadXmlEntity, so the code below can count them.
        load(description);
    } else {
        eng::log("MapLayer: map description [%s] not found; the map has no flags", description.c_str());
        buildFallbackMenu();
    }
    _map = getChildByName("map");
    if (!_map) {
        eng::log("MapLayer: [%s] has no node [map]; an empty one stands in", description.c_str());
        _map = eng::Node::create().get();
        _map->setContentSize(eng::Director::getInstance()->getWinSize());
        addChild(_map.ptr(), -1, "map");
    }
    _flags = sx::MenuExt::create();
    _flags->setName("locations");
    _flags->setEnabled(false);  // taps reach the flags through the map's own drag handling
    _flags->setPosition({0, 0});
    // As a child of the map node the flags scroll and scale with the picture, and locations can be
    // used as positions unchanged.
    _map->addChild(_flags.ptr(), kFlagsZ);
    fitMap();
    if (!Config::shared().get<bool>("useHero"))
        if (eng::Node* heroes = getChildByPath("menu/heroes")) heroes->setVisible(false);
    _hasFog = eng::FileUtils::getInstance()->isFileExist(kFogOfWar);
    UserData::shared().write<int>("locations_count", static_cast<int>(_locations.size()));
    int levelFiles = 0;
    // Counts from 0 up to the first missing file, so a gap ends the count: files 0, 1 and 3 count
    // as 2.
    while (eng::FileUtils::getInstance()->isFileExist(
        LoadLevelScene::levelFile(levelFiles, LevelParams::Normal)))
        ++levelFiles;
    if (levelFiles > static_cast<int>(_locations.size()))
        eng::log("MapLayer: [%d] level files but [%d] locations in [%s]; the levels past them have no flag",
                 levelFiles, static_cast<int>(_locations.size()), description.c_str());
    // Comes last because it needs the locations, the _flags node and _hasFog.
    activateLocations();
}

void MapLayer::buildFallbackMenu() {
    scenes::loadInterfaceAtlas();
    auto menu = sx::MenuExt::create();
    menu->setName("menu");
    menu->setPosition({0, 0});
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    auto back = sx::sxMenuItem::create("ui::button_close.png", "ui::button_close_pressed.png",
                                       [](eng::Ref*) { eng::Director::getInstance()->popScene(); });
    back->setName("back");
    back->setPosition({win.width - 48, win.height - 48});
    menu->addChild(back.ptr());
    addChild(menu.ptr(), 10);
}

void MapLayer::fitMap() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Size size = _map->getContentSize();
    _map->setAnchorPoint({0, 0});
    // Fits the picture's height to the window: a map 1536 high in a window of 768 gets a scale of
    // 0.5. The width may stick out and is reached by dragging.
    if (size.height > 0) _map->setScale(win.height / size.height);
    _drag->node = _map;
    _map->setPosition(_drag->fitPosition(_map->getPosition(), win));
}

bool MapLayer::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "locations") {
        _locations = MapLocation::read(element, _description);
        return true;
    }
    if (tag == "locations_survival") {
        _survival = MapLocation::read(element, _description);
        // The mark sets these apart later, when the flag file, the star lock and the choose window
        // are decided.
        for (auto& l : _survival) l.survival = true;
        return true;
    }
    if (tag == "resources") {
        scenes::loadAtlases(element.child("atlases"));
        return true;
    }
    return LayerExt::loadXmlEntity(tag, element);
}

bool MapLayer::setProperty(const std::string& property, const std::string& value) {
    if (property == "usedialog") {
        // Macros are resolved first, so the layout may give a macro in place of a plain value.
        _useDialog = sx::strTo<bool>(sx::macros::parse(value));
        return true;
    }
    return LayerExt::setProperty(property, value);
}

void MapLayer::onEnter() {
    LayerExt::onEnter();
    // Back from a battle that was won: the new level's flag and curve.
    if (UserData::shared().level_getCountPassed() != _activatedPassed) activateLocations();
    sx::AudioEngine::shared().playMusic(sx::kMusicMap);
    // Stars may have been earned or spent while another scene was on top.
    updateStars();
    // cb_game switches the flags off before it starts a battle; coming back here switches them on
    // again.
    _flagsEnabled = true;
    openDailyReward();
}

void MapLayer::openDailyReward() {
    // Offered once by each map; once given, it is not due again today anyway.
    if (_dailyOffered || !Config::shared().get<bool>("useDailyReward")) return;
    // Offered from the second passed level on.
    if (UserData::shared().level_getCountPassed() <= 1 || !DailyRewardInstant::isDue()) return;
    if (auto gift = DailyRewardInstant::create()) {
        // Set only once the window exists, so a failed creation is tried again at the next
        // onEnter.
        _dailyOffered = true;
        pushWindow(gift.ptr());
    }
}

void MapLayer::onExit() {
    // A touch that was down when the map stopped (a window, another scene) never ends here.
    _drag->touchId = -1;
    LayerExt::onExit();
}

void MapLayer::updateStars() {
    if (eng::Node* stars = getChildByPath("stars/value"))
        setText(stars, std::to_string(ScoreCounter::shared().getMoney(ScoreCounter::Stars)));
}

// One number covers both lists: with 20 ordinary locations, level 19 is the last of them and level
// 20 the first survival one. The pointer leads into the lists and is null for a number outside
// both.
const MapLocation* MapLayer::location(int level) const {
    if (level < 0) return nullptr;
    const auto index = static_cast<size_t>(level);
    if (index < _locations.size()) return &_locations[index];
    // The unsigned subtraction cannot wrap, since index has already failed the test against the
    // first size.
    if (index - _locations.size() < _survival.size()) return &_survival[index - _locations.size()];
    return nullptr;
}

// Having enough stars does not open the level by itself; it stays locked until cb_unlock has taken
// the stars and saved "level_unlocked" for it.
bool MapLayer::isStarLocked(int level) const {
    const MapLocation* l = location(level);
    return l && !l->survival && l->stars > 0 &&
           !UserData::shared().get<bool>("level_unlocked" + std::to_string(level)) &&
           Config::shared().get<bool>("useStarsForUnlock");
}

eng::Node* MapLayer::getFlag(int level) const {
    return _flags->getChildByName("flag" + std::to_string(level));
}

const std::string& MapLayer::getFlagFile(int level) const {
    // Gives the returned reference something lasting to point to when the level is out of range.
    static const std::string none;
    return level >= 0 && static_cast<size_t>(level) < _flagFiles.size() ? _flagFiles[level] : none;
}

// Rebuilds flags, paths and fog from scratch, so it can be called again after any change in
// progress or unlocks.
void MapLayer::activateLocations() {
    // The dots hang on the map node and not in _flags, so they are not covered by the removal
    // below.
    for (auto& dot : _dots) dot->removeFromParent();
    _dots.clear();
    _flags->removeAllChildrenWithCleanup(true);
    // One slot per level, left empty for levels that get no flag.
    _flagFiles.assign(_locations.size() + _survival.size(), "");

    auto& data = UserData::shared();
    const int passed = data.level_getCountPassed();
    // onEnter compares this with the saved count to see whether a rebuild is needed.
    _activatedPassed = passed;
    const std::string shownKey = "map_level_" + std::to_string(passed) + "_pathshowed";
    // The new path is drawn in slowly once per number of passed levels; the saved key then makes
    // later builds show it at once.
    const bool animate = passed > 0 && data.get<int>(shownKey) == 0;
    // While the path draws in, its last dot starts just before second 4, so the flag waits for 4
    // seconds.
    sx::macros::set("flag_delay_appearance", animate ? "4" : "0.5");

    const int count = static_cast<int>(_locations.size());
    if (passed >= count && count > 0 && passed > count)
        eng::log("MapLayer: [%d] levels passed but the map has [%d] locations; the flags stop at the last",
                 passed, count);
    // Shows the won levels and the next one: with 3 passed, flags 0 to 3 appear, and only the path
    // from 2 to 3 can be animated.
    for (int i = 0; i < count && i <= passed; ++i) {
        int kind = -1, amount = 0;
        LevelParams::shared().getPayForLevel(i, LevelParams::Normal, kind, amount);
        // Set before createFlag, which loads the flag's layout.
        sx::macros::set("fuel_for_level", std::to_string(amount));
        createFlag(i, passed);
        if (i >= 1) buildCurve(i, animate && i == passed);
    }
    data.write<int>(shownKey, 1);
    // Survival flags are all created whatever the progress; cb_showChoose decides whether one may
    // be entered.
    for (size_t j = 0; j < _survival.size(); ++j) createFlag(count + static_cast<int>(j), passed);
    updateFog(passed);
}

void MapLayer::createFlag(int i, int passed) {
    const MapLocation* l = location(i);
    if (!l) return;
    auto& data = UserData::shared();
    const int best = data.level_getScoresByIndex(i);
    const int record = data.get<int>("levelstars_" + std::to_string(i));
    const bool locked = isStarLocked(i);
    const std::string file = flagFile(l->survival, i < passed, locked);
    // A locked level that is not yet won stands at poslock; once it is unlocked or won, its flag
    // moves to pos.
    const eng::Vec2 position = (!l->survival && locked && i >= passed) ? l->poslock : l->pos;
    sx::macros::set("flag_position", sx::pointToStr(position));
    // Records 0 to 3 give "flag_0" to "flag_3", a negative one gives "flag_0", and 4 or more gives
    // "flag_hard".
    sx::macros::set("flag_image", record <= 3 ? "flag_" + std::to_string(std::max(0, record)) : "flag_hard");
    auto node = sx::xmlLoader::load_node(file);
    auto* item = dynamic_cast<sx::sxMenuItem*>(node.ptr());
    if (!item) {
        eng::log("MapLayer: flag description [%s] is no menu item; level [%d] has no flag", file.c_str(), i);
        return;
    }
    item->setName("flag" + std::to_string(i));
    item->setPosition(position);
    // The lock state is fixed when the flag is built, so unlocking has to rebuild the flags for a
    // tap to lead to the choose window.
    item->setCallback([this, i, locked](eng::Ref*) {
        if (locked) {
            cb_gamelock(i);
        } else {
            cb_showChoose(i);
        }
    });
    _flags->addChild(item);
    _flagFiles[static_cast<size_t>(i)] = file;
    // The key holds the star count too, so a better result plays its appearance anew.
    const std::string seen = "map_level_appearance" + std::to_string(i) + "_" + std::to_string(best);
    if (data.get<int>(seen) == 0) {
        item->runEvent("star" + std::to_string(best) + "_show");
        // The flag at index passed is not marked as seen, so its appearance plays again at each
        // rebuild.
        if (i != passed) data.write<int>(seen, 1);
    } else {
        item->runEvent("star" + std::to_string(best));
    }
}

void MapLayer::buildCurve(int i, bool animated) {
    const MapLocation* from = location(i - 1);
    const MapLocation* to = location(i);
    if (!from || !to) return;
    // The control points belong to the location where the path starts.
    const auto points = mapcurve::dots(from->pos, from->controlA, from->controlB, to->pos, kDotStep);
    const size_t n = points.size();
    for (size_t k = 0; k < n; ++k) {
        auto dot = eng::Sprite::create(kPoint);
        if (!dot) {
            eng::log("MapLayer: curve dot [%s] not found", kPoint);
            return;
        }
        dot->setPosition(points[k]);
        if (animated) {
            dot->setScale(0);
            // Spreads the starts over two seconds after a wait of two: with 20 dots, dot 10 starts
            // at second 3. Each dot begins at scale 0 and pops up to 1.
            const float delay = 2 + static_cast<float>(k) * (2.0f / static_cast<float>(n));
            dot->runAction(
                eng::Sequence::create({eng::DelayTime::create(delay),
                                       eng::EaseBackOut::create(eng::ScaleTo::create(0.2f, 1).get())})
                    .get());
        }
        _map->addChild(dot.get(), kDotZ);
        // Remembered so that the next rebuild can remove it.
        _dots.emplace_back(dot.get());
    }
}

void MapLayer::updateFog(int passed) {
    if (!_hasFog) return;
    if (eng::Node* old = _map->getChildByName("fogOfWar")) old->removeFromParent();
    // Counts the next level as reached too, up to the end of the list: 3 passed levels clear the
    // first 4 locations.
    const size_t reached = std::min(static_cast<size_t>(passed) + 1, _locations.size());
    float fromX = 0;
    // Takes the largest x and not the last one, because the path may turn back to the left.
    for (size_t i = 0; i < reached; ++i) fromX = std::max(fromX, _locations[i].pos.x);
    // The fog's layout takes its extent from these macros, so they are set before it is loaded.
    sx::macros::set("from_x", sx::floatToStr(fromX));
    sx::macros::set("to_x", sx::floatToStr(_map->getContentSize().width));
    auto fog = sx::xmlLoader::load_node(kFogOfWar);
    if (!fog) return;
    fog->setName("fogOfWar");
    _map->addChild(fog.ptr(), kFogZ);
}

sx::LayerExt* MapLayer::getChooseWindow() const {
    // A window can leave the scene by itself while the pointer still holds it; without a parent it
    // counts as closed.
    return _chooseWindow && _chooseWindow->getParent() ? _chooseWindow.ptr() : nullptr;
}

void MapLayer::pushWindow(sx::LayerExt* window) {
    if (!window) return;
    _chooseWindow = window;
    if (sx::SmartScene* scene = getSmartScene()) {
        scene->pushLayer(window, true, false);
    } else {
        eng::log("MapLayer: no smart scene to show [%s] in", window->getName().c_str());
    }
}

sx::IntrusivePtr<sx::LayerExt> MapLayer::openWindow(const std::string& file) {
    // While this object lives, callback names in the window's layout are looked up in this map, so
    // it must cover the loading.
    sx::xmlLoader::DirectoryBooking booking(this);
    auto window = sx::xmlLoader::load_node<sx::LayerExt>(file);
    if (!window) {
        eng::log("MapLayer: window [%s] not loaded", file.c_str());
        return nullptr;
    }
    window->setDisapparanceOnBackButton();
    pushWindow(window.ptr());
    return window;
}

void MapLayer::closeChooseWindow(bool withExitEvent) {
    sx::LayerExt* window = getChooseWindow();
    if (!window) return;
    // With the exit event the removal is left to the window's "onexit"; if runEvent reports false,
    // the window is removed here at once.
    if (!withExitEvent || !window->runEvent("onexit")) window->removeFromParent();
    _chooseWindow = nullptr;
}

void MapLayer::cb_showChoose(int level) {
    // The window's buttons name just a mode, so cb_game takes the level from here.
    _selected = level;
    const MapLocation* l = location(level);
    if (!l) {
        eng::log("MapLayer: level [%d] has no location on the map", level);
        return;
    }
    const int passed = UserData::shared().level_getCountPassed();
    // With afterlevel 5, the level is refused at 4 passed levels and opens at 5.
    if (l->survival && l->afterlevel > passed) {
        // The macros hold until the end of this block, so the window has to be loaded inside it.
        sx::macros::Temporal macros{{"levelindex", std::to_string(level + 1)},
                                    {"unlock_after_level", std::to_string(l->afterlevel)}};
        openWindow(kLevelLocked);
        return;
    }
    const int version = Config::shared().get<int>("launchversion");
    if (version == 1) {
        LaunchLevelLayer2::setMacros(level, l->survival);
        openWindow(kChoose);
    } else if (version == 2) {
        // LaunchLevelLayer2 loads its layout itself and not through openWindow, so the map books
        // itself as the callback directory here.
        sx::xmlLoader::DirectoryBooking booking(this);
        pushWindow(LaunchLevelLayer2::create(level, l->survival).ptr());
    } else {
        eng::log("MapLayer: no choose window for launchversion [%d]", version);
    }
}

void MapLayer::cb_gamelock(int level) {
    _selected = level;
    const MapLocation* l = location(level);
    if (!l) {
        eng::log("MapLayer: level [%d] has no location on the map", level);
        return;
    }
    const int balance = ScoreCounter::shared().getMoney(ScoreCounter::Stars);
    sx::IntrusivePtr<sx::LayerExt> window;
    {
        sx::macros::Temporal macros{{"unlock_image", l->unlockframe}, {"unlock_text", l->unlocktext}};
        window = openWindow(kUnlock);
    }
    if (!window) return;
    // With 6 stars of 8 the bar stands at 75; a surplus is cut at 100, and a price of 0 counts as
    // full without a division.
    const float share = l->stars > 0 ? std::min(1.0f, static_cast<float>(balance) / l->stars) : 1.0f;
    if (auto* bar = dynamic_cast<eng::ProgressTimer*>(window->getChildByPath("progress_frame")))
        bar->setPercentage(share * 100);
    if (eng::Node* text = window->getChildByPath("progress_text"))
        setText(text, std::to_string(balance) + "/" + std::to_string(l->stars));
    eng::Node* unlock = window->getChildByPath("menu/unlock");
    eng::Node* gray = window->getChildByPath("menu/unlock_gray");
    for (eng::Node* button : {unlock, gray})
        if (button) setText(button, std::to_string(l->stars));
    const bool enough = balance >= l->stars;
    // Exactly one of the two buttons shows, so a player without enough stars sees the gray one.
    if (unlock) unlock->setVisible(enough);
    if (gray) gray->setVisible(!enough);
}

void MapLayer::cb_unlock() {
    const int level = _selected;
    const MapLocation* l = location(level);
    // Once a level is unlocked this test fails, so a second press does not take the stars again.
    if (!l || !isStarLocked(level)) {
        eng::log("MapLayer: level [%d] is not star-locked; nothing to unlock", level);
        return;
    }
    auto& counter = ScoreCounter::shared();
    const int balance = counter.getMoney(ScoreCounter::Stars);
    if (balance < l->stars) {
        eng::log("MapLayer: level [%d] needs [%d] stars, the player has [%d]", level, l->stars, balance);
        return;
    }
    // The unlock and the payment are both written before save, so they are stored together.
    UserData::shared().write<bool>("level_unlocked" + std::to_string(level), true);
    counter.subMoney(ScoreCounter::Stars, l->stars, true, "map:unlock");
    UserData::shared().save();
    // The flags captured the old lock state and must be built anew, after the unlock has been
    // written.
    activateLocations();
    updateStars();
    closeChooseWindow(false);
}

void MapLayer::cb_game(int mode) {
    const int level = _selected;
    if (mode == LevelParams::Multiplayer) {
        // Multiplayer needs 3 passed levels and does not look at the selected level.
        if (UserData::shared().level_getCountPassed() < 3) {
            openWindow(kMultiplayerLocked);
        } else {
            logScreenNotBuilt("online login");
        }
        return;
    }
    if (!location(level)) {
        eng::log("MapLayer: level [%d] has no location on the map; nothing starts", level);
        return;
    }
    // Stops further taps on flags while the scene changes; onEnter lifts this when the map
    // returns.
    _flagsEnabled = false;
    int kind = -1, amount = 0;
    LevelParams::shared().getPayForLevel(level, mode, kind, amount);
    // A negative kind means there is no fee. A balance equal to the fee is enough. The fee is
    // compared here but not taken.
    if (kind >= 0 && ScoreCounter::shared().getMoney(kind) < amount) {
        if (_useDialog && Config::shared().get<bool>("useDialogs")) {
            // The old window must be closed first, because opening another one overwrites
            // _chooseWindow.
            closeChooseWindow(true);
            openWindow(kNoFuel);
        } else {
            closeChooseWindow(true);
            cb_shop(1, 1);
        }
        // No battle starts on this branch, so onEnter will not come to switch the flags on again.
        _flagsEnabled = true;
        return;
    }
    runLevel(level, mode);
    closeChooseWindow(false);
}

// Shared by cb_game and the survival list, which passes the level itself and does not go through
// _selected.
void MapLayer::runLevel(int level, int mode) {
    eng::Director::getInstance()->pushScene(LoadLevelScene::create(level, mode, false).ptr());
    UserData::shared().save();
}

void MapLayer::cb_shop(int layout, int tab) {
    // The tab is for layouts with tabs; the shipped ones have one page.
    (void)tab;
    const int version = Config::shared().get<int>("shopversion");
    if (version > 2) {
        eng::log("MapLayer: no shop for shopversion [%d]", version);
        return;
    }
    if (auto shop = ShopLayer::create(ShopLayer::layoutFile(version, layout), false)) pushWindow(shop.ptr());
}

// Turns the names used in layouts into actions. The map's own names are tested first, and whatever
// is left goes to the base class at the end.
sx::NodeExt::Callback MapLayer::get_callback_by_description(const std::string& name) {
    if (name == "back") return [](eng::Ref*) { eng::Director::getInstance()->popScene(); };
    if (name == "pushgame_normalmode") return [this](eng::Ref*) { cb_game(LevelParams::Normal); };
    if (name == "pushgame_hardmode") return [this](eng::Ref*) { cb_game(LevelParams::Hard); };
    if (name == "pushgame_survivalmode") return [this](eng::Ref*) { cb_game(LevelParams::Survival); };
    if (name == "multiplayer") return [this](eng::Ref*) { cb_game(LevelParams::Multiplayer); };
    if (name == "unlock") return [this](eng::Ref*) { cb_unlock(); };
    if (name == "shop") return [this](eng::Ref*) { cb_shop(1, 1); };
    if (name == "roulete")
        return [this](eng::Ref*) {
            if (auto roulete = RouleteLayer::create()) pushWindow(roulete.ptr());
        };
    if (name == "slotmachine")
        return [this](eng::Ref*) {
            // The machine gets a function that opens the shop, since the window handling belongs
            // to the map.
            if (auto machine = SlotMachineLayer::create([this] { cb_shop(1, 1); })) pushWindow(machine.ptr());
        };
    if (name == "daily_reward")
        return [this](eng::Ref*) {
            if (auto wheel = DailyRewardRoulette::create()) pushWindow(wheel.ptr());
        };
    if (name == "survival") {
        return [this](eng::Ref*) {
            // Created when the button is pressed, so that the callback names in the list's layout
            // are found in this map while it loads.
            sx::xmlLoader::DirectoryBooking booking(this);
            auto list = SurvivalLayer::create([this](int level) { runLevel(level, LevelParams::Survival); },
                                              [this] { cb_shop(1, 1); });
            if (list) pushWindow(list.ptr());
        };
    }
    // The platform's services: accepted, nothing to show on this desktop.
    for (const char* platform : {"leaderboard", "leaderboard_level", "likefanpage"})
        if (name == platform)
            return
                [name](eng::Ref*) { eng::log("MapLayer: [%s] has no platform service here", name.c_str()); };
    for (const char* prefix : {"video:", "share:"})
        if (name.starts_with(prefix))
            return
                [name](eng::Ref*) { eng::log("MapLayer: [%s] has no platform service here", name.c_str()); };
    // The bare name "shop" was handled above; here come the names with something after the colon.
    if (name.starts_with("shop:")) return [name](eng::Ref*) { logScreenNotBuilt(name); };
    for (const char* screen :
         {"laboratory", "laboratory2", "itemshop", "heroes", "heroes2", "settings", "options"})
        if (name == screen) return [name](eng::Ref*) { logScreenNotBuilt(name); };
    return LayerExt::get_callback_by_description(name);
}

bool MapLayer::onTouchBegan(eng::Touch* touch) {
    // One finger at a time drags the map; a second touch is refused until the first has ended or
    // been cancelled.
    if (_drag->touchId != -1) return false;
    _drag->touchId = touch->getId();
    _drag->touchBegin = touch->getLocation();
    // Moves are measured from this start and not added up step by step, so clamping at the map's
    // edge leaves no drift.
    _drag->nodeBegin = _map->getPosition();
    _drag->node = _map;
    _dragMoved = false;
    return true;
}

void MapLayer::onTouchMoved(eng::Touch* touch) {
    if (touch->getId() != _drag->touchId) return;
    const eng::Vec2 shift = touch->getLocation() - _drag->touchBegin;
    // Once past the tap distance the touch stays a drag, even if the finger comes back to where it
    // began.
    if (shift.length() > kTapDistance) _dragMoved = true;
    if (!_dragMoved) return;
    _drag->lastShift = touch->getDelta();
    _map->setPosition(
        _drag->fitPosition(_drag->nodeBegin + shift, eng::Director::getInstance()->getWinSize()));
}

void MapLayer::onTouchEnded(eng::Touch* touch) {
    if (touch->getId() != _drag->touchId) return;
    _drag->touchId = -1;
    // A drag never opens a flag, and neither does a tap while a battle is being started.
    if (_dragMoved || !_flagsEnabled) return;
    // The front-most flag under the finger.
    const auto& children = _flags->getChildren();
    // Later children are drawn on top, so the search runs from the last to the first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<eng::MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // The bounding box is in the coordinates of _flags, so the screen point is converted,
        // which accounts for the map's scroll and scale.
        const eng::Vec2 local = _flags->convertToNodeSpace(touch->getLocation());
        if (item->getBoundingBox().containsPoint(local)) {
            // The callback can open windows or change the scene, so the map holds a reference to
            // itself until it returns. The search then ends, and one tap opens one flag at most.
            sx::IntrusivePtr<MapLayer> keep(this);
            item->activate();
            return;
        }
    }
}

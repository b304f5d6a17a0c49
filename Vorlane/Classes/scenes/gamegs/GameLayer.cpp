/*
 * Joins the battle's board to the screen. loadLevel fills a scroller with the background and a
 * node of objects, and startGame switches on the update that advances the board each frame. Units,
 * decorations, effects and tower places all become children of that objects node. Touches go to
 * the scroller first, and one that did not scroll becomes a tap, which builds a tower or calls the
 * waiting wave.
 */
#include "scenes/gamegs/GameLayer.h"

#include <algorithm>
#include <cmath>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "game/LevelFormat.h"
#include "game/TowersInfo.h"
#include "game/gameboard.h"
#include "game/unit/Unit.h"
#include "scenes/gamegs/GameScene.h"
#include "scenes/gamegs/ShootsEffects.h"
#include "sx/ImageManager.h"
#include "sx/loadxml/xmlLoader.h"

namespace {

// Nodes lower on the field are drawn in front: y = 100 gives -100, which is above the -300 of y =
// 300. The position must be set before this is called.
int orderByY(const eng::Node* node) {
    return static_cast<int>(-node->getPosition().y);
}

}  // namespace

sx::IntrusivePtr<GameLayer> GameLayer::create(GameScene* scene, GameBoard* board) {
    auto layer = sx::make_intrusive<GameLayer>();
    if (!layer->init(scene, board)) return nullptr;
    return layer;
}

bool GameLayer::init(GameScene* scene, GameBoard* board) {
    if (!sx::LayerExt::init()) return false;
    setName("gamelayer");
    _scene = scene;
    _board = board;
    _scroller = sx::Scroller::create();
    _scroller->setName("mainlayer");
    _scroller->setVisibled(eng::Director::getInstance()->getWinSize());
    _scroller->setAnchorPoint({0, 0});
    addChild(_scroller.ptr());
    _objects = eng::Node::create();
    _objects->setName("objects");
    _scroller->addChild(_objects.get(), 1);

    _touches = eng::EventListenerTouchOneByOne::create();
    // Returning true claims the touch, so that its moves and its end reach the callbacks below.
    _touches->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
        _scroller->touchesBegan({touch});
        return true;
    };
    _touches->onTouchMoved = [this](eng::Touch* touch, eng::Event*) { _scroller->touchesMoved({touch}); };
    _touches->onTouchEnded = [this](eng::Touch* touch, eng::Event*) {
        const bool scrolled = _scroller->touchesEnded({touch});
        // A drag that moved the field must not also build a tower or call a wave.
        if (!scrolled) onTap(touch->getLocation());
    };
    _touches->onTouchCancelled = [this](eng::Touch* touch, eng::Event*) {
        _scroller->touchesCancelled({touch});
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touches.get(),
                                                                                               this);
    return true;
}

void GameLayer::loadLevel(int levelIndex, GameMode mode, const pugi::xml_node& levelNode) {
    const std::string file = levelFilePath(levelIndex, mode);
    std::string picture = sx::schema::Reader(levelElement("level"), levelNode, file).text("bg");
    // Levels count from 0 and pictures from 1: index 0 without a "bg" takes map1.jpg.
    if (picture.empty()) picture = "images/maps/map" + std::to_string(levelIndex + 1) + ".jpg";
    if (_background) _background->removeFromParent();
    _background = sx::ImageManager::sprite(picture).ptr();
    if (!_background) {
        eng::log("GameLayer: background [%s] cannot be read", picture.c_str());
        _background = eng::Sprite::create();
        // The blank sprite needs a size, because fitScroller sets nothing up for a field without
        // one.
        _background->setContentSize({1024, 768});
    }
    _background->setAnchorPoint({0, 0});
    _scroller->addChild(_background.get(), -99999);
    _fieldSize = _background->getContentSize();
    fitScroller();

    // Tower places hang under the objects node too, so the list and the selection are cleared
    // along with it, and numbering starts again at 0.
    _objects->removeAllChildren();
    _places.clear();
    _selectedPlace = nullptr;
    _nextPlaceIndex = 0;
    for (const pugi::xml_node& child : levelNode.child("decorations").children())
        if (child.type() == pugi::node_element) createDecoration(child, file);

    pugi::xml_node cooldown = levelNode.child(waveCooldownElement(mode));
    // A level without an element for this mode is read for the cooldown on the level element
    // itself.
    if (!cooldown) cooldown = levelNode;
    _waveCooldown = sx::schema::Reader(levelElement("level/params"), cooldown, file).number("wave_cooldown");
}

void GameLayer::fitScroller() {
    const eng::Size window = eng::Director::getInstance()->getWinSize();
    if (_fieldSize.width <= 0 || _fieldSize.height <= 0) return;
    // The field fills the window however its picture is shaped.
    const float scale = std::max(window.width / _fieldSize.width, window.height / _fieldSize.height);
    // A 1024 x 768 field in a 1920 x 1080 window has the ratios 1.875 and 1.40625; the larger one
    // makes it 1920 x 1440, leaving 360 of height to scroll.
    _scroller->setContentSize(_fieldSize);
    _scroller->setContent(_fieldSize);
    _scroller->setScrollScale(scale);
    _scroller->setScale(scale);
    _scroller->setPosition(_scroller->fitPosition({0, 0}));
}

void GameLayer::createDecoration(const pugi::xml_node& element, const std::string& file) {
    const std::string name = element.name();
    const sx::schema::Reader read(levelElement("level/decoration"), element, file);
    const std::string description = "ini/maps/animations/" + name + ".xml";
    if (!eng::FileUtils::getInstance()->isFileExist(description)) {
        eng::log("GameLayer: decoration [%s] has no description [%s]", name.c_str(), description.c_str());
        return;
    }
    eng::RefPtr<eng::Sprite> node = eng::Sprite::create();
    sx::xmlLoader::load(node.get(), description);
    // Set after loading, so that the level's name and position win over whatever the description
    // sets.
    node->setName(name);
    node->setPosition({read.number("x"), read.number("y")});
    const float z = read.number("z");
    // A z of 0 stands for sorting by height like the other objects, which needs the position set
    // above.
    _objects->addChild(node.get(), z != 0 ? static_cast<int>(z) : orderByY(node.get()));
}

void GameLayer::startGame() {
    _running = true;
    scheduleUpdate();
}

void GameLayer::update(float dt) {
    if (!_running || !_board) return;
    _board->advance(dt, _fastMode ? kFastSpeed : 1);
}

void GameLayer::addObject(eng::Node* node) {
    if (!node) return;
    if (node->getParent()) node->removeFromParent();
    _objects->addChild(node, orderByY(node));
}

TowerPlace* GameLayer::addTowerPlace(const TowerPlaseDef& definition, int index) {
    // A position already covered by a place is refused with null.
    for (const auto& place : _places)
        if (place->checkClick(definition.position)) return nullptr;
    // A negative index asks for the next number. A given one moves the counter past itself but
    // never back: after index 5 the next is 6, even if 2 is added in between.
    if (index < 0) index = _nextPlaceIndex;
    _nextPlaceIndex = std::max(_nextPlaceIndex, index + 1);
    sx::IntrusivePtr<TowerPlace> place = TowerPlace::create(definition, index);
    if (!place) return nullptr;
    showPlace(place.ptr());
    _places.push_back(place);
    addObject(place.ptr());
    // The caller only borrows this pointer; the list and the objects node hold the place.
    return place.ptr();
}

void GameLayer::showPlace(TowerPlace* place) {
    // A plain frame until the places get their own pictures; an inactive one is greyed.
    auto look = eng::Sprite::create("images/square.png");
    if (!look) return;
    look->setName("look");
    const eng::Size size = look->getContentSize();
    // Dividing the wanted size by the picture's own gives kPlaceLookSize for any picture; one
    // without a size stays unscaled, as the division would be by zero.
    if (size.width > 0 && size.height > 0) {
        look->setScaleX(kPlaceLookSize.width / size.width);
        look->setScaleY(kPlaceLookSize.height / size.height);
    }
    look->setColor(place->getActive() ? kPlaceColor : kInactivePlaceColor);
    place->addChild(look.get(), -1);
}

void GameLayer::removeTowerPlace(TowerPlace* place) {
    if (!place) return;
    if (_selectedPlace.ptr() == place) _selectedPlace = nullptr;
    auto it =
        std::find_if(_places.begin(), _places.end(), [place](const auto& p) { return p.ptr() == place; });
    if (it == _places.end()) return;
    // Erasing the entry drops the list's reference, so this one keeps the place alive until it has
    // left its parent.
    sx::IntrusivePtr<TowerPlace> hold = *it;
    _places.erase(it);
    if (place->getParent()) place->removeFromParent();
}

TowerPlace* GameLayer::getTowerPlaceInLocation(const eng::Vec2& point) const {
    return TowerPlace::nearestAt(_places, point);
}

// The order passed in is ignored; addObject sorts the unit by its height on the field.
void GameLayer::addUnitNode(Unit* unit, int /*zOrder*/) {
    addObject(unit);
}

void GameLayer::removeUnitNode(Unit* unit) {
    // A unit that hangs under another parent, or under none, is left alone.
    if (unit && unit->getParent() == _objects.get()) _objects->removeChild(unit);
}

void GameLayer::onFinishGame(const FinishLevelParams& record) {
    // The battle stops at once; the windows that follow are still to come.
    _running = false;
    // With _running cleared, onTap ignores taps as well, so nothing can be built or called after
    // the end.
    unscheduleUpdate();
    eng::log("GameLayer: battle finished, lives %d, stars %d", record.livesLeft, record.stars);
}

void GameLayer::onLevelFinished(const FinishLevelParams& record) {
    if (_scene) _scene->onLevelFinished(record);
}

void GameLayer::createEffect(Unit* from, Unit* to, const std::string& effect) {
    // Effects bring their own order instead of being sorted by height.
    for (const ShotVisual& visual : ShootsEffectsCreate(from, to, effect, _objects.get()))
        if (visual.node) _objects->addChild(visual.node.ptr(), visual.zOrder);
}

eng::Vec2 GameLayer::convertToGameSpase(const eng::Vec2& screenPoint) const {
    // Going through the scroller undoes both its scroll position and its scale, so the result can
    // be compared with the positions of places.
    return _scroller->convertToNodeSpace(screenPoint);
}

// Compares the costs at level 1 of the kinds that are playable and not excluded. On a tie the kind
// listed first stays: costs of 50, 40 and 40 give the second. The result is empty when no kind
// qualifies.
std::string GameLayer::cheapestTower() const {
    const sxTowersInfo& table = sxTowersInfo::shared();
    std::string best;
    unsigned bestCost = 0;
    for (const std::string& kind : table.kinds()) {
        if (!table.get_playable(kind, true)) continue;
        if (std::find(_excluded.begin(), _excluded.end(), kind) != _excluded.end()) continue;
        const unsigned cost = table.getCost(kind, 1);
        // An empty best marks the first candidate, since no cost could be lower than the initial
        // 0.
        if (best.empty() || cost < bestCost) {
            best = kind;
            bestCost = cost;
        }
    }
    return best;
}

void GameLayer::onTap(const eng::Vec2& screenPoint) {
    if (!_running || !_board) return;
    const eng::Vec2 point = convertToGameSpase(screenPoint);
    // A tap on an inactive place ends here as well, and does not fall through to calling a wave.
    if (TowerPlace* place = getTowerPlaceInLocation(point)) {
        // Until the build menu exists a tap on a free place builds the cheapest tower at once.
        if (!place->getActive()) return;
        const std::string kind = cheapestTower();
        if (kind.empty()) {
            eng::log("GameLayer: no tower is playable on this level");
            return;
        }
        // Holds the place for the whole call, even if building the tower leads to
        // removeTowerPlace.
        sx::IntrusivePtr<TowerPlace> hold(place);
        _selectedPlace = hold;
        _board->createTower(kind, place, true);
        // The place counts as selected only while createTower runs.
        _selectedPlace = nullptr;
        return;
    }
    // Until the wave icons exist a tap elsewhere calls the waiting wave.
    WaveCallUp& callUp = _board->getWaveCallUp();
    if (callUp.isWaiting()) callUp.requestCall();
}

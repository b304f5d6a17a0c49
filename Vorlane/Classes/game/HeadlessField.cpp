/*
 * Plays the part of the battle field without drawing. A level load fills the background, size,
 * decorations and wave cooldown and drops the previous level's places; tower places and unit nodes
 * then arrive one by one and become children of this node. The battle's callbacks append text
 * lines to one journal in call order. A level load does not touch the journal, the started and
 * finished flags, the shakes, the visuals or the excluded towers.
 */
#include "game/HeadlessField.h"

#include "game/LevelFormat.h"

#include <algorithm>

#include <pugixml.hpp>

#include "Config.h"
#include "engine/director/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "game/RadiusEllipse.h"
#include "game/unit/Unit.h"
#include "sx/ParamCollection.h"
#include "sx/common/Conversions.h"

namespace {

// The battle field's size before a background says otherwise (Config "levelMapSize").
eng::Size defaultFieldSize() {
    // Both sides must be positive for the configured size to count: a width of 0 with a height of
    // 600 gives 1024 by 768, not a mix of the two.
    const eng::Size size = sx::strToSize(Config::shared().get("levelMapSize"));
    return size.width > 0 && size.height > 0 ? size : eng::Size{1024, 768};
}

}  // namespace

sx::IntrusivePtr<HeadlessField> HeadlessField::create() {
    return eng::createWithInit<HeadlessField>();
}

void HeadlessField::loadLevel(int levelIndex, GameMode mode, const pugi::xml_node& levelNode) {
    const std::string file = levelFilePath(levelIndex, mode);
    _background = sx::schema::Reader(levelElement("level"), levelNode, file).text("bg");
    // Default picture names count from 1 and level indices from 0, so level 0 gets
    // "images/maps/map1.jpg".
    if (_background.empty()) _background = "images/maps/map" + std::to_string(levelIndex + 1) + ".jpg";
    _size = defaultFieldSize();
    // The default size set above stays when the picture yields no texture.
    if (eng::Texture2D* texture = eng::Director::getInstance()->getTextureCache()->addImage(_background))
        _size = texture->getContentSize();

    _decorations.clear();
    // The parent is checked because a place in the list need not still be a child of this node.
    for (const auto& place : _places)
        if (place->getParent() == this) removeChild(place.ptr());
    _places.clear();
    // The selection holds its own reference and would otherwise keep a place of the old level
    // alive and selected.
    _selected = nullptr;
    _nextPlaceIndex = 0;
    const sx::schema::Type& decoration = levelElement("level/decoration");
    for (const pugi::xml_node& child : levelNode.child("decorations").children()) {
        // Text between the tags is a node too, but not a decoration.
        if (child.type() != pugi::node_element) continue;
        const sx::schema::Reader read(decoration, child, file);
        _decorations.push_back(
            {child.name(), {read.number("x"), read.number("y")}, read.number("z"), read.text("action")});
    }

    // The root stands in only when the mode's element is absent. If that element exists without a
    // "wave_cooldown", the declared default of 20 applies, even when the root has a value.
    pugi::xml_node cooldown = levelNode.child(waveCooldownElement(mode));
    if (!cooldown) cooldown = levelNode;
    _waveCooldown = sx::schema::Reader(levelElement("level/params"), cooldown, file).number("wave_cooldown");
}

// Gives null and journals nothing when the position lies in an earlier place's click area or the
// place cannot be created. The list keeps a reference to the new place; the returned raw pointer
// owns nothing.
TowerPlace* HeadlessField::addTowerPlace(const TowerPlaseDef& definition, int index) {
    for (const auto& place : _places)
        if (place->checkClick(definition.position)) return nullptr;
    // A negative index asks for the next number. After an explicit 5 the next is 6, and an
    // explicit 2 after that leaves it at 6, so automatic numbers stay above those already used.
    if (index < 0) index = _nextPlaceIndex;
    _nextPlaceIndex = std::max(_nextPlaceIndex, index + 1);
    sx::IntrusivePtr<TowerPlace> place = TowerPlace::create(definition, index);
    if (!place) return nullptr;
    _places.push_back(place);
    addChild(place.ptr());
    _journal.push_back("place " + std::to_string(index) + (definition.active ? "" : " inactive"));
    return place.ptr();
}

void HeadlessField::removeTowerPlace(TowerPlace* place) {
    if (!place) return;
    if (_selected.ptr() == place) _selected = nullptr;
    auto it =
        std::find_if(_places.begin(), _places.end(), [place](const auto& p) { return p.ptr() == place; });
    if (it == _places.end()) return;
    // Keeps the place alive through the erase and the removal from the parent, which may drop the
    // last other references; its index is still read below.
    sx::IntrusivePtr<TowerPlace> hold = *it;
    _places.erase(it);
    if (place->getParent() == this) removeChild(place);
    _journal.push_back("unplace " + std::to_string(place->getIndex()));
}

TowerPlace* HeadlessField::getTowerPlaceInLocation(const eng::Vec2& point) const {
    return TowerPlace::nearestAt(_places, point);
}

TowerPlace* HeadlessField::getTowerPlace(int index) const {
    for (const auto& place : _places)
        if (place->getIndex() == index) return place.ptr();
    return nullptr;
}

bool HeadlessField::setProperty(const std::string& name, const std::string& value) {
    if (name != "shake") return NodeExt_::setProperty(name, value);
    _shakes.push_back(sx::strToFloat(value));
    return true;
}

namespace {

std::string unitWords(const Unit* unit) {
    return unit ? std::to_string(unit->getId()) + " " + unit->getName() : std::string("none");
}

std::string recordWords(const FinishLevelParams& r) {
    return "score=" + std::to_string(r.score) + " lives=" + std::to_string(r.livesLeft) +
           " start=" + std::to_string(r.startLives) + " stars=" + std::to_string(r.stars) +
           " waves=" + std::to_string(r.wavesFinished) + " killed=" + std::to_string(r.creepsKilled);
}

}  // namespace

void HeadlessField::addUnitNode(Unit* unit, int zOrder) {
    if (!unit) return;
    // A node has one parent at a time, so the unit is detached first, even from this field; adding
    // it again then applies the new zOrder.
    if (unit->getParent()) unit->removeFromParent();
    addChild(unit, zOrder);
    _journal.push_back("add " + unitWords(unit));
}

void HeadlessField::removeUnitNode(Unit* unit) {
    if (!unit) return;
    // Written before the detach, which may release the unit whose id and name go into the line.
    _journal.push_back("remove " + unitWords(unit));
    if (unit->getParent() == this) removeChild(unit);
}

void HeadlessField::onCreateUnit(Unit* unit) {
    _journal.push_back("create " + unitWords(unit));
}

void HeadlessField::onDeathUnit(Unit* unit) {
    _journal.push_back("death " + unitWords(unit));
}

void HeadlessField::onDeathCanceled(Unit* unit) {
    _journal.push_back("revive " + unitWords(unit));
}

void HeadlessField::onWaveFinished() {
    // Told every frame the field holds no creep: one line for each such stretch.
    if (!_journal.empty() && _journal.back() == "wavefinished") return;
    _journal.push_back("wavefinished");
}

void HeadlessField::onFinishGame(const FinishLevelParams& record) {
    // finishRecord() returns null until this is set; a second finish overwrites the record.
    _finished = true;
    _finish = record;
    _journal.push_back("finish " + recordWords(record));
}

void HeadlessField::onLevelFinished(const FinishLevelParams& record) {
    _journal.push_back("levelfinished " + recordWords(record));
}

void HeadlessField::createEffect(Unit* from, Unit* to, const std::string& effect) {
    // A missing end is written as 0: an effect from unit 3 to nobody reads "3>0".
    const std::string ends =
        std::to_string(from ? from->getId() : 0) + ">" + std::to_string(to ? to->getId() : 0);
    _journal.push_back("effect " + ends + (effect.empty() ? "" : " " + effect));
    // What a showing field would make (ShootsEffectsCreate), by its type; nothing is made here.
    const std::string type = sx::ParamCollection(effect).get("type", "");
    if (!type.empty()) _visuals.push_back(type + " " + ends);
}

// The word must end at a space or at the end of the line, so "wave" does not count "wavefinished",
// while "death" counts "death 3". Lines shorter than the word fail the comparison before the
// character after it is looked at.
size_t HeadlessField::countJournal(const std::string& word) const {
    size_t count = 0;
    for (const std::string& line : _journal)
        if (line.compare(0, word.size(), word) == 0 &&
            (line.size() == word.size() || line[word.size()] == ' '))
            ++count;
    return count;
}

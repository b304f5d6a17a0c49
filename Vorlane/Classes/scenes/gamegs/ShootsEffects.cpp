/*
 * Turns the description text of one hit into nodes. The entry function at the end reads "type"
 * from the text and calls one maker for it. Makers of field visuals return a node with its drawing
 * order for the caller to add, while burning, sparks and the ice block are hung on the target at
 * once and yield no list entry. Short visuals finish with a RemoveSelf action; the lasting ones
 * check their condition in update and remove themselves.
 */
#include "scenes/gamegs/ShootsEffects.h"

#include <cmath>
#include <functional>

#include "engine/actions/Actions.h"
#include "engine/sprite/Animate.h"
#include "engine/sprite/Sprite.h"
#include "game/RadiusEllipse.h"
#include "game/gameboard.h"
#include "game/unit/Unit.h"
#include "sx/ImageManager.h"
#include "sx/ParamCollection.h"
#include "sx/common/Animation.h"
#include "sx/common/Conversions.h"
#include "sx/common/Geometry.h"
#include "sx/common/Random.h"
#include "sx/loadxml/xmlLoader.h"

namespace {

constexpr float kPi = 3.14159265f;

// The atlases of the visuals, loaded on first use under their names.
void needAtlas(const std::string& name) {
    if (!sx::ImageManager::shared().isLoaded(name))
        sx::ImageManager::shared().load_plist("images/effects/" + name + ".atlas", name);
}

// Maps a draw linearly to the range: a draw of 0.25 turns random(-25, 25) into -12.5.
float random(float low, float high) {
    return low + (high - low) * sx::rand_0_1();
}

// A frame run repeated for as long as its node lives.
eng::RefPtr<eng::Action> forever(const std::string& prefix, int frames, const std::string& suffix,
                                 float duration) {
    auto animation = sx::createAnimation(prefix, 1, frames, suffix, duration);
    return eng::RepeatForever::create(eng::Animate::create(animation.ptr()).get());
}

// A visual that stays on its target while `keep` holds; it asks every frame.
class StatusVisual : public eng::Sprite {
public:
    // A visual whose keep was not set goes at its first update.
    std::function<bool()> keep;
    // Called when keep fails, before the node leaves its parent. Removing the node in another way
    // skips it.
    std::function<void()> onGone;
    bool init() override {
        if (!eng::Sprite::init()) return false;
        scheduleUpdate();
        return true;
    }
    void update(float) override {
        if (keep && keep()) return;
        unscheduleUpdate();
        if (onGone) onGone();
        // Comes last, since the parent may hold the last reference and the removal may then
        // destroy this object.
        removeFromParent();
    }
};

// The health test also catches a unit that has died but still hangs in the field.
bool targetGone(const Unit* target) {
    return !target->getParent() || target->getCurrentHealth() <= 0;
}

// Burning or sparks on the target: none when it carries one already.
void attachElement(Unit* target, const char* name, int kind, const eng::Vec2& at, float scale,
                   eng::RefPtr<eng::Action> animation, int zOrder) {
    if (target->getChildByName(name)) return;
    auto visual = eng::createWithInit<StatusVisual>();
    visual->setName(name);
    visual->setPosition(at);
    visual->setScale(scale);
    // The target is a plain pointer because it is the visual's parent; a counted one would form a
    // cycle that keeps both alive.
    visual->keep = [target, kind] {
        const sxEffect::TimedDamage& timed = target->getEffect().timed[kind];
        // The limits leave room for rounding: a resist of 1.01 still shows the visual and 1.02
        // ends it, as does accumulated damage of 0.001 or less.
        return !targetGone(target) && timed.resist <= 1.01f && timed.accumulated > 0.001f;
    };
    target->addChild(visual.get(), zOrder);
    visual->runAction(animation.get());
}

void burning(Unit* target) {
    needAtlas("fire2");
    // Fire takes order -2 and sparks take 1, so on a unit that has both the sparks are drawn over
    // the fire.
    const Unit::Extra& extra = target->extra();
    attachElement(target, kBurningNode, sxEffect::kFire, extra.firePosition, extra.fireScale,
                  forever("fire2::fire2_", 10, ".png", 0.5f), -2);
}

void sparks(Unit* target) {
    needAtlas("electro");
    const Unit::Extra& extra = target->extra();
    // Any size other than "big", an empty one too, picks the "man" frames.
    const std::string size = extra.electroSize == "big" ? "tank" : "man";
    attachElement(target, kSparksNode, sxEffect::kElectro, extra.electroPosition, extra.electroScale,
                  forever("electro::electro_" + size + "_", 4, ".png", 0.1f), 1);
}

void iceBlock(Unit* target, const sx::ParamCollection& params) {
    auto visual = eng::createWithInit<StatusVisual>();
    // Without the picture nothing is attached, and the unit's skin stays visible because
    // show(true) runs later.
    if (!visual->initWithFile("images/effects/ice_block.png")) return;
    visual->setName(kIceBlockNode);
    const eng::Vec2 center =
        params.isExist("center") ? sx::strToPoint(params.get("center")) : eng::Vec2(0.5f, 0);
    const bool hide = params.isExist("hideunit") ? sx::strToBool(params.get("hideunit")) : true;
    const int z = params.isExist("z") ? sx::strToInt(params.get("z")) : 2;
    visual->setAnchorPoint(center);
    visual->setPosition(target->extra().freezingPosition);
    visual->setScale(target->extra().freezingScale);
    // Swaps the unit's two looks, either of which may be absent. When "hideunit" is off, "skin" is
    // left alone in both directions and just "freezing_skin" is switched.
    auto show = [target, hide](bool frozen) {
        if (eng::Node* skin = target->getChildByName("skin"); skin && hide) skin->setVisible(!frozen);
        if (eng::Node* skin = target->getChildByName("freezing_skin")) skin->setVisible(frozen);
    };
    visual->keep = [target] {
        const sxEffect& e = target->getEffect();
        // The block stays while velocityRate is at least 0.001 and velocityMoveTimeLeft is above
        // 0.001; either one dropping lower ends it.
        return !targetGone(target) && e.velocityRate >= 0.001f && e.velocityMoveTimeLeft > 0.001f;
    };
    // Undoes the show(true) below; without it the unit would keep its frozen look after the block
    // has gone.
    visual->onGone = [show] { show(false); };
    show(true);
    target->addChild(visual.get(), z);
}

ShotVisual splash(Unit* target) {
    needAtlas("splash");
    auto sprite = eng::Sprite::create();
    const eng::Vec2 at =
        target->getPosition() + eng::Vec2(random(-25, 25), random(-12, 12) / isometricValue());
    sprite->setPosition(at);
    auto animation = sx::createAnimation("splash::splash1_", 1, 11, ".png", 0.5f);
    sprite->runAction(
        eng::Sequence::create({eng::Animate::create(animation.ptr()), eng::RemoveSelf::create()}).get());
    // Field objects are drawn by -y, so one more puts the splash just over a unit at the same
    // point: at y = 100 the order is -99.
    return {sprite, static_cast<int>(-at.y) + 1, "splash"};
}

ShotVisual laser(Unit* shooter, Unit* target, const sx::ParamCollection& params) {
    int slot = 0;
    // Just the exact angles 135, 225 and 315 have their own start point; any other angle uses
    // "position0". A missing key starts the beam at the shooter's own position.
    switch (shooter->getMover().getCurrentAngle()) {
        case 135:
            slot = 1;
            break;
        case 225:
            slot = 2;
            break;
        case 315:
            slot = 3;
            break;
        default:
            slot = 0;
    }
    const std::string key = "position" + std::to_string(slot);
    const eng::Vec2 from =
        shooter->getPosition() + (params.isExist(key) ? sx::strToPoint(params.get(key)) : eng::Vec2());
    const eng::Vec2 to = target->getPosition() + eng::Vec2(0, 20);
    const float width = params.isExist("width") ? sx::strToFloat(params.get("width")) : 1;
    auto beam = eng::Sprite::create("images/square.png");
    if (!beam) return {};
    const eng::Size size = beam->getContentSize();
    beam->setAnchorPoint({0, 0.5f});
    beam->setPosition(from);
    // The anchor is the middle of the left edge, so the stretch runs from shooter to target: a
    // distance of 300 over a picture 10 wide gives a scale of 30. The lower bound of 1 prevents a
    // division by zero.
    beam->setScaleX(from.distance(to) / std::max(1.f, size.width));
    // The beam is twice "width" thick: width 2 over a picture 10 high gives a scale of 0.4.
    beam->setScaleY(2 * width / std::max(1.f, size.height));
    beam->setRotation(sx::getDirectionByVector(to - from));
    beam->setColor(sx::strToColor3B(params.isExist("color") ? params.get("color") : "FF0000"));
    beam->setOpacity(0);
    // Rises from 0 to 192 in 0.1 s, sinks to 64 in another 0.1 s and goes. The ends stay where
    // they were at the shot, unlike those of Bolt.
    beam->runAction(eng::Sequence::create({eng::FadeTo::create(0.1f, 192), eng::FadeTo::create(0.1f, 64),
                                           eng::RemoveSelf::create()})
                        .get());
    // The kind carries the slot, so a shot at angle 225 is reported as "laser2".
    return {beam, static_cast<int>(-from.y) + 1, "laser" + std::to_string(slot)};
}

// A bolt that follows both ends every frame for half a second, or until its target is gone.
class Bolt : public eng::Sprite {
public:
    Unit::Pointer shooter, target;
    // Added to the positions of shooter and target: where the bolt starts and where it hits.
    eng::Vec2 offset, end;
    // Seconds to live.
    float left = 0.5f;
    void update(float dt) override {
        left -= dt;
        // Must come before place(), which dereferences both ends.
        if (left <= 0 || !shooter || !target || targetGone(target.ptr())) {
            unscheduleUpdate();
            // Both ends are dropped before the removal, after which this object may no longer
            // exist.
            shooter = target = nullptr;
            removeFromParent();
            return;
        }
        place();
    }
    void place() {
        const eng::Vec2 from = shooter->getPosition() + offset, to = target->getPosition() + end;
        setPosition(from);
        setRotation(sx::getDirectionByVector(to - from));
        // A distance of 256 with a frame 128 wide gives a scale of 2.
        setScaleX(from.distance(to) / std::max(1.f, getContentSize().width));
    }
};

ShotVisual lighting(Unit* shooter, Unit* target, const sx::ParamCollection& params) {
    needAtlas("lighting");
    auto bolt = eng::createWithInit<Bolt>();
    bolt->shooter = shooter;
    bolt->target = target;
    const std::string angled = "offset" + std::to_string(shooter->getMover().getCurrentAngle());
    // An offset for the exact angle, such as "offset135", wins over the general "offset".
    bolt->offset = sx::strToPoint(params.isExist(angled) ? params.get(angled) : params.get("offset", ""));
    const sx::ParamCollection& body = target->getParamCollection();
    bolt->end = body.isExist("head") ? sx::strToPoint(body.get("head")) : eng::Vec2();
    if (body.isExist("random_bullet")) {
        const eng::Vec2 spread = sx::strToPoint(body.get("random_bullet"));
        // "random_bullet" gives the full extent of the scatter: 20 by 10 shifts the end by up to
        // 10 sideways and 5 up or down.
        bolt->end += eng::Vec2(random(-spread.x / 2, spread.x / 2), random(-spread.y / 2, spread.y / 2));
    }
    bolt->setAnchorPoint({0, 0.5f});
    // The bolt's own animation from its action file, played forever; else the shipped frames.
    eng::RefPtr<eng::Action> play;
    if (const std::string path = params.get("animatepath", ""); !path.empty())
        if (auto action = sx::xmlLoader::load_action_from_file(path)) {
            // RepeatForever needs an action with a duration, so an action of another kind is run
            // once as it is.
            auto* interval = dynamic_cast<eng::ActionInterval*>(action.ptr());
            play = interval ? eng::RefPtr<eng::Action>(eng::RepeatForever::create(interval))
                            : eng::RefPtr<eng::Action>(action.ptr());
        }
    bolt->runAction((play ? play : forever("lighting::lighting", 6, ".png", 0.1f)).get());
    // A bolt with no frame yet has no width, and place() would then scale it by the whole
    // distance, 256 instead of 2 in the example there.
    if (bolt->getContentSize().width <= 0) bolt->setContentSize({128, 24});
    // Placed once by hand so that it lies right before its first update. Both ends, the offsets
    // and the size must be set by now.
    bolt->place();
    bolt->scheduleUpdate();
    sparks(target);
    // Units are ordered by -y, so 9999 lifts the bolt above them.
    return {bolt, 9999, "lighting"};
}

// The patches of one shooter: they fade in, show their time left and go when it is up.
class IcePatches : public eng::Node {
public:
    float left = 0;
    // Replaces the time left and does not add to it.
    void restart(float seconds) { left = seconds; }
    void update(float dt) override {
        left -= dt;
        if (left <= 0) {
            unscheduleUpdate();
            removeFromParent();
            return;
        }
        // The opacity stays at 200 until the last second and then falls with the time: 100 at half
        // a second.
        const auto opacity = static_cast<std::uint8_t>(200 * std::min(left, 1.f));
        for (eng::Node* patch : getChildren())
            if (patch->getNumberOfRunningActions() == 0) patch->setOpacity(opacity);
    }
};

ShotVisual icePatches(Unit* shooter, eng::Node* field) {
    // The shooter's id in the name gives each shooter one set of patches in the field.
    const std::string name = "icepatches" + std::to_string(shooter->getId());
    const float seconds = shooter->getEffect().velocityTime;
    if (field)
        if (auto* existing = dynamic_cast<IcePatches*>(field->getChildByName(name))) {
            existing->restart(seconds);
            // The old patches live on with a new time; the empty visual tells the caller to add
            // nothing.
            return {};
        }
    auto patches = eng::makeRef<IcePatches>();
    patches->init();
    patches->setName(name);
    patches->restart(seconds);
    GameBoard* board = shooter->getGameBoard();
    const eng::Vec2 center = shooter->getPosition();
    // Lays rings 30 apart from a random first radius, with about one patch per 30 units of the
    // ring's length: r = 60 gives 12 patches. Rings too small for two patches are skipped.
    for (float r = random(0, 30); r < shooter->getRadius(); r += 30) {
        const int n = static_cast<int>(2 * kPi * r / 30);
        if (n <= 1) continue;
        // Turns the ring by up to one gap, 30 degrees for 12 patches, so that neighbouring rings
        // do not line up.
        const float start = random(0, 360.f / n);
        std::vector<eng::Vec2> points;
        sx::computePointsByRadius(points, r, n, start);
        for (const eng::Vec2& p : points) {
            // Halving y flattens the ring into an ellipse on the tilted ground. The points are
            // field positions, so the node that holds the patches must stay at the origin.
            const eng::Vec2 at = center + eng::Vec2(p.x, p.y / 2);
            if (!board) continue;
            const auto& routes = board->getCreepsRoutes();
            // A patch is kept when an earth or a sea route passes the check with 20 as the
            // distance; the other points stay bare.
            if (!GameBoard::checkPointOnRoute(routes, at, 20, kUnitLayerEarth) &&
                !GameBoard::checkPointOnRoute(routes, at, 20, kUnitLayerSea))
                continue;
            auto patch = eng::Sprite::create("images/effects/ice" +
                                             std::to_string(1 + static_cast<int>(random(0, 3))) + ".png");
            if (!patch) continue;
            patch->setPosition(at);
            patch->setOpacity(0);
            patch->runAction(eng::FadeTo::create(0.2f, 200).get());
            patches->addChild(patch.get());
        }
    }
    patches->scheduleUpdate();
    // The order -9999 puts the patches under the units.
    return {patches, -9999, "icepatches"};
}

ShotVisual medic(Unit* target, const sx::ParamCollection& params) {
    const bool red = params.get("image", "blue") == "red";
    const std::string atlas = red ? "healing.red" : "healing.blue";
    needAtlas(atlas);
    auto glow = eng::Sprite::create();
    glow->setAnchorPoint({0.5f, 0});
    glow->setPosition(target->getPosition());
    glow->setOpacity(0);
    auto animation = sx::createAnimation(atlas + (red ? "::hill_red00" : "::hill_blue_00"), 1, 19, ".png", 1);
    // Three actions run side by side: the frames, a rise of 20 units, and a fade whose 0.2 + 0.6 +
    // 0.2 seconds end together with the rise and remove the glow.
    glow->runAction(eng::Animate::create(animation.ptr()).get());
    glow->runAction(eng::EaseSineOut::create(eng::MoveBy::create(1, {0, 20}).get()).get());
    glow->runAction(eng::Sequence::create({eng::FadeIn::create(0.2f), eng::DelayTime::create(0.6f),
                                           eng::FadeOut::create(0.2f), eng::RemoveSelf::create()})
                        .get());
    return {glow, static_cast<int>(-target->getPosition().y) + 1, "medic"};
}

}  // namespace

std::vector<ShotVisual> ShootsEffectsCreate(Unit* shooter, Unit* target, const std::string& description,
                                            eng::Node* field) {
    std::vector<ShotVisual> made;
    if (!shooter || !target || description.empty()) return made;
    const sx::ParamCollection params(description);
    const std::string type = params.get("type", "");
    auto add = [&made](ShotVisual visual) {
        // Makers return an empty visual when there is nothing to add, such as restarted patches or
        // a missing picture, so callers never get a null node.
        if (visual.node) made.push_back(std::move(visual));
    };
    if (type == "bullet") {
        add(splash(target));
    } else if (type == "laser") {
        add(laser(shooter, target, params));
    } else if (type == "lighting") {
        add(lighting(shooter, target, params));
    } else if (type == "fire") {
        burning(target);
    } else if (type == "ice") {
        add(icePatches(shooter, field));
    } else if (type == "medic") {
        add(medic(target, params));
    } else if (type == "freezing") {
        iceBlock(target, params);
    }
    return made;
}

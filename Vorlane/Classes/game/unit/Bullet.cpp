#include "game/unit/Bullet.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "game/RadiusEllipse.h"
#include "game/gameboard.h"
#include "sx/common/Conversions.h"
#include "sx/common/Geometry.h"
#include "sx/common/Log.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;

// A bullet's description: a unit description (its root element named "bullet") with the flight's
// own properties.
const sx::schema::Declaration kBullet("bullet", "unit", [](sx::schema::Type& type) {
    type.attribute("trajectory", Kind::Word).words({"line", "parabolic"}).fallback("line");
    type.attribute("parabolicheight", Kind::Float).atLeast(0).fallback("0");
    type.attribute("steering", Kind::Bool).fallback("no");
    type.attribute("bodypart", Kind::Text);
    type.attribute("parabolic_duration", Kind::Float).fallback("0.5");
    type.attribute("stuck", Kind::Bool).fallback("no");
});

}  // namespace

Bullet::Pointer Bullet::create(GameBoard* board, const std::string& description, Unit* shooter, Unit* target,
                               float angle, const eng::Vec2& start) {
    return eng::createWithInit<Bullet>(board, description, shooter, target, angle, start);
}

bool Bullet::init(GameBoard* board, const std::string& description, Unit* shooter, Unit* target, float angle,
                  const eng::Vec2& start) {
    if (!shooter || !target) return false;
    if (!Unit::init(board, "", description)) return false;
    _shooter = shooter;
    _target = target;
    setDamageBySector(shooter->getDamageBySector());
    setAllowTargets(shooter->getAllowTargets());
    setType(kUnitTower);
    // The bullet takes no targets of its own: it flies at the one it was given.
    setMaxTargets(0);
    // It hits with the shooter's numbers as they are now (a forced shot's record included), and
    // the hit scores by the shooter's level even when the shooter is gone by then.
    getEffect() = shooter->getEffect();
    getEffect().setOwner(this);
    setDamageDealtRate(shooter->getDamageDealtRate());
    setLevel(shooter->getLevel());

    const sx::ParamCollection& params = target->getParamCollection();
    _targetOffset =
        _bodyPart.empty() || !params.isExist(_bodyPart) ? eng::Vec2() : sx::strToPoint(params.get(_bodyPart));
    static BoardRandom loose;
    BoardRandom& random = board ? board->random() : loose;
    if (params.isExist("random_bullet")) {
        const eng::Vec2 spread = sx::strToPoint(params.get("random_bullet"));
        _targetOffset.x += random.uniform(-spread.x / 2, spread.x / 2);
        _targetOffset.y += random.uniform(-spread.y / 2, spread.y / 2);
    }
    _start = start;
    fixTargetPoint();
    if (_trajectory == kParabolic) {
        if (_height == 0) _height = kParabolicHeight;
        _duration = _durationBase + random.uniform(-kParabolicSpread, kParabolicSpread);
    } else if (!(getMover().getVelocity() > 0)) {
        sx::log_once("bullet [%s] has no velocity above 0: it ends where it starts", description.c_str());
    }
    _progress = 0;
    if (currentState() != kStateReadyFire) {
        sx::log_once("bullet [%s] does not start in readyfire; it is put there to fly", description.c_str());
        MachineUnit::start(kStateReadyFire);
    }
    setPosition(start);
    getMover().setLocation(start);
    setRotation(angle);
    setDrawOrder(start);
    return true;
}

bool Bullet::setProperty(const std::string& name, const std::string& value) {
    if (name == "trajectory") {
        if (value == "parabolic") {
            _trajectory = kParabolic;
        } else {
            if (value != "line")
                eng::log("bullet trajectory [%s] is neither line nor parabolic; line", value.c_str());
            _trajectory = kLine;
        }
    } else if (name == "parabolicheight") {
        _height = sx::strToFloat(value);
    } else if (name == "steering") {
        _steering = sx::strToBool(value);
    } else if (name == "bodypart") {
        _bodyPart = value;
    } else if (name == "parabolic_duration") {
        _durationBase = sx::strToFloat(value);
    } else if (name == "stuck") {
        _stuck = sx::strToBool(value);
    } else {
        return Unit::setProperty(name, value);
    }
    return true;
}

void Bullet::update(float dt) {
    // No turning toward targets, no effects acting on it: the machine flies it.
    MachineUnit::update(dt);
    // A description that leads no way into "death" still ends: the board takes it away.
    if (_arrived && currentState() != kStateDeath) on_die_finish();
}

void Bullet::clear() {
    _shooter = nullptr;
    _target = nullptr;
    Unit::clear();
}

void Bullet::fixTargetPoint() {
    if (!_target || (_targetFixed && !_steering)) return;
    _targetPoint = _target->getPosition() + _targetOffset;
    _targetFixed = true;
}

void Bullet::readyfire_update(float dt) {
    if (_arrived) return;
    fixTargetPoint();
    const eng::Vec2 position = getPosition();
    eng::Vec2 next;
    bool arrived = false;
    if (_trajectory == kLine) {
        const eng::Vec2 to = _targetPoint - position;
        const float distance = to.length();
        const float velocity = getMover().getVelocity();
        // A bullet that cannot move (a content error, logged at launch) ends where it is.
        const float step = velocity > 0 ? std::min(velocity * dt, distance) : distance;
        next = distance > 0 && velocity > 0 ? position + to * (step / distance) : position;
        arrived = velocity <= 0 || next == _targetPoint ||
                  checkRadiusByEllipse(_targetPoint, next, getRadius(), isometric());
    } else {
        _progress += dt;
        // Whatever its random part made of the duration, the flight ends.
        const float t = _duration > 0 ? std::min(_progress / _duration, 1.f) : 1.f;
        next = _start + (_targetPoint - _start) * t;
        const float u = 2 * t - 1;
        next.y += _height * (1 - u * u);
        arrived = t >= 1;
    }
    if (arrived) {
        arrive(next);
        return;
    }
    const eng::Vec2 heading =
        _trajectory == kLine ? (_target ? _target->getPosition() : _targetPoint) - next : next - position;
    if (heading.x != 0 || heading.y != 0) setRotation(sx::getDirectionByVector(heading));
    setPosition(next);
    getMover().setLocation(next);
    setDrawOrder(next);
}

void Bullet::arrive(const eng::Vec2& at) {
    _arrived = true;
    setPosition(at);
    die();
    // A description without a way into "death" still runs the hit and ends.
    if (currentState() != kStateDeath) on_die();
}

void Bullet::on_die() {
    _arrived = true;
    if (_shooter && _target) {
        // The point it was aimed at (the spread included), by the test that ended the flight.
        const eng::Vec2 aim = _target->getPosition() + _targetOffset;
        _hit = getDamageBySector() || aim == getPosition() ||
               checkRadiusByEllipse(aim, getPosition(), getRadius(), isometric());
        if (_hit) {
            setType(_shooter->getType());
            applyDamageToTarget(_target.ptr());
        }
    }
    // Hit or miss, the bullet is over: the board removes it. A miss deals no damage.
    Unit::on_die();
    if (_hit && _stuck) stickToTarget();
    _target = nullptr;
}

void Bullet::stickToTarget() {
    eng::Node* holder = _target->getChildByName("bullet_node");
    if (!holder) holder = _target.ptr();
    const eng::Vec2 world = getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
    Pointer keep(this);
    removeFromParent();
    holder->addChild(this, -10);
    setPosition(holder->convertToNodeSpace(world));
}

float Bullet::isometric() const {
    GameBoard* board = getGameBoard();
    return board ? board->isometric() : isometricValue();
}

void Bullet::setDrawOrder(const eng::Vec2& at) {
    const float z =
        (getUnitLayer() == kUnitLayerSky ? 9000.f : -at.y) + static_cast<float>(getAdditionalZOrder());
    if (std::isfinite(z)) setLocalZOrder(static_cast<int>(z));
}

#pragma once

#include <functional>
#include <vector>

#include "engine/math/Vec2.h"

namespace pugi {
class xml_node;
}

class BoardRandom;

// Walks a unit along a polyline: full speed along x, half along y (the isometric view), several
// route points in one step when they are near. It keeps no direction of its own: a direction only
// selects the current angle among the allowed ones.
class Mover {
public:
    using OnChangePosition = std::function<void(const eng::Vec2& position, const eng::Vec2& direction)>;
    using OnFinish = std::function<void()>;

    virtual ~Mover() = default;

    // The description's "mover": "params" with "allowangles" (value: comma-separated integers)
    // and "thresold" (value: a float, truncated).
    void load(const pugi::xml_node& element);

    // Copies the points; the unit jumps to the first. An empty route changes nothing (the caller
    // decides what a unit without a route does).
    void setRoute(const std::vector<eng::Vec2>& points);
    const std::vector<eng::Vec2>& getRoute() const { return _route; }
    void update(float dt);
    void setLocation(const eng::Vec2& point);
    const eng::Vec2& getPosition() const { return _position; }
    void setDirection(const eng::Vec2& vector);
    // A uniformly drawn allowed angle (0 when there are none), from the board's stream.
    unsigned getRandomAngle(BoardRandom& random) const;
    void setRouteCurrentSegment(unsigned index, bool alsoCurrent);
    unsigned getRouteCurrentSegment() const { return _currentSegment; }
    unsigned getRouteTargetSegment() const { return _targetSegment; }
    // |position - previous point|² / |previous point - current point|² while between points.
    float getRouteCurrentSegmentPercent() const;
    // The online catch-up: default speed times 1.1 when behind the target segment, divided by
    // 1.1 when ahead, the default when level with it. The value is not used.
    void setRouteCurrentSegmentPercent(float value);
    bool isFinished() const { return _currentSegment >= _route.size(); }

    virtual float getVelocity() const { return _velocity; }
    virtual void setVelocity(float velocity) { _velocity = velocity; }
    virtual float getDefaultVelocity() const { return _defaultVelocity; }
    virtual void setDefaultVelocity(float velocity) { _defaultVelocity = velocity; }
    virtual const std::vector<unsigned>& getAllowAngles() const { return _allowAngles; }
    virtual void setAllowAngles(std::vector<unsigned> angles) { _allowAngles = std::move(angles); }
    virtual unsigned getAngleThresold() const { return _threshold; }
    virtual void setAngleThresold(unsigned threshold) { _threshold = threshold; }
    virtual unsigned getCurrentAngle() const { return _currentAngle; }
    virtual void setCurrentAngle(unsigned angle) { _currentAngle = angle; }
    virtual const OnChangePosition& getOnChangePosition() const { return _onChangePosition; }
    virtual void setOnChangePosition(OnChangePosition callback) { _onChangePosition = std::move(callback); }
    virtual const OnFinish& getOnFinish() const { return _onFinish; }
    virtual void setOnFinish(OnFinish callback) { _onFinish = std::move(callback); }

private:
    std::vector<eng::Vec2> _route;
    unsigned _targetSegment = 0;
    unsigned _currentSegment = 0;
    eng::Vec2 _position;
    float _velocity = 0;
    float _defaultVelocity = 0;
    std::vector<unsigned> _allowAngles;
    unsigned _threshold = 0;
    unsigned _currentAngle = 0;
    OnChangePosition _onChangePosition;
    OnFinish _onFinish;
};

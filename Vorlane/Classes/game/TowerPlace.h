#pragma once

#include <vector>

#include "engine/sprite/Sprite.h"
#include "game/TowerPlaseDef.h"
#include "sx/IntrusivePtr.h"

// A spot on the field where a tower may stand. An inactive place must be dug out first (for the
// tower table's dig cost); building on a place takes it off the field and selling the tower brings
// an active place back at the same spot, with the same index. Its node name is "towerplace" +
// index; indexes never repeat within a battle (the tutorial and the online bot name places by it).
class TowerPlace : public eng::Sprite {
public:
    // The radius ellipse around the place inside which a click (or a later place) counts as on it.
    static constexpr float kClickRadius = 50;

    static sx::IntrusivePtr<TowerPlace> create(const TowerPlaseDef& definition, int index);
    bool init(const TowerPlaseDef& definition, int index);
    using eng::Sprite::init;  // stays visible beside this one (clang warns of hiding it otherwise)

    virtual unsigned getCost() const { return _cost; }
    virtual void setCost(unsigned cost) { _cost = cost; }
    virtual int getIndex() const { return _index; }
    virtual void setIndex(int index);
    virtual bool getActive() const { return _active; }
    virtual void setActive(bool active);
    bool getOpponents() const { return _opponents; }

    // Whether the point lies within the click ellipse; distance receives the plain distance.
    bool checkClick(const eng::Vec2& point, float* distance = nullptr) const;
    // Of the places whose click area holds the point, the nearest (the earlier on ties); null
    // when none does.
    static TowerPlace* nearestAt(const std::vector<sx::IntrusivePtr<TowerPlace>>& places,
                                 const eng::Vec2& point);
    void selected() {}
    void unselected() {}

private:
    bool _active = true;
    bool _opponents = false;
    int _index = 0;
    unsigned _cost = 0;
};

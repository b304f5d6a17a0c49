#pragma once

#include "game/unit/Unit.h"

// A unit that keeps walking its route whatever its state machine does (it shoots on the way).
class UnitUnstoppable : public Unit {
public:
    using Pointer = sx::IntrusivePtr<UnitUnstoppable>;
    static Pointer create(GameBoard* board, const std::string& directory, const std::string& file);

    void update(float dt) override;
    void moveByRoute(const std::vector<eng::Vec2>& points) override;
    bool isMoving() const { return _moving; }

protected:
    void on_move() override;
    void on_movefinish() override;
    void move_update(float) override {}

private:
    bool _moving = false;
};

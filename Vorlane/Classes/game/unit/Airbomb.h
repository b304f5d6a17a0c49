#pragma once

#include <vector>

#include "game/unit/Unit.h"

// The air strike: a plane over the field that drops three bombs near the strike point. Its
// description places the bombs through the macros "airplane_bomb_posx1" .. "airplane_bomb_posy3"
// and names how long each takes to fall ("1_bomb_move" .. "3_bomb_move") and when the plane has
// gone ("3_place"); it starts them in its event "run". The board owns it and steps it on the
// battle's clock (step), so a battle left before the strike lands ends it with the board.
class Airbomb : public Unit {
public:
    using Pointer = sx::IntrusivePtr<Airbomb>;
    static constexpr int kBombs = 3;

    static Pointer create(GameBoard* board, const std::string& directory, const std::string& file,
                          const std::string& name, const eng::Vec2& point);
    bool init(GameBoard* board, const std::string& directory, const std::string& file,
              const std::string& name, const eng::Vec2& point);

    // Runs the explosions that are due; false once the plane has gone.
    bool step(float dt);
    const eng::Vec2& getStrikePoint() const { return _point; }
    const std::vector<eng::Vec2>& getBombPoints() const { return _bombPoints; }
    // Sector damage around the point with the bomb's own damage, and a shake of the field.
    void explosion(const eng::Vec2& point);

private:
    struct Drop {
        float secondsLeft;
        eng::Vec2 point;
    };
    eng::Vec2 _point;
    std::vector<eng::Vec2> _bombPoints;
    std::vector<Drop> _drops;
    float _secondsLeft = 0;
};

#pragma once

#include <string>

#include "sx/Singlton.h"

// Battle-wide numbers of "ini/gameparams.xml", read on first use:
//
//   <gameparams max_score_for_start_wave="60"/>
class GameParams : public sx::Singlton<GameParams> {
public:
    // The most a wave called at once pays (the bonus falls to 0 over the wave's delay).
    int maxScoreForStartWave() const { return _maxScoreForStartWave; }
    // Reads the file again (tests change it).
    void load(const std::string& path = "ini/gameparams.xml");

private:
    friend class sx::Singlton<GameParams>;
    GameParams() { load(); }

    int _maxScoreForStartWave = 0;
};

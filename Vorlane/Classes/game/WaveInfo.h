#pragma once

#include <string>
#include <vector>

#include "game/UnitLayer.h"

// One wave: parallel lists with an entry per creep, in spawn order, and the wave's own values.
struct WaveInfo {
    std::vector<std::string> names;
    // Seconds before each creep, from the previous creep of the wave (or the wave's start).
    std::vector<float> delays;
    std::vector<unsigned> scores;
    std::vector<int> routeSubTypes;
    std::vector<unsigned> routeIndexes;
    std::vector<float> healthRates;
    int type = kUnitLayerAny;
    int index = -1;  // position among the loaded waves; -1 when made in code
    float delayOneWave = 0;

    bool valid() const { return !delays.empty(); }
    size_t size() const { return delays.size(); }
    void push(std::string name, float delay, unsigned score, int subType, unsigned routeIndex,
              float healthRate) {
        names.push_back(std::move(name));
        delays.push_back(delay);
        scores.push_back(score);
        routeSubTypes.push_back(subType);
        routeIndexes.push_back(routeIndex);
        healthRates.push_back(healthRate);
    }
    // The copy of entry i put just before it.
    void duplicate(size_t i) {
        names.insert(names.begin() + i, names[i]);
        delays.insert(delays.begin() + i, delays[i]);
        scores.insert(scores.begin() + i, scores[i]);
        routeSubTypes.insert(routeSubTypes.begin() + i, routeSubTypes[i]);
        routeIndexes.insert(routeIndexes.begin() + i, routeIndexes[i]);
        healthRates.insert(healthRates.begin() + i, healthRates[i]);
    }
    void pop() {
        if (!valid()) return;
        names.erase(names.begin());
        delays.erase(delays.begin());
        scores.erase(scores.begin());
        routeSubTypes.erase(routeSubTypes.begin());
        routeIndexes.erase(routeIndexes.begin());
        healthRates.erase(healthRates.begin());
    }
};

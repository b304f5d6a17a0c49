#pragma once

#include <vector>

#include "engine/math/Vec2.h"

// Buckets of unit indices by position over the board, rebuilt each step, so that choosing
// targets looks only at the units near an attacker. Points outside the board are not kept (no
// unit there may be targeted).
class TargetGrid {
public:
    void reset(const eng::Size& area, float cellSize);
    void insert(int index, const eng::Vec2& point);
    // Calls f(index) for every index kept in a cell that meets the box center ± (rx, ry).
    template <class F>
    void forEachNear(const eng::Vec2& center, float rx, float ry, F&& f) const {
        if (_columns == 0) return;
        const int x0 = cellOf(center.x - rx, _columns), x1 = cellOf(center.x + rx, _columns);
        const int y0 = cellOf(center.y - ry, _rows), y1 = cellOf(center.y + ry, _rows);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                for (const int index : _cells[static_cast<size_t>(y) * _columns + x]) f(index);
    }

private:
    int cellOf(float coordinate, int count) const {
        const float cell = coordinate / _cellSize;
        if (!(cell > 0)) return 0;
        if (cell >= static_cast<float>(count)) return count - 1;
        return static_cast<int>(cell);
    }

    float _cellSize = 64;
    int _columns = 0;
    int _rows = 0;
    std::vector<std::vector<int>> _cells;
};

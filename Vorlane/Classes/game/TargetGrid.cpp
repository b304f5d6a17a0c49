/*
 * Sorts indices by position into square cells, kept row by row in one array; reset() sizes and
 * empties the cells, insert() fills them.
 */
#include "game/TargetGrid.h"

#include <algorithm>
#include <cmath>

void TargetGrid::reset(const eng::Size& area, float cellSize) {
    _cellSize = cellSize > 0 ? cellSize : 64;
    // Rounded up to cover the edge: a width of 1000 with cells of 64 makes 16 columns.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::max(0.f, area.width) / _cellSize)));
    const int rows = std::max(1, static_cast<int>(std::ceil(std::max(0.f, area.height) / _cellSize)));
    if (columns != _columns || rows != _rows) {
        _columns = columns;
        _rows = rows;
        _cells.assign(static_cast<size_t>(columns) * rows, {});
    }
    for (std::vector<int>& cell : _cells) cell.clear();
}

void TargetGrid::insert(int index, const eng::Vec2& point) {
    const float x = point.x / _cellSize, y = point.y / _cellSize;
    // The negated test also drops NaN coordinates.
    if (!(x >= 0 && y >= 0 && x < static_cast<float>(_columns) && y < static_cast<float>(_rows))) return;
    _cells[static_cast<size_t>(static_cast<int>(y)) * _columns + static_cast<int>(x)].push_back(index);
}

#pragma once

// Multiplies the route and tower-place coordinates of level files (1 unless the start-up sets it).
extern float DesignScale;

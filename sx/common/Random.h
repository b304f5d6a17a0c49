#pragma once

namespace sx {

// The game's one random source (lrand48). Tests and tools seed it for reproducible runs.
void setRandomSeed(long seed);
// lrand48() / 2^31, rounded to float and kept below 1: in [0, 1).
float rand_0_1();
// In [-1, 1).
float rand_minus1_1();

}  // namespace sx

#include "sx/common/Random.h"

#include <algorithm>
#include <cstdlib>

namespace sx {

void setRandomSeed(long seed) {
    srand48(seed);
}

float rand_0_1() {
    // The largest draws would round up to 1 as floats.
    constexpr float kBelowOne = 0x1.fffffep-1f;
    return std::min(static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0), kBelowOne);
}

float rand_minus1_1() {
    return 2 * rand_0_1() - 1;
}

}  // namespace sx

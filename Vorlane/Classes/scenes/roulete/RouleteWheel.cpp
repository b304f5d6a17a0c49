/*
 * Reads the roulette's weighted awards, draws a sector from them and spaces the ticks of a spin.
 * read() sets valid as its last step, after the count and the weights have passed, and draw()
 * relies on those checks for its sums. rouleteTickPauses() stands apart and depends on the
 * duration alone.
 */
#include "scenes/roulete/RouleteWheel.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "support/RewardRandom.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;

const sx::schema::Declaration kWheel("roulete/wheel", "", [](sx::schema::Type& type) {
    type.attribute("radius", Kind::Float)
        .fallback("0")
        .attribute("velocity", Kind::Float)
        .fallback("0")
        .attribute("damping", Kind::Float)
        .fallback("0")
        .child("awards", "roulete/awards");
});
const sx::schema::Declaration kAwards("roulete/awards", "",
                                      [](sx::schema::Type& type) { type.child("*", "roulete/award"); });
// An award of any type, with its weight on the wheel.
const sx::schema::Declaration kAward("roulete/award", "award", [](sx::schema::Type& type) {
    type.attribute("probability", Kind::Int).fallback("0");
});

}  // namespace

void RouleteWheel::read(const pugi::xml_node& element, const std::string& file) {
    const sx::schema::Reader wheel("roulete/wheel", element, file);
    radius = wheel.number("radius");
    velocity = wheel.number("velocity");
    damping = wheel.number("damping");
    // A second read starts from nothing. An early return below leaves valid false, though sectors
    // may keep the awards read so far.
    sectors.clear();
    valid = false;
    // Wider than int so that large weights do not overflow while summed; the INT_MAX limit below
    // then keeps the int total in draw() in range.
    long long sum = 0;
    for (pugi::xml_node child : element.child("awards").children()) {
        if (child.type() != pugi::node_element) continue;
        Sector sector{Award::create(child), child.attribute("probability").as_int(0)};
        if (!sector.award) {
            eng::log("RouleteWheel: [%s] award [%s] is of no known type; the roulette does not spin",
                     file.c_str(), child.attribute("type").as_string());
            return;
        }
        if (sector.probability < 0) {
            eng::log("RouleteWheel: [%s] weight [%d] is below 0; the roulette does not spin", file.c_str(),
                     sector.probability);
            return;
        }
        sum += sector.probability;
        sectors.push_back(std::move(sector));
    }
    if (static_cast<int>(sectors.size()) != kSectors || sum < 1 || sum > INT_MAX) {
        eng::log(
            "RouleteWheel: [%s] has [%zu] awards weighing [%lld]; %d with weights summing to 1 or more are "
            "needed, the roulette does not spin",
            file.c_str(), sectors.size(), sum, kSectors);
        return;
    }
    valid = true;
}

int RouleteWheel::draw(RewardRandom& random) const {
    if (!valid) return -1;
    int total = 0;
    for (const Sector& s : sectors) total += s.probability;
    int pick = random.below(total);
    // Each sector takes as many picks as its weight: with weights 10, 0, 30 a pick of 12 becomes
    // 2, passes the 0 and falls in sector 2.
    for (int i = 0; i < kSectors; ++i) {
        if (pick < sectors[i].probability) return i;
        pick -= sectors[i].probability;
    }
    return -1;
}

std::vector<float> rouleteTickPauses(float duration) {
    std::vector<float> pauses;
    const int n = static_cast<int>(4 * duration - 2);
    // This also keeps half at 1 or more, as it is a divisor below.
    if (n < 2) return pauses;
    const int half = n / 2;
    for (int k = 0; k < n; ++k) {
        // d falls from 1 at the first tick to 0 in the middle and rises again. For 5 seconds n is
        // 18 and half is 9: the first pause is 5 / 18 * 1.9, about 0.53, and the middle one 5 / 18
        // * 0.5, about 0.14.
        const float d = std::abs(static_cast<float>(k - half)) / static_cast<float>(half);
        pauses.push_back(duration / static_cast<float>(n) * (1.4f * d * d * d + 0.5f));
    }
    return pauses;
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

// What a repeated action may move; a cycle that comes back must give these back exactly.
struct Pose {
    Vec2 position;
    float rotation, scaleX, scaleY, skewX, skewY;
    Color3B color;

    static Pose of(const Node& n) {
        return {n.getPosition(), n.getRotation(), n.getScaleX(), n.getScaleY(),
                n.getSkewX(),    n.getSkewY(),    n.getColor()};
    }
    bool operator==(const Pose&) const = default;
};

std::string describe(const Pose& p) {
    char text[200];
    std::snprintf(text, sizeof text, "pos %.9g,%.9g rot %.9g scale %.9g,%.9g skew %.9g,%.9g colour %d,%d,%d",
                  p.position.x, p.position.y, p.rotation, p.scaleX, p.scaleY, p.skewX, p.skewY, p.color.r,
                  p.color.g, p.color.b);
    return text;
}

// One cycle that comes back to where it started, then rests from `rest` to its end. An exact
// cycle lands on the very value it started from. A there-and-back cycle rounds at its turn (the
// way back starts from the rounded far end), so it may settle within rounding of its start in the
// first cycles; from then on it must land on that same value every time, never wander.
struct Row {
    std::string name;
    std::function<RefPtr<ActionInterval>()> cycle;
    float rest;
    bool exact;
};

RefPtr<ActionInterval> thereAndBack(RefPtr<FiniteTimeAction> there, float pause) {
    return Sequence::create({there, reverseAs<FiniteTimeAction>(*there), DelayTime::create(pause)});
}
RefPtr<ActionInterval> thenRest(RefPtr<FiniteTimeAction> action, float pause) {
    return Sequence::create({action, DelayTime::create(pause)});
}

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        // The main menu's creep: hops on the spot, then waits.
        {"JumpOnTheSpot",
         [] {
             return thenRest(JumpBy::create(1.2f, {0, 0}, 18, 2), 0.8f);
         },
         1.2f, true},
        {"EasedJumpOnTheSpot",
         [] {
             return thenRest(EaseInOut::create(JumpBy::create(0.5f, {0, 0}, 8, 3), 2), 0.3f);
         },
         0.5f, true},
        {"BezierLoop",
         [] {
             return thenRest(BezierBy::create(0.4f, {{13.3f, 9.1f}, {-12.7f, 9.1f}, {0, 0}}), 0.25f);
         },
         0.4f, true},
        {"JumpAndLoopTogether",
         [] {
             return thenRest(Spawn::create({JumpBy::create(0.4f, {0, 0}, 6, 2),
                                            BezierBy::create(0.3f, {{-4.1f, 1.3f}, {4.1f, 1.3f}, {0, 0}})}),
                             0.2f);
         },
         0.4f, true},
        {"JumpThereAndBack",
         [] {
             return thereAndBack(JumpBy::create(0.45f, {30.3f, -7.1f}, 10.7f, 3), 0.3f);
         },
         0.9f, false},
        {"MoveThereAndBack",
         [] {
             return thereAndBack(MoveBy::create(0.35f, {7.7f, -3.1f}), 0.2f);
         },
         0.7f, false},
        {"BezierThereAndBack",
         [] {
             return thereAndBack(BezierBy::create(0.4f, {{3.3f, 9.1f}, {12.7f, 9.1f}, {15.9f, 0.3f}}), 0.25f);
         },
         0.8f, false},
        {"RotateThereAndBack", [] { return thereAndBack(RotateBy::create(0.3f, 33.3f), 0.2f); }, 0.6f, false},
        {"SkewThereAndBack", [] { return thereAndBack(SkewBy::create(0.3f, 11.1f, -7.7f), 0.2f); }, 0.6f,
         false},
        {"ScaleThereAndBack", [] { return thereAndBack(ScaleBy::create(0.3f, 1.1f, 0.7f), 0.2f); }, 0.6f,
         false},
        {"TintThereAndBack", [] { return thereAndBack(TintBy::create(0.3f, 40, -70, 13), 0.2f); }, 0.6f,
         true},
        {"EasedJumpThereAndBack",
         [] {
             return thereAndBack(EaseInOut::create(JumpBy::create(0.5f, {9.9f, 4.4f}, 8, 1), 2), 0.25f);
         },
         1.0f, false},
    };
    return table;
}

bool withinRounding(const Pose& a, const Pose& b) {
    auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-5f * std::max(1.f, std::fabs(y)); };
    return near(a.position.x, b.position.x) && near(a.position.y, b.position.y) &&
           near(a.rotation, b.rotation) && near(a.scaleX, b.scaleX) && near(a.scaleY, b.scaleY) &&
           near(a.skewX, b.skewX) && near(a.skewY, b.skewY) && a.color == b.color;
}

// Frames of uneven length: mostly short, now and then a hitch longer than a cycle.
class UnevenFrames {
public:
    float next() {
        float dt = _short(_rng);
        if (_hitch(_rng) < 0.01f) dt = 0.3f + 2 * _hitch(_rng);
        return dt;
    }

private:
    std::mt19937 _rng{20261224};
    std::uniform_real_distribution<float> _short{0.0007f, 0.05f};
    std::uniform_real_distribution<float> _hitch{0, 1};
};

}  // namespace

class RepeatedByActionTest : public test::EngineTest {};

// Thousands of cycles of an action that comes back, repeated forever or a set number of times,
// under frames of uneven length: whenever a frame falls in a cycle's rest, the node is where the
// row says.
TEST_F(RepeatedByActionTest, ACycleThatComesBackLandsWhereItStartedEveryTime) {
    constexpr int kCycles = 3000;
    Scene* scene = runScene();
    for (const Row& row : rows()) {
        for (bool forever : {true, false}) {
            SCOPED_TRACE(row.name + (forever ? " RepeatForever" : " Repeat"));
            RefPtr<ActionInterval> cycle = row.cycle();
            const double length = cycle->getDuration();
            RefPtr<Node> node = Node::create();
            scene->addChild(node.get());
            node->setPosition(100.1f, 257.3f);
            node->setRotation(12.3f);
            node->setScale(0.9f);
            node->setSkewX(3.3f);
            node->setColor({120, 130, 140});
            const Pose start = Pose::of(*node);
            if (forever) {
                node->runAction(RepeatForever::create(cycle.get()));
            } else {
                node->runAction(Repeat::create(cycle.get(), kCycles));
            }

            UnevenFrames frames;
            double time = 0;
            int checked = 0;
            constexpr int kSettled = 10;
            std::optional<Pose> settled;
            while (time < length * (kCycles - 1)) {
                const float dt = frames.next();
                step(dt);
                time += dt;
                const double local = std::fmod(time, length);
                if (local < row.rest + 0.01 || local > length - 0.01) continue;
                const Pose now = Pose::of(*node);
                ++checked;
                const int n = static_cast<int>(time / length);
                if (!row.exact && n >= kSettled && !settled) settled = now;
                const bool ok =
                    row.exact ? now == start : (settled ? now == *settled : withinRounding(now, start));
                if (!ok) {
                    ADD_FAILURE() << "after " << time << " s (cycle " << n << "): " << describe(now)
                                  << "; started at " << describe(start)
                                  << (settled ? "; settled at " + describe(*settled) : "");
                    break;
                }
            }
            EXPECT_GT(checked, kCycles / 2);
            node->removeFromParent();
        }
    }
}

/*
 * Compares a node with expected states at chosen times for a large table of actions. Each row has
 * a factory for the action, probes, and optionally a set-up of the node. The test is run once with
 * short fixed frames and once with a single step from probe to probe, over the same table and the
 * same expectations. A difference between the two runs therefore points to an action whose result
 * depends on the frame length.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

// What a probe checks; unset fields are not checked.
struct State {
    // Seconds since the action started, not since the previous probe. Probes within a row must be
    // in ascending order.
    float time = 0;
    // Rows fill these fields by name, and the language wants the names in declaration order, so
    // moving a field can break existing rows.
    std::optional<Vec2> pos = {};
    std::optional<float> scaleX = {}, scaleY = {}, rotation = {}, skewX = {}, skewY = {};
    std::optional<int> opacity = {};
    std::optional<Color3B> color = {};
    std::optional<bool> visible = {};
};

struct Timeline {
    std::string name;
    // Makes a new action for each run, since the table serves both stepping modes. The node is
    // passed in for actions whose callback needs it.
    std::function<RefPtr<Action>(Node*)> make;
    std::vector<State> probes;  // times are multiples of kFrame
    // Runs before the action starts, so that the action finds these values as its starting state.
    // Null leaves the node as created.
    std::function<void(Node*)> setup = nullptr;
};

// A sixteenth is exact in binary, so frames add up to the probe times without rounding.
constexpr float kFrame = 1.f / 16;

// Returns the common base type, so that these moves can be mixed with other actions in one list.
RefPtr<FiniteTimeAction> moveX(float d, float x) {
    return MoveBy::create(d, {x, 0});
}
RefPtr<FiniteTimeAction> moveY(float d, float y) {
    return MoveBy::create(d, {0, y});
}

const std::vector<Timeline>& timelines() {
    // ScaleBy multiplies the starting scale: 2 times 4 ends at 8, and a quarter of the way is 2 +
    // 6 * 0.25 = 3.5. RotateTo turns the shorter way, so from 0 to 270 it passes -45 and shows 270
    // only at the end, while from 350 to 10 it passes 360.
    static const std::vector<Timeline> rows = {
        {"MoveBy",
         [](Node*) {
             // The last probe lies one second past the end and must find the node unmoved.
             return MoveBy::create(1, {100, -40});
         },
         {{.time = 0.25f, .pos = Vec2{25, -10}},
          {.time = 1, .pos = Vec2{100, -40}},
          {.time = 2, .pos = Vec2{100, -40}}}},
        {"MoveTo",
         [](Node*) {
             // The start is (5, 10) from the set-up, so halfway is (7.5, 15).
             return MoveTo::create(0.5f, {10, 20});
         },
         {{.time = 0.25f, .pos = Vec2{7.5f, 15}}, {.time = 0.5f, .pos = Vec2{10, 20}}},
         [](Node* n) { n->setPosition(5, 10); }},
        {"Place",
         [](Node*) {
             return Place::create({7, 8});
         },
         {{.time = kFrame, .pos = Vec2{7, 8}}}},
        {"ScaleTo uniform",
         [](Node*) { return ScaleTo::create(1, 3); },
         {{.time = 0.5f, .scaleX = 2, .scaleY = 2}, {.time = 1, .scaleX = 3, .scaleY = 3}}},
        {"ScaleTo per axis",
         [](Node*) { return ScaleTo::create(1, 2, 0.5f); },
         {{.time = 0.5f, .scaleX = 1.5f, .scaleY = 0.75f}}},
        {"ScaleBy",
         [](Node*) { return ScaleBy::create(1, 4, 0.5f); },
         {{.time = 0.25f, .scaleX = 3.5f, .scaleY = 1.75f}, {.time = 1, .scaleX = 8, .scaleY = 1}},
         [](Node* n) { n->setScale(2); }},
        {"RotateTo the short way back",
         [](Node*) { return RotateTo::create(1, 270); },
         {{.time = 0.5f, .rotation = -45}, {.time = 1, .rotation = 270}}},
        {"RotateTo across 360",
         [](Node*) { return RotateTo::create(1, 10); },
         {{.time = 0.5f, .rotation = 360}, {.time = 1, .rotation = 10}},
         [](Node* n) { n->setRotation(350); }},
        {"RotateTo half a turn goes clockwise",
         [](Node*) { return RotateTo::create(1, 180); },
         {{.time = 0.5f, .rotation = 90}}},
        {"RotateBy", [](Node*) { return RotateBy::create(1, -720); }, {{.time = 0.25f, .rotation = -180}}},
        {"SkewTo and SkewBy",
         [](Node*) {
             // The second part adds to what the first left: halfway it is 20 + 2 = 22 and -10 + 2
             // = -8.
             return Sequence::create({SkewTo::create(1, 20, -10), SkewBy::create(1, 4, 4)});
         },
         {{.time = 0.5f, .skewX = 10, .skewY = -5}, {.time = 1.5f, .skewX = 22, .skewY = -8}}},
        {"JumpBy",
         [](Node*) {
             // Two jumps share the second, so each lasts 0.5 s: the first peaks at 0.25 s and
             // touches the ground at 0.5 s.
             return JumpBy::create(1, {100, 0}, 50, 2);
         },
         {{.time = 0.25f, .pos = Vec2{25, 50}},
          {.time = 0.5f, .pos = Vec2{50, 0}},
          {.time = 1, .pos = Vec2{100, 0}}}},
        {"JumpTo",
         [](Node*) {
             return JumpTo::create(1, {40, 0}, 10, 1);
         },
         {{.time = 0.5f, .pos = Vec2{20, 10}}, {.time = 1, .pos = Vec2{40, 0}}}},
        {"BezierBy",
         [](Node*) {
             // Halfway, a cubic curve weighs its four points by 1/8, 3/8, 3/8 and 1/8. That gives
             // x = 37.5 + 12.5 = 50 and y = 37.5 + 37.5 = 75.
             return BezierBy::create(1, {{0, 100}, {100, 100}, {100, 0}});
         },
         {{.time = 0.5f, .pos = Vec2{50, 75}}, {.time = 1, .pos = Vec2{100, 0}}}},
        {"BezierTo",
         [](Node*) {
             // The points are absolute here. Seen from the start at (10, 10) it is the same curve
             // as in BezierBy, so each probe is shifted by 10.
             return BezierTo::create(1, {{10, 110}, {110, 110}, {110, 10}});
         },
         {{.time = 0.5f, .pos = Vec2{60, 85}}, {.time = 1, .pos = Vec2{110, 10}}},
         [](Node* n) { n->setPosition(10, 10); }},
        {"Blink",
         [](Node*) { return Blink::create(1, 2); },
         {{.time = 0.125f, .visible = false},
          {.time = 0.375f, .visible = true},
          {.time = 0.625f, .visible = false},
          {.time = 1, .visible = true}}},
        {"Blink ends as it found the node",
         [](Node*) { return Blink::create(1, 2); },
         {{.time = 0.375f, .visible = true}, {.time = 1, .visible = false}},
         [](Node* n) { n->setVisible(false); }},
        {"Show, Hide, ToggleVisibility",
         [](Node*) {
             // An instant due exactly at a probe has already run: at 0.5 s the toggle has hidden
             // the node that Show made visible at 0.25 s.
             return Sequence::create({Hide::create(), DelayTime::create(0.25f), Show::create(),
                                      DelayTime::create(0.25f), ToggleVisibility::create()});
         },
         {{.time = 0.125f, .visible = false},
          {.time = 0.375f, .visible = true},
          {.time = 0.5f, .visible = false}}},
        {"FadeTo",
         [](Node*) { return FadeTo::create(1, 55); },
         {{.time = 0.5f, .opacity = 155}, {.time = 1, .opacity = 55}}},
        {"FadeOut",
         [](Node*) { return FadeOut::create(1); },
         {{.time = 0.25f, .opacity = 191}, {.time = 1, .opacity = 0}}},
        {"FadeIn",
         [](Node*) { return FadeIn::create(1); },
         {{.time = 0.5f, .opacity = 128}, {.time = 1, .opacity = 255}},
         [](Node* n) { n->setOpacity(0); }},
        {"TintTo",
         [](Node*) {
             // Values round to the nearest integer with halves going up: red is 127.5 and becomes
             // 128, green is 191.5 and becomes 192.
             return TintTo::create(1, {0, 128, 255});
         },
         {{.time = 0.5f, .color = Color3B{128, 192, 255}}, {.time = 1, .color = Color3B{0, 128, 255}}}},
        {"TintBy saturates",
         [](Node*) { return TintBy::create(1, -150, 0, 50); },
         {{.time = 0.5f, .color = Color3B{50, 100, 125}}, {.time = 1, .color = Color3B{0, 100, 150}}},
         [](Node* n) {
             // Red would end at -50, so its target is clamped to 0 before the tint runs. Halfway
             // it is therefore 50; clamping only the result would give 25.
             n->setColor({100, 100, 100});
         }},
        {"ActionFloat",
         [](Node* n) { return ActionFloat::create(1, 10, 20, [n](float v) { n->setRotation(v); }); },
         {{.time = 0.5f, .rotation = 15}, {.time = 1, .rotation = 20}}},
        {"Sequence",
         [](Node*) {
             // The null entry is skipped and takes no time, so the second move still begins at 1
             // s.
             return Sequence::create({moveX(1, 10), nullptr, moveY(1, 10)});
         },
         {{.time = 0.5f, .pos = Vec2{5, 0}},
          {.time = 1.5f, .pos = Vec2{10, 5}},
          {.time = 2, .pos = Vec2{10, 10}}}},
        {"Sequence with instants and zero-length parts",
         [](Node*) {
             // The zero-length move must apply its whole distance when passed. At 0.75 s x is 5 +
             // 1 + 5 = 11, the last 5 being half of the final move.
             return Sequence::create({Place::create({5, 5}), Hide::create(), DelayTime::create(0.5f),
                                      Show::create(), MoveBy::create(0, {1, 0}), moveX(0.5f, 10)});
         },
         {{.time = 0.25f, .pos = Vec2{5, 5}, .visible = false},
          {.time = 0.75f, .pos = Vec2{11, 5}, .visible = true},
          {.time = 1, .pos = Vec2{16, 5}}}},
        {"Spawn",
         [](Node*) {
             // The parts end at different times and keep their final state while the longest goes
             // on. At 0.25 s the scale is done and the fade is half through, 127.5 rounded to 128.
             return Spawn::create({moveX(1, 10), FadeTo::create(0.5f, 0), ScaleTo::create(0.25f, 2)});
         },
         {{.time = 0.25f, .pos = Vec2{2.5f, 0}, .scaleX = 2, .opacity = 128},
          {.time = 0.5f, .pos = Vec2{5, 0}, .scaleX = 2, .opacity = 0},
          {.time = 1, .pos = Vec2{10, 0}}}},
        {"Repeat",
         [](Node*) {
             // A cycle lasts 0.5 s. At 1.25 s two cycles are complete and the third has made its x
             // move but not its y move, hence (30, 20).
             return Repeat::create(Sequence::create({moveX(0.25f, 10), moveY(0.25f, 10)}), 3);
         },
         {{.time = 1.25f, .pos = Vec2{30, 20}},
          {.time = 1.5f, .pos = Vec2{30, 30}},
          {.time = 2, .pos = Vec2{30, 30}}}},
        {"nested Sequence, Spawn and Repeat",
         [](Node*) {
             // Each ScaleTo starts from the scale it finds, so the way down passes 1.5 at 0.375 s
             // and the second cycle repeats the same values.
             auto pulse = Sequence::create({ScaleTo::create(0.25f, 2), ScaleTo::create(0.25f, 1)});
             // The spawn begins after two pulses, at 1 s. At 1.25 s its turn is complete and its
             // move half done.
             return Sequence::create(
                 {Repeat::create(pulse, 2), Spawn::create({moveX(0.5f, 8), RotateBy::create(0.25f, 90)})});
         },
         {{.time = 0.125f, .scaleX = 1.5f},
          {.time = 0.375f, .scaleX = 1.5f},
          {.time = 0.75f, .scaleX = 2},
          {.time = 0.875f, .scaleX = 1.5f},
          {.time = 1.25f, .pos = Vec2{4, 0}, .scaleX = 1, .rotation = 90},
          {.time = 1.5f, .pos = Vec2{8, 0}, .rotation = 90}}},
        {"RepeatForever",
         [](Node*) {
             // A cycle goes 4 forth and 4 back in 0.5 s. At 10.125 s that is 20 whole cycles and
             // 0.125 s, so x is 2. In single-step mode most of these cycles pass within one step.
             return RepeatForever::create(Sequence::create({moveX(0.25f, 4), moveX(0.25f, -4)}));
         },
         {{.time = 0.125f, .pos = Vec2{2, 0}},
          {.time = 0.375f, .pos = Vec2{2, 0}},
          {.time = 10.125f, .pos = Vec2{2, 0}},
          {.time = 10.25f, .pos = Vec2{4, 0}}}},
        {"Speed",
         [](Node*) {
             // At double speed the 1 s move is over after 0.5 s, so 0.25 s is halfway.
             return Speed::create(MoveBy::create(1, {10, 0}), 2);
         },
         {{.time = 0.25f, .pos = Vec2{5, 0}}, {.time = 1, .pos = Vec2{10, 0}}}},
        {"EaseIn",
         [](Node*) {
             return EaseIn::create(MoveBy::create(1, {100, 0}), 2);
         },
         {{.time = 0.5f, .pos = Vec2{25, 0}}}},
        {"EaseBackOut overshoots then lands",
         [](Node*) {
             // The curve exceeds 1 on its way, and the move must follow it beyond the target
             // instead of stopping there.
             return EaseBackOut::create(MoveTo::create(1, {100, 0}));
         },
         {{.time = 0.5f, .pos = Vec2{108.76975f, 0}}, {.time = 1, .pos = Vec2{100, 0}}}},
        {"EaseInOut over a sequence",
         [](Node*) {
             // The ease turns 0.25 into 0.125, a quarter of the first part, so x is 2.5. It turns
             // 0.75 into 0.875, three quarters of the second part, so y is 7.5.
             return EaseInOut::create(Sequence::create({moveX(0.5f, 10), moveY(0.5f, 10)}), 2);
         },
         {{.time = 0.25f, .pos = Vec2{2.5f, 0}},
          {.time = 0.75f, .pos = Vec2{10, 7.5f}},
          {.time = 1, .pos = Vec2{10, 10}}}},
        {"EaseBounceOut takes a sequence back across a part",
         [](Node*) {
             // Progress runs backwards here. At 0.375 s it is about 0.9697, inside the second
             // part, which starts at 0.8. At 0.5 s it has dropped to 0.765625, so the second part
             // must be taken back to y 0 and the first to 76.5625.
             return EaseBounceOut::create(Sequence::create({moveX(0.8f, 80), moveY(0.2f, 20)}));
         },
         {{.time = 0.375f, .pos = Vec2{80, 16.97266f}},
          {.time = 0.5f, .pos = Vec2{76.5625f, 0}},
          {.time = 1, .pos = Vec2{80, 20}}}},
    };
    return rows;
}

// Frames cuts the time into pieces of kFrame; OneStepPerProbe jumps from probe to probe in one go.
enum class Stepping { Frames, OneStepPerProbe };

}  // namespace

class ActionTimelineTest : public test::EngineTest, public ::testing::WithParamInterface<Stepping> {
protected:
    // An unset expectation passes without a look at the node. The tolerance absorbs rounding from
    // easing and trigonometry.
    static void near(const std::optional<float>& want, float got, const char* what) {
        if (!want) return;
        EXPECT_NEAR(got, *want, 1e-3f) << what;
    }
    // For values that must match exactly, such as bytes, colours and flags. Two type parameters
    // let the getter's type differ from the stored one.
    template <class T, class U>
    static void equal(const std::optional<T>& want, const U& got, const char* what) {
        if (!want) return;
        EXPECT_EQ(got, *want) << what;
    }
    static void check(const Node& n, const State& s) {
        // The position is split into axes so that a failure names the one that is off, and an
        // unset position leaves both unchecked.
        near(s.pos ? std::optional(s.pos->x) : std::nullopt, n.getPositionX(), "x");
        near(s.pos ? std::optional(s.pos->y) : std::nullopt, n.getPositionY(), "y");
        near(s.scaleX, n.getScaleX(), "scale x");
        near(s.scaleY, n.getScaleY(), "scale y");
        near(s.rotation, n.getRotation(), "rotation");
        near(s.skewX, n.getSkewX(), "skew x");
        near(s.skewY, n.getSkewY(), "skew y");
        // The conversion to int matches the field in State and makes a failure print as a number.
        equal(s.opacity, int(n.getOpacity()), "opacity");
        equal(s.color, n.getColor(), "colour");
        equal(s.visible, n.isVisible(), "visible");
    }
};

// The state at a time does not depend on how the time was cut into frames.
TEST_P(ActionTimelineTest, StateAtEachProbe) {
    Scene* scene = runScene();
    for (const Timeline& row : timelines()) {
        SCOPED_TRACE(row.name);
        auto node = Node::create();
        // The set-up must come before runAction, or the action could take its start from the
        // default state.
        if (row.setup) row.setup(node.get());
        scene->addChild(node.get());
        node->runAction(row.make(node.get()));
        float now = 0;
        for (const State& probe : row.probes) {
            SCOPED_TRACE("t=" + std::to_string(probe.time));
            if (GetParam() == Stepping::Frames) {
                // Adding 0.5 before the cast rounds to the nearest frame count instead of cutting
                // down. From 0 to 0.25 s it is 4 frames.
                for (int f = static_cast<int>((probe.time - now) / kFrame + 0.5f); f > 0; --f) step(kFrame);
            } else {
                // The step can span several parts or cycles at once, which the action must work
                // through in order.
                step(probe.time - now);
            }
            now = probe.time;
            check(*node, probe);
        }
        // Takes the node out with any action still on it, so that endless rows do not run on
        // during the next ones.
        node->removeFromParent();
    }
}

INSTANTIATE_TEST_SUITE_P(Stepping, ActionTimelineTest,
                         ::testing::Values(Stepping::Frames, Stepping::OneStepPerProbe),
                         [](const auto& info) {
                             // These names become part of the test names, where the framework
                             // accepts only letters, digits and underscores and wants each name to
                             // be unique.
                             return info.param == Stepping::Frames ? "Frames" : "OneStep";
                         });

/*
 * Checks frame animation on sprites: which frame shows at which time, how loops, restoring,
 * cloning and reversing behave, and the cache that keeps animations by name. An Animation holds
 * the frames, delay and loops; an Animate action plays it on one sprite, and several actions may
 * share one animation. Most tests run the action on a sprite in a running scene, advance time with
 * step() and ask which frame is displayed. The last one drives the action by hand to feed it
 * progress values that a running clock would not produce.
 */
#include "engine/sprite/Animate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/actions/ActionManager.h"
#include "engine/render/Image.h"
#include "engine/sprite/AnimationCache.h"
#include "engine/sprite/Sprite.h"
#include "support/EngineTest.h"

using namespace eng;

class AnimateTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Four 10x10 frames side by side: three for the animation and the last for the sprite's
        // own look. Every pixel is the same white, so the frames differ only in their rectangles.
        auto image = Image::createWithRGBA(40, 10, std::vector<std::uint8_t>(40 * 10 * 4, 255));
        texture = Texture2D::createWithImage(*image, director()->getRenderDevice());
        for (int i = 0; i < 3; ++i)
            frames.push_back(SpriteFrame::create(texture.get(), Rect(10.f * i, 0, 10, 10)));
        original = SpriteFrame::create(texture.get(), Rect(30, 0, 10, 10));
        // The scene runs before the sprite joins it, so actions started on the sprite are live
        // from the start.
        scene = runScene();
        sprite = Sprite::createWithSpriteFrame(original.get());
        scene->addChild(sprite.get());
    }

    // Which of `frames` the sprite shows: 0..2, 3 for the original, -1 for anything else.
    int shown() const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (sprite->isFrameDisplayed(frames[i].get())) return static_cast<int>(i);
        return sprite->isFrameDisplayed(original.get()) ? 3 : -1;
    }

    RefPtr<Texture2D> texture;
    std::vector<RefPtr<SpriteFrame>> frames;
    RefPtr<SpriteFrame> original;
    Scene* scene = nullptr;
    RefPtr<Sprite> sprite;
};

TEST_F(AnimateTest, LastsFramesTimesDelayTimesLoops) {
    struct Case {
        // At most 3, the number of frames the fixture holds, since it is used as an offset into
        // that list.
        size_t frames;
        float delay;
        unsigned loops;
        float duration;
    } cases[] = {
        {3, 0.1f, 1, 0.3f}, {3, 0.1f, 2, 0.6f}, {2, 0.25f, 0, 0.5f}, {0, 0.1f, 3, 0}, {3, -1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.frames << " frames, " << c.delay << " s, " << c.loops << " loops");
        auto animation = Animation::create({frames.begin(), frames.begin() + static_cast<long>(c.frames)},
                                           c.delay, c.loops);
        EXPECT_FLOAT_EQ(animation->getDuration(), c.duration);
        EXPECT_FLOAT_EQ(Animate::create(animation.get())->getDuration(), c.duration);
    }
    EXPECT_EQ(Animation::create()->getLoops(), 1u);
}

TEST_F(AnimateTest, ShowsFrameIFromTimeITimesDelayInEveryLoop) {
    auto animation = Animation::create(frames, 0.1f, 2);
    sprite->runAction(Animate::create(animation.get()));
    EXPECT_EQ(shown(), 0);  // at once, not one frame later
    // Half-frame steps: frame k / 2 of each loop, landing on every frame boundary exactly.
    const int expected[] = {0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2, 2};
    for (int k = 1; k <= 12; ++k) {
        // Neither 0.05 nor 0.1 is exact in binary, so the summed time can fall a hair short of a
        // boundary; the frame has to change there all the same.
        step(0.05f);
        SCOPED_TRACE(testing::Message() << "time " << 0.05f * k);
        EXPECT_EQ(shown(), expected[k - 1]);
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    step(0.05f);
    EXPECT_EQ(shown(), 2);  // the last frame stays on
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAskedOnEndAndOnStop) {
    auto animation = Animation::create(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation.get()));
    step(0.15f);
    EXPECT_EQ(shown(), 1);
    // 0.15 + 0.2 = 0.35 is past the 0.3 the animation lasts, so it has ended and the original is
    // back.
    step(0.2f);
    EXPECT_EQ(shown(), 3);

    // The second run has to note the original frame anew, and stopping it halfway restores that
    // frame just as reaching the end does.
    Action* again = sprite->runAction(Animate::create(animation.get()));
    step(0.15f);
    EXPECT_EQ(shown(), 1);
    sprite->stopAction(again);
    EXPECT_EQ(shown(), 3);
}

TEST_F(AnimateTest, ASpriteDyingMidAnimationIsLeftAlone) {
    auto animation = Animation::create(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    auto doomed = Sprite::createWithSpriteFrame(original.get());
    scene->addChild(doomed.get());
    // Counted before the doomed sprite runs anything, so the same number at the end means its
    // entry is gone.
    const size_t targets = director()->getActionManager()->getNumberOfTargets();
    doomed->runAction(Animate::create(animation.get()));
    step(0.1f);
    // Removed without cleanup, it dies with its action still booked.
    doomed->removeFromParentAndCleanup(false);
    doomed = nullptr;
    // Restoring is switched on, so an action ended here without care would write the old frame
    // into a sprite that no longer exists.
    step(0.1f);
    EXPECT_EQ(director()->getActionManager()->getNumberOfTargets(), targets);
}

TEST_F(AnimateTest, ATargetThatIsNotASpriteIsLeftAloneWithOneLogLine) {
    auto node = Node::create();
    node->setName("banner");
    scene->addChild(node.get());
    auto animate = Animate::create(Animation::create(frames, 0.1f).get());
    node->runAction(animate.get());
    // Longer than the 0.3 s of the animation, so the first run is over before the same action is
    // started again.
    step(0.4f);
    node->runAction(animate.get());
    step(0.4f);
    int lines = 0;
    // Adds 1 for each log line that contains the text; two runs of one action may give only one.
    for (const auto& l : logLines) lines += l.find("target [banner] is not a sprite") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(AnimateTest, ClonesShareTheAnimationAndRunOnTheirOwn) {
    auto animation = Animation::create(frames, 0.1f);
    auto animate = Animate::create(animation.get());
    // clone() returns a reference of the base type. The temporary lives to the end of the
    // statement, so the new pointer takes its own reference before the temporary lets go.
    auto copy = RefPtr<Animate>(static_cast<Animate*>(animate->clone().get()));
    EXPECT_EQ(copy->getAnimation(), animation.get());
    EXPECT_FLOAT_EQ(copy->getDuration(), animate->getDuration());

    auto other = Sprite::createWithSpriteFrame(original.get());
    scene->addChild(other.get());
    sprite->runAction(animate.get());
    step(0.1f);
    other->runAction(copy.get());
    step(0.1f);
    // The sprite started 0.1 s earlier: it has played 0.2 s and shows frame 2, while the copy has
    // played 0.1 s and shows frame 1. Shared frames do not mean shared time.
    EXPECT_EQ(shown(), 2);
    EXPECT_TRUE(other->isFrameDisplayed(frames[1].get()));
}

TEST_F(AnimateTest, ReversePlaysTheFramesBackwards) {
    auto animation = Animation::create(frames, 0.1f, 2);
    animation->setRestoreOriginalFrame(true);
    auto backwards =
        RefPtr<Animate>(static_cast<Animate*>(Animate::create(animation.get())->reverse().get()));
    ASSERT_NE(backwards, nullptr);
    // Reversing keeps both loops: 3 * 0.1 * 2.
    EXPECT_FLOAT_EQ(backwards->getDuration(), 0.6f);
    EXPECT_TRUE(backwards->getAnimation()->getRestoreOriginalFrame());
    EXPECT_EQ(animation->getFrames().front(), frames[0]);  // the original is untouched
    sprite->runAction(backwards.get());
    EXPECT_EQ(shown(), 2);
    step(0.1f);
    EXPECT_EQ(shown(), 1);
    step(0.1f);
    EXPECT_EQ(shown(), 0);
    step(0.1f);
    // At 0.3 s the second loop begins, again with the last frame.
    EXPECT_EQ(shown(), 2);
}

TEST_F(AnimateTest, AnimationCachesKeepAnimationsByName) {
    auto walk = Animation::create(frames, 0.1f);
    AnimationCache* shared = AnimationCache::getInstance();
    // A cache made on the stack is separate from the shared one, so what is added there does not
    // show up here.
    AnimationCache mine;
    shared->addAnimation(walk.get(), "walk");
    EXPECT_EQ(shared->getAnimation("walk"), walk.get());
    EXPECT_EQ(mine.getAnimation("walk"), nullptr);
    EXPECT_EQ(shared->getAnimation("run"), nullptr);

    auto faster = Animation::create(frames, 0.05f);
    // Adding under a name already in use replaces the animation; it neither fails nor keeps both.
    shared->addAnimation(faster.get(), "walk");
    EXPECT_EQ(shared->getAnimation("walk"), faster.get());
    shared->addAnimation(nullptr, "idle");
    // The null animation was not stored, and the replacement did not add an entry. The count
    // relies on the shared cache being empty when the test starts.
    EXPECT_EQ(shared->size(), 1u);
    shared->removeAnimation("walk");
    EXPECT_EQ(shared->getAnimation("walk"), nullptr);
}

// Progress far outside 0..1 (an easing that overshoots without bound, or not a number) shows the
// frame at the nearer end rather than converting a value no index can hold.
TEST_F(AnimateTest, ProgressOutOfRangeShowsTheNearerEnd) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float t;
        int frame;
    };
    // Inside the range the frame is the whole part of t * 3, so 0.5 gives 1.5 and frame 1. Not a
    // number counts as the start, since it lies at neither end.
    const Case cases[] = {{1e30f, 2}, {inf, 2}, {-1e30f, 0}, {-inf, 0}, {std::nanf(""), 0}, {0.5f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t);
        auto animate = Animate::create(Animation::create(frames, 0.1f).get());
        // Called directly, without the action manager, because a stepped action would have its
        // progress worked out from time.
        animate->startWithTarget(sprite.get());
        animate->update(c.t);
        EXPECT_EQ(shown(), c.frame);
        // A third of the way is frame 1, so a following case that expects an end frame cannot pass
        // on what was left showing.
        animate->update(1.f / 3);  // leaves the frame that case showed
        animate->stop();
    }
}

/*
 * Checks how sx::createAnimation builds an engine animation from a number range, from a prefix
 * with a list of names, or from full names. Names are looked up in the engine's frame cache, so
 * each case fills the cache first and then compares frames by pointer. The last argument is the
 * time of the whole animation, shared equally among the frames that were found.
 */
#include "sx/common/Animation.h"

#include <gtest/gtest.h>

#include "engine/sprite/SpriteFrameCache.h"
#include "support/EngineTest.h"
#include "support/TestImages.h"

namespace {

class AnimationTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        texture = test::solidTexture("anim-texture", 8, 8);
    }

    // The returned pointer owns nothing: once the local one is gone, the cache keeps the frame
    // alive.
    eng::SpriteFrame* addFrame(const std::string& name) {
        auto frame = eng::SpriteFrame::create(texture, eng::Rect(0, 0, 4, 4));
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(frame.get(), name);
        return frame.get();
    }

    eng::Texture2D* texture = nullptr;
};

TEST_F(AnimationTest, NumberedFramesArePaddedAndMayCountDown) {
    std::vector<eng::SpriteFrame*> frames;
    for (const char* name : {"run01.png", "run09.png", "run10.png", "run12.png"})
        frames.push_back(addFrame(name));

    auto up = sx::createAnimation("run", 1, 12, ".png", 2);
    ASSERT_EQ(up->getFrames().size(), 4u);  // the eight missing numbers are skipped
    EXPECT_EQ(up->getFrames()[0].get(), frames[0]);
    EXPECT_EQ(up->getFrames()[3].get(), frames[3]);
    // The time 2 is split over the four frames found, 2 / 4 = 0.5, not over the twelve numbers of
    // the range.
    EXPECT_FLOAT_EQ(up->getDelayPerUnit(), 0.5f);
    EXPECT_EQ(up->getLoops(), 1u);

    // A first number above the last counts down, and 9 is still padded to "09" to match the width
    // of 10.
    auto down = sx::createAnimation("run", 10, 9, ".png", 1);
    ASSERT_EQ(down->getFrames().size(), 2u);
    EXPECT_EQ(down->getFrames()[0].get(), frames[2]);
    EXPECT_EQ(down->getFrames()[1].get(), frames[1]);
}

TEST_F(AnimationTest, NamesResolveToFramesOrImageFiles) {
    eng::SpriteFrame* walk = addFrame("walk_a");
    const std::string file = test::writePng(writableDir + "/walk_b.png", 6, 3);

    auto animation = sx::createAnimation("walk_", {"a", "missing"}, "", 1);
    ASSERT_EQ(animation->getFrames().size(), 1u);
    EXPECT_EQ(animation->getFrames()[0].get(), walk);
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 1);

    // The second name is a file that is not in the cache, so the whole 6x3 image becomes the
    // frame.
    auto mixed = sx::createAnimation({"walk_a", file}, 3);
    ASSERT_EQ(mixed->getFrames().size(), 2u);
    EXPECT_EQ(mixed->getFrames()[1]->getRect(), eng::Rect(0, 0, 6, 3));
    EXPECT_FLOAT_EQ(mixed->getDelayPerUnit(), 1.5f);

    EXPECT_TRUE(sx::createAnimation({}, 1)->getFrames().empty());
    EXPECT_TRUE(sx::createAnimation("f", 0, 2000000000, "", 1)->getFrames().empty());
    EXPECT_TRUE(logged("too many frames"));
}

}  // namespace

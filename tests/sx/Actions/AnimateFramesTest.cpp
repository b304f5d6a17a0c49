// Frame lists of "Animate" and the cache of the animations they build.
#include "sx/Actions/AnimateFrames.h"

#include "engine/sprite/Animate.h"
#include "engine/sprite/AnimationCache.h"
#include "tests/sx/WidgetTest.h"

namespace {

using Frames = std::vector<std::string>;

class AnimateFramesTest : public sxtest::WidgetTest {};

TEST_F(AnimateFramesTest, IndexesArePaddedToTheWidestAndMissingFramesSkipped) {
    // The "units/" names carry two digits and the others one, so the same index has to be written
    // in two ways to find its frame.
    for (const char* name : {"units/walk01.png", "units/walk02.png", "units/walk03.png", "units/walk10.png",
                             "walk3.png", "walk2.png", "walk1.png", "run_7.png"})
        addFrame(name, 8, 8);
    struct Case {
        const char* frameList;
        Frames frames;
    };
    // A range such as 1:3 includes both ends, and the number goes in front of the extension. In
    // "1:3,10" the widest index has two digits, so 1 becomes "01" and gives walk01.png; in "3:1"
    // one digit is enough, and the range runs backwards, giving walk3, walk2, walk1. A folder is
    // put in front of each name, and a space after a comma is dropped, as in "a.png, b.png".
    const Case cases[] = {
        {"[folder:units/,indexes:walk.png,1:3,10]",
         {"units/walk01.png", "units/walk02.png", "units/walk03.png", "units/walk10.png"}},
        {"[indexes:walk.png,3:1]", {"walk3.png", "walk2.png", "walk1.png"}},
        // 4..9 are missing.
        {"[folder:units/,indexes:walk.png,1:10]",
         {"units/walk01.png", "units/walk02.png", "units/walk03.png", "units/walk10.png"}},
        // Not at the start: the whole text is the list.
        {"indexes:walk.png,2", {"walk2.png"}},
        {"[indexes:run_.png,7]", {"run_7.png"}},
        // Named frames are taken as written (the animation skips those that do not exist).
        {"[folder:units/gunner/,frames:walk_1.png,walk_2.png]",
         {"units/gunner/walk_1.png", "units/gunner/walk_2.png"}},
        {"[frames:a.png]", {"a.png"}},
        {"[frames:a.png, b.png]", {"a.png", "b.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameList);
        EXPECT_EQ(sx::framesOfFrameList(c.frameList), c.frames);
    }
}

TEST_F(AnimateFramesTest, FrameListsWithoutAListAreDataErrors) {
    // Each faulty list gives back an empty result and a log line of its own: a name pattern
    // without any index, a folder without frames or indexes, and a range that is too long. The
    // last one is refused as a whole, not cut to a usable length.
    EXPECT_TRUE(sx::framesOfFrameList("[indexes:walk.png]").empty());
    EXPECT_TRUE(logged("list.size() >= 2"));
    EXPECT_TRUE(sx::framesOfFrameList("[folder:units/]").empty());
    EXPECT_TRUE(logged("names no frames"));
    EXPECT_TRUE(sx::framesOfFrameList("[indexes:walk.png,1:99999999]").empty());
    EXPECT_TRUE(logged("names too many frames"));
}

TEST_F(AnimateFramesTest, AnimationsAreBuiltOnceAndShared) {
    for (const char* name : {"fly1.png", "fly2.png"}) addFrame(name, 8, 8);
    // The text with its brackets is also the key under which the animation is cached, so the same
    // string serves for the actions and for the cache lookup below.
    const std::string frameList = "[indexes:fly.png,1:2]";
    auto first = sx::xmlLoader::load_action("Animate[0.8," + frameList + "]");
    ASSERT_NE(first, nullptr);
    // The raw pointers to both actions stay valid to the end of the test because first and second
    // hold the actions.
    auto* animate = dynamic_cast<eng::Animate*>(first.ptr());
    ASSERT_NE(animate, nullptr);
    // Both frames must be in the animation here, as the later part of the test removes one from
    // the store and relies on this first build.
    EXPECT_EQ(animate->getAnimation()->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.8f);
    EXPECT_EQ(eng::AnimationCache::getInstance()->getAnimation(frameList), animate->getAnimation());

    // A later text with another duration shares the first build, frame delay included; the frame
    // store is not searched again (a frame removed meanwhile is still there).
    eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName("fly2.png");
    auto second = sx::xmlLoader::load_action("Animate[2," + frameList + "]");
    auto* again = dynamic_cast<eng::Animate*>(second.ptr());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getAnimation(), animate->getAnimation());
    EXPECT_FLOAT_EQ(again->getDuration(), 0.8f);
}

TEST_F(AnimateFramesTest, AnAnimationPlaysItsFramesOnASprite) {
    // The two frames differ in size only so that the sprite's content size tells which of them is
    // shown.
    addFrame("blink1.png", 8, 8);
    addFrame("blink2.png", 16, 16);
    auto sprite = eng::Sprite::create();
    scene->addChild(sprite.get());
    sprite->runAction(sx::xmlLoader::load_action(std::string("Animate[1,[indexes:blink.png,1:2]]")).ptr());
    // Two frames in one second stay for half a second each. The first reading falls into the first
    // frame, and the further half second moves the sprite on to the second.
    step(0.25f);
    EXPECT_EQ(sprite->getContentSize(), eng::Size(8, 8));
    step(0.5f);
    EXPECT_EQ(sprite->getContentSize(), eng::Size(16, 16));
}

}  // namespace

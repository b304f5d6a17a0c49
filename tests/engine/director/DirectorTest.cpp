/*
 * Runs the director through whole frames and checks scene changes, pausing, time scale, background
 * mode and reset. Scene calls are only noted when made, and the next step() carries them out
 * before game time moves. The tests therefore often use step(0) to bring a scene in without any
 * time passing. A node that moves 100 in one second serves as a gauge of the game time a scene has
 * received.
 */
#include "engine/director/Director.h"

#include <gtest/gtest.h>

#include "engine/audio/NullAudioDevice.h"
#include "engine/base/Scheduler.h"
#include "engine/base/TaskQueue.h"
#include "engine/input/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/View.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "support/EngineTest.h"
#include "support/TestActions.h"

using namespace eng;

namespace {

// Never answers.
class SilentTransport : public HttpTransport {
public:
    // The callback is dropped without being called, so a request sent through this transport stays
    // pending until something else removes it.
    void perform(HttpRequestData, std::function<void(HttpResponse)>) override {}
};

class DirectorTest : public test::EngineTest {
protected:
    // A scene with a child that moves 100 to the right over 1 s.
    RefPtr<Scene> movingScene(RefPtr<Node>& mover) {
        auto scene = Scene::create();
        mover = Node::create();
        scene->addChild(mover.get());
        mover->runAction(test::MoveXBy::create(1.0f, 100).get());
        return scene;
    }
};

TEST_F(DirectorTest, SceneChangesTakeEffectAtTheNextFrame) {
    auto a = Scene::create();
    auto b = Scene::create();
    director()->runWithScene(a.get());
    // The call alone starts nothing; the scene enters during the step below.
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    step();
    EXPECT_EQ(director()->getRunningScene(), a.get());
    EXPECT_TRUE(a->isRunning());

    // Asked from inside the running scene's own timer.
    a->scheduleOnce([&](float) { director()->replaceScene(b.get()); }, 0, "swap");
    step();
    // The timer fired in this frame, but its own scene must not be swapped out beneath it, so the
    // change waits for the next one.
    EXPECT_EQ(director()->getRunningScene(), a.get());
    step();
    EXPECT_EQ(director()->getRunningScene(), b.get());
    EXPECT_FALSE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    // Replacing exchanges the top of the stack rather than adding to it.
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, APushedOverSceneKeepsItsActionsAndGetsThemBackWhenPopped) {
    RefPtr<Node> mover;
    auto a = movingScene(mover);
    director()->runWithScene(a.get());
    // The scene enters with no time passing, so the next 0.25 s moves the node by exactly 25.
    step(0);
    step(0.25f);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 25);

    director()->pushScene(Scene::create().get());
    step(0.25f);  // the push takes effect first, so this frame no longer moves the node
    EXPECT_FALSE(mover->isRunning());
    step(0.25f, 4);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 25);
    // A covered scene stops running but is not cleaned up, so its action remains with its
    // progress.
    EXPECT_EQ(mover->getNumberOfRunningActions(), 1u);

    director()->popScene();
    // The pop takes effect before time moves, so the node gets this whole 0.25 s. The five covered
    // frames have added nothing.
    step(0.25f);
    EXPECT_TRUE(mover->isRunning());
    EXPECT_FLOAT_EQ(mover->getPositionX(), 50);
}

TEST_F(DirectorTest, APushAndAReplaceBeforeTheSameFrameKeepTheSceneBelow) {
    RefPtr<Node> mover;
    auto a = movingScene(mover);
    director()->runWithScene(a.get());
    step(0);
    director()->pushScene(Scene::create().get());
    auto c = Scene::create();
    // Replaces the scene just pushed, although that one has not run yet; the result is the first
    // scene below and this one on top.
    director()->replaceScene(c.get());
    step(0.25f);
    EXPECT_EQ(director()->getRunningScene(), c.get());
    EXPECT_EQ(director()->getSceneStackSize(), 2u);
    EXPECT_EQ(mover->getNumberOfRunningActions(), 1u) << "the scene below was cleaned up";

    director()->popScene();
    step(0.25f);
    EXPECT_EQ(director()->getRunningScene(), a.get());
    // The node had not moved before it was covered, so 25 is this frame's share alone.
    EXPECT_FLOAT_EQ(mover->getPositionX(), 25);
}

TEST_F(DirectorTest, APopAndAPushBeforeTheSameFrameCleanUpThePoppedScene) {
    director()->runWithScene(Scene::create().get());
    auto b = Scene::create();
    director()->pushScene(b.get());
    step(0);
    // Gives the scene something that only a cleanup removes, so the last check can tell being
    // popped from being covered.
    b->schedule([](float) {}, 1.0f, "b timer");
    director()->popScene();
    auto c = Scene::create();
    // With the pop carried out in the same frame, the stack ends up as high as before. The
    // director still has to see that the old top has gone and is not merely covered.
    director()->pushScene(c.get());
    step(0);
    EXPECT_EQ(director()->getRunningScene(), c.get());
    EXPECT_FALSE(b->isScheduled("b timer"));
}

TEST_F(DirectorTest, PoppingTheLastSceneEnds) {
    Scene* scene = runScene();
    // Keeps the scene alive after the director lets go of it, so that it can be examined at the
    // end.
    RefPtr<Scene> keep(scene);
    scene->addChild(LayerColor::create({255, 0, 0, 255}).get());
    director()->popScene();
    // The stack empties and the ending flag is set at once, while the scene itself leaves in the
    // next step.
    EXPECT_TRUE(director()->isEnding());
    EXPECT_EQ(director()->getSceneStackSize(), 0u);
    step();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_FALSE(keep->isRunning());
    // The layer was drawn until now, so the frame statistics must start afresh even when there is
    // no scene.
    EXPECT_EQ(director()->getRenderer()->getLastFrameStats().quads, 0u);
}

TEST_F(DirectorTest, PauseStopsGameTimeButDrawingGoesOn) {
    RefPtr<Node> mover;
    auto scene = movingScene(mover);
    scene->addChild(LayerColor::create({255, 0, 0, 255}).get());
    int fired = 0;
    scene->schedule([&](float) { ++fired; }, 0, "tick");
    director()->runWithScene(scene.get());
    step(0);
    // A timer without an interval already fired in the zero-length frame, so the count starts
    // again here.
    fired = 0;

    director()->pause();
    step(0.25f, 3);
    EXPECT_EQ(fired, 0);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 0);
    EXPECT_EQ(director()->getRenderer()->getLastFrameStats().quads, 1u);
    // One frame before the pause and three during it: paused frames are counted as well as drawn.
    EXPECT_EQ(director()->getTotalFrames(), 4u);

    director()->resume();
    step(0.25f);
    EXPECT_EQ(fired, 1);
    // Just the 0.25 s of this frame counts; the 0.75 s spent paused is not made up.
    EXPECT_FLOAT_EQ(mover->getPositionX(), 25);
}

TEST_F(DirectorTest, TheTimeScaleSpeedsUpActionsAndTimersAlike) {
    RefPtr<Node> mover;
    auto scene = movingScene(mover);
    float timerArg = 0;
    scene->schedule([&](float dt) { timerArg = dt; }, 0, "tick");
    director()->runWithScene(scene.get());
    step(0);
    director()->getScheduler()->setTimeScale(2);
    step(0.25f);
    // 0.25 s at scale 2 is 0.5 s of game time, half of the 100.
    EXPECT_FLOAT_EQ(mover->getPositionX(), 50);
    EXPECT_FLOAT_EQ(timerArg, 0.5f);
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 0.25f) << "the frame time itself stays real";
}

TEST_F(DirectorTest, ANegativeFrameTimeCountsAsNone) {
    RefPtr<Node> mover;
    director()->runWithScene(movingScene(mover).get());
    step(0);
    step(-1.0f);
    // The step is raised to 0 rather than passed on, so an action cannot run backwards.
    EXPECT_EQ(director()->getDeltaTime(), 0);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 0);
}

TEST_F(DirectorTest, BackgroundSuspendsSoundAndGameTimeAndTellsListeners) {
    // The cast holds only while the test backend supplies a NullAudioDevice; it gives access to
    // setSoundDuration.
    auto* audio = static_cast<NullAudioDevice*>(director()->getAudioDevice());
    audio->setSoundDuration(1.0f);
    int playing = audio->play("a.ogg", false, 1);
    int pausedByGame = audio->play("b.ogg", true, 1);
    // Paused by the game itself, so coming back to the foreground must not start it again.
    audio->pause(pausedByGame);
    std::vector<std::string> notices;
    director()->getEventDispatcher()->addCustomEventListener(
        kEventComeToBackground, [&](EventCustom*) { notices.push_back("background"); });
    director()->getEventDispatcher()->addCustomEventListener(
        kEventComeToForeground, [&](EventCustom*) { notices.push_back("foreground"); });
    Scene* scene = runScene();
    int fired = 0;
    scene->schedule([&](float) { ++fired; }, 0, "tick");
    director()->getView()->touchBegan(1, 10, 10);

    director()->enterBackground();
    // A repeated call must have no effect: the listener is expected to hear of the background
    // once.
    director()->enterBackground();
    EXPECT_TRUE(director()->isInBackground());
    // The touch begun above is dropped, as its end may not arrive while the game is in the
    // background.
    EXPECT_EQ(director()->getView()->getActiveTouchCount(), 0u);
    EXPECT_EQ(audio->getState(playing), AudioDevice::State::Paused);
    // These 2 s are twice the length of the sound, which would have finished had its time gone on.
    step(0.5f, 4);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(audio->getState(playing), AudioDevice::State::Paused)
        << "no sound time passes in the background";

    director()->enterForeground();
    EXPECT_EQ(audio->getState(playing), AudioDevice::State::Playing);
    EXPECT_EQ(audio->getState(pausedByGame), AudioDevice::State::Paused);
    step(0.5f);
    // One frame gives one firing; the four frames in the background are not caught up.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(notices, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_FALSE(director()->isPaused());
}

// Sound ids of a replaced or reset device must not be taken for the new device's, even when the
// new device lies at the old address and hands the same ids out again.
TEST_F(DirectorTest, TheAudioGenerationChangesWhenTheDeviceIsReplacedOrReset) {
    const std::uint64_t first = director()->getAudioGeneration();
    step(0.1f, 3);
    director()->getAudioDevice()->play("loop.ogg", true, 1);
    // Running frames and playing a sound leave the generation alone, so ids stay valid for as long
    // as it is unchanged.
    EXPECT_EQ(director()->getAudioGeneration(), first);

    director()->reset();
    const std::uint64_t afterReset = director()->getAudioGeneration();
    EXPECT_NE(afterReset, first);

    director()->setBackend(std::make_unique<HeadlessBackend>());
    EXPECT_NE(director()->getAudioGeneration(), afterReset);
    // Compared with the first value too, because a number that came round again would make old ids
    // look current.
    EXPECT_NE(director()->getAudioGeneration(), first);
}

TEST_F(DirectorTest, ResetReturnsACleanState) {
    Scene* scene = runScene();
    // This handle and the local `node` let the test inspect both objects after the director has
    // released the scene.
    RefPtr<Scene> keep(scene);
    auto node = Node::create();
    scene->addChild(node.get());
    node->runAction(test::MoveXBy::create(1, 1).get());
    node->schedule([](float) {}, 1, "t");
    director()->getEventDispatcher()->addCustomEventListener("x", [](EventCustom*) {});
    director()->getTaskQueue()->post([] {});
    director()->getScheduler()->setTimeScale(3);
    director()->getView()->setDesignResolutionSize(800, 600, ResolutionPolicy::ExactFit);
    director()->getView()->touchBegan(1, 5, 5);
    int sound = director()->getAudioDevice()->play("loop.ogg", true, 1);
    // With no answer coming, the request is still pending when reset() is called, so the count of
    // 0 below is the work of reset().
    director()->getHttpClient()->setTransport(std::make_unique<SilentTransport>());
    director()->getHttpClient()->send(HttpRequest::create().get());
    director()->pause();
    director()->enterBackground();
    // One frame is run while paused and in the background, so reset() starts from both states at
    // once.
    step();

    director()->reset();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getSceneStackSize(), 0u);
    EXPECT_FALSE(keep->isRunning());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled("t"));
    EXPECT_EQ(director()->getEventDispatcher()->getListenerCount(), 0u);
    EXPECT_EQ(director()->getTaskQueue()->pendingCount(), 0u);
    EXPECT_EQ(director()->getScheduler()->getTimeScale(), 1);
    // The 800 x 600 ExactFit setting made above must not carry over into the next run.
    EXPECT_EQ(director()->getWinSize(), (Size{1366, 768}));
    EXPECT_EQ(director()->getView()->getResolutionPolicy(), ResolutionPolicy::ShowAll);
    EXPECT_EQ(director()->getView()->getActiveTouchCount(), 0u);
    EXPECT_EQ(director()->getAudioDevice()->getState(sound), AudioDevice::State::Stopped);
    EXPECT_FALSE(director()->getAudioDevice()->isSuspended());
    EXPECT_EQ(director()->getHttpClient()->pendingCount(), 0u);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_FALSE(director()->isInBackground());
    // Unlike popping the last scene, a reset leaves the director ready to run again, although the
    // stack is empty here too.
    EXPECT_FALSE(director()->isEnding());
    EXPECT_EQ(director()->getTotalFrames(), 0u);

    // And it still runs: the action manager is booked again.
    Scene* next = runScene();
    auto mover = Node::create();
    next->addChild(mover.get());
    mover->runAction(test::MoveXBy::create(1.0f, 100).get());
    step(0.5f);
    // Half a second of a 100 per second move. The node would stay at 0 if reset() had cleared the
    // scheduler without putting the action manager back.
    EXPECT_FLOAT_EQ(mover->getPositionX(), 50);
}

}  // namespace

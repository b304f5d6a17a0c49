/*
 * Pins down what happens when nodes enter and leave a running scene: the order of hooks and
 * callbacks, and what becomes of their actions, timers and touch listeners. Recorder nodes write
 * to a journal that is compared as a whole, so a missing, repeated or misplaced event fails the
 * test. Other tests step the director by fixed times and read positions and counters to see
 * whether a node got time. The later ones change the tree from inside callbacks and actions, where
 * the engine is still walking its child and action lists.
 */
#include <gtest/gtest.h>

#include "engine/actions/ActionManager.h"
#include "engine/base/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/View.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"
#include "support/TestActions.h"

using namespace eng;

namespace {

// Notes its name before calling the base hook, which passes the event on to the children. Writing
// after the base call would put children ahead of their parent in the journal.
class Recorder : public Node {
public:
    // Not owned. It must be set before the node enters and stay valid until the node has left,
    // because both hooks write through it without a check.
    std::vector<std::string>* journal = nullptr;
    void onEnter() override {
        journal->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        journal->push_back("exit " + getName());
        Node::onExit();
    }
};

RefPtr<Recorder> recorder(const std::string& name, std::vector<std::string>& journal) {
    auto r = createWithInit<Recorder>();
    r->setName(name);
    r->journal = &journal;
    return r;
}

}  // namespace

class NodeLifecycleTest : public test::EngineTest {
protected:
    // Outlives the scene, which only leaves in TearDown.
    std::vector<std::string> journal;
};

TEST_F(NodeLifecycleTest, EnterAndExitRunParentFirstInChildOrder) {
    std::vector<std::string> journal;
    auto parent = recorder("parent", journal);
    auto late = recorder("late", journal);
    auto early = recorder("early", journal);
    // Added in reverse of the z order, so the expected journal proves that children are visited by
    // z (-1 before 5) and not by time of adding.
    parent->addChild(late.get(), 5);
    parent->addChild(early.get(), -1);
    Scene* scene = runScene();
    scene->addChild(parent.get());
    EXPECT_TRUE(early->isRunning());
    parent->removeFromParent();
    EXPECT_FALSE(early->isRunning());
    EXPECT_EQ(journal, (std::vector<std::string>{"enter parent", "enter early", "enter late", "exit parent",
                                                 "exit early", "exit late"}));
}

TEST_F(NodeLifecycleTest, EnterCallbacksRunChildFirstAndExitCallbacksParentFirst) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child.get());
    // Unlike the onEnter hook, the enter callback comes after the children have entered. The exit
    // callback comes before they leave, so in both the parent sees its children still running.
    parent->setOnEnterCallback([&] { journal.push_back("parent entered"); });
    child->setOnEnterCallback([&] { journal.push_back("child entered"); });
    parent->setOnExitCallback([&] { journal.push_back("parent leaves"); });
    child->setOnExitCallback([&] { journal.push_back("child leaves"); });
    runScene()->addChild(parent.get());
    parent->removeFromParent();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"child entered", "parent entered", "parent leaves", "child leaves"}));
}

TEST_F(NodeLifecycleTest, WhatANodeStartsBeforeItEntersWaitsForIt) {
    auto n = Node::create();
    int ticks = 0;
    float updated = 0;
    // The node is not in a scene yet, so the action, the timer and the child's update are booked
    // but stay paused.
    n->runAction(test::MoveXBy::create(1.0f, 100).get());
    n->schedule([&](float) { ++ticks; }, 0, "tick");
    auto probe = test::Probe::create(10, [&](Node*, float) {});
    struct Updating : Node {
        float* total = nullptr;
        void update(float dt) override { *total += dt; }
    };
    auto u = createWithInit<Updating>();
    // update() writes through this pointer, so it is set before the update is scheduled.
    u->total = &updated;
    u->scheduleUpdate();
    n->addChild(u.get());
    Scene* scene = runScene();
    // Three steps make 0.75 seconds. Had the action been running, the node would now stand at 75.
    step(0.25f, 3);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(updated, 0);

    scene->addChild(n.get());
    step(0.25f);
    // A single step of 0.25 moves a quarter of 100. The time spent waiting is not made up for.
    EXPECT_FLOAT_EQ(n->getPositionX(), 25);
    EXPECT_EQ(ticks, 1);
    EXPECT_FLOAT_EQ(updated, 0.25f);
}

TEST_F(NodeLifecycleTest, RemovingWithCleanupStopsEverythingWithoutCleanupOnlyPauses) {
    Scene* scene = runScene();
    // Builds a node with an action, a timer and a touch listener. The returned reference keeps the
    // node alive after it leaves the scene, so it can be examined and added again.
    auto make = [&](int& ticks, int& touches) {
        auto n = Node::create();
        // Large enough to cover the touches sent to (10, 10).
        n->setContentSize({2000, 2000});
        scene->addChild(n.get());
        n->runAction(test::MoveXBy::create(1.0f, 100).get());
        n->schedule([&ticks](float) { ++ticks; }, 0, "tick");
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&touches](Touch*, Event*) {
            ++touches;
            // Refusing the touch lets it go on to the other node, which covers the same point.
            return false;
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l.get(), n.get());
        return n;
    };
    int cleanTicks = 0, cleanTouches = 0, keptTicks = 0, keptTouches = 0;
    auto cleaned = make(cleanTicks, cleanTouches);
    auto kept = make(keptTicks, keptTouches);
    step(0.25f);

    // Cleanup cancels the action and the timer for good, while leaving without it only pauses
    // them, so both still show up as booked below.
    cleaned->removeFromParentAndCleanup(true);
    kept->removeFromParentAndCleanup(false);
    step(0.25f, 2);
    // Sent while both nodes are outside the scene, so neither listener may count it.
    director()->getView()->touchBegan(1, 10, 10);
    director()->getView()->touchEnded(1, 10, 10);
    EXPECT_EQ(cleaned->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(cleaned->isScheduled("tick"));
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(kept->isScheduled("tick"));
    EXPECT_EQ(keptTicks, 1);
    EXPECT_EQ(keptTouches, 0);
    EXPECT_FLOAT_EQ(kept->getPositionX(), 25);

    // Back in the scene, the kept node continues where it stopped, from 25 to 50 in one step. The
    // cleaned one has nothing left to resume and stays at 25.
    scene->addChild(kept.get());
    scene->addChild(cleaned.get());
    step(0.25f);
    director()->getView()->touchBegan(2, 10, 10);
    EXPECT_FLOAT_EQ(kept->getPositionX(), 50);
    EXPECT_EQ(keptTicks, 2);
    EXPECT_EQ(keptTouches, 1);
    EXPECT_EQ(cleanTicks, 1);
    EXPECT_EQ(cleanTouches, 0);
    EXPECT_FLOAT_EQ(cleaned->getPositionX(), 25);
}

TEST_F(NodeLifecycleTest, AFrozenSubtreeIsDrawnButGetsNoTimeOrInput) {
    Scene* scene = runScene();
    // The layer is the one thing here that draws, so the check of one quad below shows that frozen
    // nodes are still rendered.
    auto parent = LayerColor::create({255, 255, 255, 255});
    auto child = Node::create();
    child->setContentSize({2000, 2000});
    parent->addChild(child.get());
    scene->addChild(parent.get());
    int ticks = 0, touches = 0;
    child->runAction(test::MoveXBy::create(1.0f, 100).get());
    child->schedule([&](float) { ++ticks; }, 0, "tick");
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        return false;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l.get(), child.get());

    parent->setFrozen(true);
    // The first query takes ancestors into account, the second looks at the node's own flag alone.
    EXPECT_TRUE(child->isFrozenInTree());
    EXPECT_FALSE(child->isFrozen());
    auto late = Node::create();
    int lateTicks = 0;
    late->schedule([&](float) { ++lateTicks; }, 0, "tick");
    // Joins a subtree that is already frozen. Entering normally starts a node's timers, and here
    // it must not.
    child->addChild(late.get());
    step(0.25f, 2);
    director()->getView()->touchBegan(1, 10, 10);
    director()->getView()->touchEnded(1, 10, 10);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(lateTicks, 0);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(child->getPositionX(), 0);
    EXPECT_EQ(director()->getRenderer()->getLastFrameStats().quads, 1u) << "still drawn";

    // A frozen child stays frozen when its parent thaws.
    late->setFrozen(true);
    parent->setFrozen(false);
    step(0.25f);
    director()->getView()->touchBegan(2, 10, 10);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(lateTicks, 0);
    EXPECT_EQ(touches, 1);
    EXPECT_FLOAT_EQ(child->getPositionX(), 25);
}

TEST_F(NodeLifecycleTest, ADestroyedNodeLeavesNothingBooked) {
    auto* scheduler = director()->getScheduler();
    auto* dispatcher = director()->getEventDispatcher();
    // Timers that exist before the test are taken as the baseline, since only this node's bookings
    // matter.
    size_t timersBefore = scheduler->timerCount();
    {
        Scene* scene = runScene();
        auto n = Node::create();
        scene->addChild(n.get());
        n->runAction(test::MoveXBy::create(1, 1).get());
        n->schedule([](float) {}, 1, "t");
        n->scheduleUpdate();
        dispatcher->addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne::create().get(),
                                                           n.get());
        // Without cleanup the bookings survive, paused. The scene has let go, so n is the last
        // reference and the node dies at the closing brace; its destruction is then the only thing
        // that can clear them.
        n->removeFromParentAndCleanup(false);
        EXPECT_EQ(director()->getActionManager()->getNumberOfTargets(), 1u);
        EXPECT_TRUE(scheduler->isTargetPaused(n.get()));
    }
    EXPECT_EQ(director()->getActionManager()->getNumberOfTargets(), 0u);
    EXPECT_EQ(scheduler->timerCount(), timersBefore);
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
    // An entry left behind for the destroyed node would be used here, so the frame itself is part
    // of the check.
    step();
}

TEST_F(NodeLifecycleTest, ANodeMayRemoveItselfOrASiblingWhileEntering) {
    Scene* scene = runScene();
    // This parent stays in the scene until TearDown, so its recorders write to the fixture's
    // journal, which is still alive then.
    auto parent = recorder("parent", journal);
    auto quitter = recorder("quitter", journal);
    auto remover = recorder("remover", journal);
    auto victim = recorder("victim", journal);
    auto early = recorder("early", journal);
    parent->addChild(early.get(), 0);
    parent->addChild(quitter.get(), 1);
    parent->addChild(remover.get(), 2);
    parent->addChild(victim.get(), 3);
    // The callback runs once the node has entered, so removing itself gives one exit right after
    // its enter.
    quitter->setOnEnterCallback([&] { quitter->removeFromParent(); });
    remover->setOnEnterCallback([&] {
        // The victim comes later in the parent's list and has not entered yet, so it must be
        // skipped and leaves no line in the journal.
        victim->removeFromParent();
        // This one entered at the start, so it has to leave properly with an exit line.
        early->removeFromParent();
    });
    scene->addChild(parent.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"enter parent", "enter early", "enter quitter",
                                                 "exit quitter", "enter remover", "exit early"}));
    EXPECT_FALSE(quitter->isRunning());
    EXPECT_FALSE(victim->isRunning());
    EXPECT_FALSE(early->isRunning());
    // Of the four children only the remover is left.
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(NodeLifecycleTest, ANodeAddedBackWhileItsSiblingEntersEntersOnce) {
    Scene* scene = runScene();
    auto parent = Node::create();
    auto mover = recorder("mover", journal);
    auto moved = recorder("moved", journal);
    parent->addChild(mover.get(), 0);
    parent->addChild(moved.get(), 1);
    mover->setOnEnterCallback([&] {
        moved->removeFromParent();
        // Adding the node to its running parent makes it enter at once, and at -1 it now sorts
        // before the mover. The walk over the children that is still going on must not let it
        // enter a second time.
        parent->addChild(moved.get(), -1);
    });
    scene->addChild(parent.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"enter mover", "enter moved"}));
}

TEST_F(NodeLifecycleTest, ASiblingRemovedWhileItsParentLeavesStillLeaves) {
    Scene* scene = runScene();
    auto parent = Node::create();
    auto first = recorder("first", journal);
    auto second = recorder("second", journal);
    parent->addChild(first.get(), 0);
    parent->addChild(second.get(), 1);
    scene->addChild(parent.get());
    // By the time the first child leaves, the parent already counts as gone.
    first->setOnExitCallback([&] { second->removeFromParent(); });
    parent->removeFromParent();
    EXPECT_FALSE(second->isRunning());
    EXPECT_EQ(journal,
              (std::vector<std::string>{"enter first", "enter second", "exit first", "exit second"}));
}

TEST_F(NodeLifecycleTest, AnActionMayRemoveItsOwnNodeOrASibling) {
    Scene* scene = runScene();
    auto selfRemover = Node::create();
    auto victim = Node::create();
    auto bystander = Node::create();
    scene->addChild(selfRemover.get());
    scene->addChild(victim.get());
    scene->addChild(bystander.get());
    int victimSteps = 0;
    // Used inside the action while the victim is alive. After its death the address serves only as
    // a key for the lookup below.
    Node* raw = victim.get();
    // The victim's action comes after the killer's in the action manager's list.
    selfRemover->runAction(test::Probe::create(1.0f, [&, raw](Node* self, float t) {
                               // With steps of 0.25 over one second, the first call returns early
                               // and the second, at 0.5, does the removing.
                               if (t < 0.5f) return;
                               // Removes the node whose action is being stepped, so the manager
                               // has to cope with its current entry going away.
                               self->removeFromParent();
                               raw->removeFromParent();
                           }).get());
    victim->runAction(test::Probe::create(1.0f, [&](Node*, float) { ++victimSteps; }).get());
    bystander->runAction(test::MoveXBy::create(1.0f, 100).get());
    victim = nullptr;  // the scene holds the last reference: the victim dies inside the step

    step(0.25f);
    EXPECT_EQ(victimSteps, 1);
    step(0.25f);
    // In the second frame the killer steps first and the victim dies before its turn, so the count
    // stays at 1.
    EXPECT_EQ(victimSteps, 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(selfRemover->getNumberOfRunningActions(), 0u);
    // The manager must hold nothing under the dead node's address, which a later node could be
    // given again.
    EXPECT_EQ(director()->getActionManager()->getActionByTag(Action::kInvalidTag, raw), nullptr);
    step(0.25f);
    // Three steps of 0.25 give 75, so the removals made the walk skip no one behind them.
    EXPECT_FLOAT_EQ(bystander->getPositionX(), 75);
}

TEST_F(NodeLifecycleTest, AnActionStartedDuringAFrameFirstStepsInTheNext) {
    Scene* scene = runScene();
    auto early = Node::create();
    auto late = Node::create();
    scene->addChild(early.get());
    scene->addChild(late.get());
    // Both nodes already have actions, so early comes before late in the manager's list.
    early->runAction(test::MoveXBy::create(10, 0).get());
    late->runAction(test::MoveXBy::create(10, 0).get());
    // Counts the starter's calls, so that it launches its action on the first one and does nothing
    // in later frames.
    int step1 = 0;
    std::vector<std::string> firstSteps;
    auto starter = [&](Node* other, const char* name) {
        return test::Probe::create(10, [&, other, name](Node*, float) {
            if (step1++ != 0) return;
            other->runAction(test::Probe::create(10, [&firstSteps, name](Node*, float) {
                                 firstSteps.push_back(name);
                             }).get());
        });
    };
    early->runAction(starter(late.get(), "on a later node").get());
    step(0.25f);
    // The later node is visited in the same pass, after its new action was added. That action has
    // to wait, or its first step would depend on the node's place in the list.
    EXPECT_TRUE(firstSteps.empty());
    step(0.25f);
    EXPECT_EQ(firstSteps, (std::vector<std::string>{"on a later node"}));
}

TEST_F(NodeLifecycleTest, ActionsOfADyingNodeAreDroppedWithoutBeingStopped) {
    // Counts stops; a real action's stop may touch its node, which is half destroyed by then.
    struct Counting : test::MoveXBy {
        int* stops = nullptr;
        void stop() override {
            ++*stops;
            MoveXBy::stop();
        }
    };
    int stops = 0;
    auto make = [&] {
        // Made directly instead of through create(), so the duration has to be set by hand; 10
        // seconds keep the action from finishing by itself.
        auto a = makeRef<Counting>();
        a->stops = &stops;
        a->setDuration(10);
        return a;
    };
    Scene* scene = runScene();
    auto cleaned = Node::create();
    scene->addChild(cleaned.get());
    cleaned->runAction(make().get());
    cleaned->removeFromParent();
    // Removal cleans up by default, and an intact node's running action is stopped through stop().
    EXPECT_EQ(stops, 1);

    auto dying = Node::create();
    // This reference keeps the action alive past its node, so it is dropped from the manager
    // without being destroyed along with it.
    auto held = make();
    dying->runAction(held.get());
    // The last reference to a node that never entered a scene: destruction runs without any
    // removal before it.
    dying = nullptr;
    // Still 1, so the destructor path dropped the action without calling stop().
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(director()->getActionManager()->getNumberOfTargets(), 0u);
}

TEST_F(NodeLifecycleTest, ANodeThatRemovesItselfWhileLeavingLeavesOnce) {
    Scene* scene = runScene();
    auto quitter = recorder("quitter", journal);
    scene->addChild(quitter.get());
    quitter->setOnExitCallback([&] {
        EXPECT_EQ(quitter->getParent(), scene) << "a leaving node still knows its parent";
        // Calls back into the removal that is already going on. The inner call must neither run
        // the exit again nor upset the outer one, which still has to clear the parent.
        quitter->removeFromParent();
    });
    quitter->removeFromParent();
    EXPECT_EQ(quitter->getParent(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter quitter", "exit quitter"}));
}

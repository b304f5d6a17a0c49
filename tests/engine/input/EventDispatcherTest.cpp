/*
 * Sends touches, mouse input, keys and custom events through the view or the dispatcher, and
 * checks which listeners hear them, in what order, and what happens when listeners or nodes change
 * in the middle of a dispatch. Most touch tests hang a few nodes under the running scene, attach
 * listeners that append "name:phase" to the shared journal, send a touch with the fixture's
 * helpers and compare the whole journal. A second round in the same test either clears the journal
 * first or expects the entries of both rounds together.
 */
#include "engine/input/EventDispatcher.h"

#include <gtest/gtest.h>

#include "engine/platform/View.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

class EventDispatcherTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Null until this has run, so test bodies can use the scene but the fixture's own
        // initialisers cannot.
        scene = runScene();
    }
    EventDispatcher* dispatcher() const { return director()->getEventDispatcher(); }
    View* view() const { return director()->getView(); }
    // The view's frame is the design area here; frame pixels count y down.
    void began(int id, Vec2 p) { view()->touchBegan(id, p.x, 768 - p.y); }
    // A point at {10, 10} goes out as frame position (10, 758). The three helpers must flip y
    // alike, or a touch would seem to jump between its phases.
    void moved(int id, Vec2 p) { view()->touchMoved(id, p.x, 768 - p.y); }
    void ended(int id, Vec2 p) { view()->touchEnded(id, p.x, 768 - p.y); }
    // Ends the touch it begins, at the same point, so there is no move and the next tap can use id
    // 1 again.
    void tap(Vec2 p = {100, 100}) {
        began(1, p);
        ended(1, p);
    }

    // The caller gets its own reference beside the tree, so a test can decide when the last one
    // goes.
    RefPtr<Node> node(Node* parent, int z = 0) {
        auto n = Node::create();
        parent->addChild(n.get(), z);
        return n;
    }
    // A one-by-one listener that notes "name:phase" for every call; claims when `claim`.
    RefPtr<EventListenerTouchOneByOne> noting(const std::string& name, bool claim = false,
                                              bool swallow = false) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name and the claim are captured by value because the callbacks run long after this
        // function has returned. The return value is the claim: a listener that returns false here
        // hears no later phase of the touch, so with the default claim only "began" entries show
        // up.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            journal.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { journal.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { journal.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { journal.push_back(name + ":cancelled"); };
        return l;
    }
    // Ties the listener to the node, so its turn follows the node's place in the tree. Many
    // callers ignore the returned reference and still expect to be heard, so they count on the
    // dispatcher to keep the listener alive.
    RefPtr<EventListenerTouchOneByOne> on(Node* n, const std::string& name, bool claim = false,
                                          bool swallow = false) {
        auto l = noting(name, claim, swallow);
        dispatcher()->addEventListenerWithSceneGraphPriority(l.get(), n);
        return l;
    }

    Scene* scene = nullptr;
    std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

TEST_F(EventDispatcherTest, FrontMostHearsFirst) {
    auto back = node(scene);
    auto front = node(scene);        // a later sibling
    auto raised = node(scene, 5);    // a higher local z
    auto lifted = node(back.get());  // a higher global z beats the tree
    lifted->setGlobalZOrder(1);
    auto child = node(front.get());        // a child draws over its parent...
    auto beneath = node(front.get(), -1);  // ...unless its z is negative
    on(back.get(), "back");
    on(front.get(), "front");
    on(raised.get(), "raised");
    on(lifted.get(), "lifted");
    on(child.get(), "child");
    on(beneath.get(), "beneath");
    // No listener claims or swallows, so the touch passes all six and the journal shows the
    // complete order.
    began(1, {10, 10});
    EXPECT_EQ(journal, (Journal{"lifted:began", "raised:began", "child:began", "front:began", "beneath:began",
                                "back:began"}));

    // Order follows later changes of the tree.
    journal.clear();
    // Local z 10 puts back before raised at 5. With its global z at 0 again, lifted is ordered as
    // a child of back, so it comes just before its parent and still leads the list, now for
    // another reason.
    back->setLocalZOrder(10);
    lifted->setGlobalZOrder(0);
    // A new id, because touch 1 was never ended and is still down.
    began(2, {10, 10});
    EXPECT_EQ(journal, (Journal{"lifted:began", "back:began", "raised:began", "child:began", "front:began",
                                "beneath:began"}));
}

// Both listeners share one node and therefore one place in the tree, so the order of adding is all
// that can decide.
TEST_F(EventDispatcherTest, ListenersOfOneNodeHearInTheOrderTheyWereAdded) {
    auto n = node(scene);
    on(n.get(), "first");
    on(n.get(), "second");
    tap();
    EXPECT_EQ(journal, (Journal{"first:began", "second:began"}));
}

// The back listener would claim too, but the touch is swallowed before its turn. Having missed the
// beginning, it must also miss the move and the end.
TEST_F(EventDispatcherTest, AClaimingSwallowerHidesTheTouchFromThoseBehind) {
    auto back = node(scene);
    auto front = node(scene);
    on(back.get(), "back", true);
    on(front.get(), "front", true, true);
    began(1, {10, 10});
    moved(1, {20, 20});
    ended(1, {20, 20});
    EXPECT_EQ(journal, (Journal{"front:began", "front:moved", "front:ended"}));
}

TEST_F(EventDispatcherTest, OnlyClaimersHearMovesAndEnds) {
    auto back = node(scene);
    auto middle = node(scene);
    auto front = node(scene);
    on(back.get(), "back", true);
    on(middle.get(), "middle", false);
    on(front.get(), "front", true);  // claims without swallowing
    began(1, {10, 10});
    moved(1, {20, 20});
    moved(1, {20, 20});  // no change: not a move
    // The touch ends at a point that no move reported. That gives the claimers their "ended" entry
    // but no extra "moved" one.
    ended(1, {30, 30});
    EXPECT_EQ(journal, (Journal{"front:began", "middle:began", "back:began", "front:moved", "back:moved",
                                "front:ended", "back:ended"}));
}

TEST_F(EventDispatcherTest, TouchLocationsAreInDesignSpace) {
    auto n = node(scene);
    auto l = EventListenerTouchOneByOne::create();
    Vec2 start, previous, now;
    l->onTouchBegan = [&](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
        now = t->getLocation();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l.get(), n.get());
    // Raw frame numbers go straight to the view, so the expected values do not depend on the
    // fixture's own flip: 768 - 700 = 68 and 768 - 690 = 78. As this is the first move, the
    // previous location is still the start.
    view()->touchBegan(3, 100, 700);
    view()->touchMoved(3, 110, 690);
    EXPECT_EQ(start, (Vec2{100, 68}));
    EXPECT_EQ(previous, (Vec2{100, 68}));
    EXPECT_EQ(now, (Vec2{110, 78}));
}

// In the first tap, front removes itself and also back, whose turn in the same dispatch is still
// to come. Back must be skipped at once, while middle, between the two, must not be lost.
TEST_F(EventDispatcherTest, AListenerMayRemoveItselfOrAnotherWhileHearing) {
    auto back = node(scene);
    auto middle = node(scene);
    auto front = node(scene);
    auto backListener = on(back.get(), "back");
    on(middle.get(), "middle");
    auto frontListener = noting("front");
    frontListener->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("front:began");
        // The test holds its own reference to frontListener, so the running lambda survives its
        // own removal.
        dispatcher()->removeEventListener(frontListener.get());
        dispatcher()->removeEventListener(backListener.get());
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(frontListener.get(), front.get());
    tap();
    tap();
    EXPECT_EQ(journal, (Journal{"front:began", "middle:began", "middle:began"}));
    EXPECT_FALSE(frontListener->isRegistered());
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
}

// Priority 1 comes after the scene graph, so the new listener would get its turn in this very
// dispatch if it were let in at once. The first tap must leave it silent and the second must reach
// it.
TEST_F(EventDispatcherTest, AListenerAddedWhileHearingStartsWithTheNextEvent) {
    auto n = node(scene);
    auto added = noting("added");
    auto adder = noting("adder");
    adder->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("adder:began");
        // The second tap runs this callback again. Without the check it would add a listener that
        // is already registered.
        if (!added->isRegistered()) dispatcher()->addEventListenerWithFixedPriority(added.get(), 1);
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(adder.get(), n.get());
    tap();
    EXPECT_EQ(journal, (Journal{"adder:began"}));
    tap();
    EXPECT_EQ(journal, (Journal{"adder:began", "adder:began", "added:began"}));
}

// The listener moves from a node to a fixed priority in the middle of a dispatch. It must be heard
// neither at its old place nor at its new one during that event, and exactly once, not twice, in
// the next.
TEST_F(EventDispatcherTest, AListenerRemovedAndAddedAgainWhileHearingIsHeldOverOnce) {
    auto n = node(scene);
    auto juggled = on(n.get(), "juggled");
    auto juggler = noting("juggler");
    bool done = false;
    juggler->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("juggler:began");
        if (!done) {
            done = true;
            dispatcher()->removeEventListener(juggled.get());
            dispatcher()->addEventListenerWithFixedPriority(juggled.get(), 1);
        }
        return false;
    };
    // A negative priority runs before the scene graph, so the swap happens while juggled is still
    // waiting for its turn.
    dispatcher()->addEventListenerWithFixedPriority(juggler.get(), -1);
    tap();
    tap();
    EXPECT_EQ(journal, (Journal{"juggler:began", "juggler:began", "juggled:began"}));
    EXPECT_EQ(dispatcher()->getListenerCount(), 2u);
}

TEST_F(EventDispatcherTest, NodesNotRunningOrFrozenHearNothing) {
    auto loose = Node::create();
    auto parent = node(scene);
    auto child = node(parent.get());
    auto hidden = node(scene);
    hidden->setVisible(false);
    // A listener may be attached to a node that is outside the scene. It stays silent until the
    // node is added below, with no need to register it again.
    on(loose.get(), "loose");
    on(child.get(), "child");
    on(hidden.get(), "hidden");
    // Freezing the parent silences the listener of its child as well.
    parent->setFrozen(true);
    tap();
    EXPECT_EQ(journal, (Journal{"hidden:began"})) << "visibility is the listener's own business";

    journal.clear();
    parent->setFrozen(false);
    // With z -1, loose lies behind its siblings and hears last. Hidden was added after parent, so
    // it comes before child.
    scene->addChild(loose.get(), -1);
    tap();
    EXPECT_EQ(journal, (Journal{"hidden:began", "child:began", "loose:began"}));
}

// Priorities are added out of order, so the result shows sorting and not the order of adding:
// negative ones ascending, then the scene graph, then positive ones ascending.
TEST_F(EventDispatcherTest, FixedPrioritiesGoAroundTheSceneGraph) {
    auto n = node(scene);
    on(n.get(), "graph");
    auto add = [&](const std::string& name, int priority) {
        auto l = noting(name);
        dispatcher()->addEventListenerWithFixedPriority(l.get(), priority);
    };
    add("+5", 5);
    add("-1", -1);
    add("+1", 1);
    add("-9", -9);
    tap();
    EXPECT_EQ(journal, (Journal{"-9:began", "-1:began", "graph:began", "+1:began", "+5:began"}));
    // Zero would be neither before nor after the scene graph, so it is refused.
    EXPECT_THROW(dispatcher()->addEventListenerWithFixedPriority(noting("zero").get(), 0),
                 test::AssertionFailure);
}

TEST_F(EventDispatcherTest, AllAtOnceListenersGetOnlyUnswallowedTouches) {
    auto n = node(scene);
    auto swallower = EventListenerTouchOneByOne::create();
    swallower->setSwallowTouches(true);
    // Claims only the left part: touch 1 at x = 100 is swallowed, touch 2 at x = 900 passes on.
    swallower->onTouchBegan = [](Touch* t, Event*) { return t->getLocation().x < 500; };
    dispatcher()->addEventListenerWithSceneGraphPriority(swallower.get(), n.get());
    auto all = EventListenerTouchAllAtOnce::create();
    std::vector<int> beganIds, endedIds;
    all->onTouchesBegan = [&](const std::vector<Touch*>& ts, Event*) {
        for (Touch* t : ts) beganIds.push_back(t->getId());
    };
    all->onTouchesEnded = [&](const std::vector<Touch*>& ts, Event*) {
        for (Touch* t : ts) endedIds.push_back(t->getId());
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(all.get(), n.get());
    began(1, {100, 100});
    began(2, {900, 100});
    ended(1, {100, 100});
    ended(2, {900, 100});
    EXPECT_EQ(beganIds, (std::vector<int>{2}));
    // The end of touch 1 is held back too, so the second listener never learns of an end without a
    // beginning.
    EXPECT_EQ(endedIds, (std::vector<int>{2}));
}

TEST_F(EventDispatcherTest, StopPropagationEndsTheDispatch) {
    auto back = node(scene);
    auto front = node(scene);
    on(back.get(), "back");
    auto stopper = noting("front");
    // It returns false, so neither a claim nor swallowing can explain the silence of the others.
    // Stopping must cut off both the node behind and the all-at-once listener.
    stopper->onTouchBegan = [&](Touch*, Event* e) {
        journal.push_back("front:began");
        EXPECT_EQ(e->getCurrentTarget(), front.get());
        e->stopPropagation();
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(stopper.get(), front.get());
    auto all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { journal.push_back("all:began"); };
    dispatcher()->addEventListenerWithFixedPriority(all.get(), 1);
    tap();
    EXPECT_EQ(journal, (Journal{"front:began"}));

    journal.clear();
    int heard = 0;
    dispatcher()->addCustomEventListener("ping", [&](EventCustom* e) {
        ++heard;
        e->stopPropagation();
    });
    // Had this one been called first, the count would be 2, so the result also shows that
    // listeners of one name hear in the order of adding.
    dispatcher()->addCustomEventListener("ping", [&](EventCustom*) { ++heard; });
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, 1);
}

// Killer is the later sibling, so it hears first and destroys victim while that node's listener is
// still due in the same dispatch.
TEST_F(EventDispatcherTest, ANodeDestroyedWhileHearingTakesItsListenersAlong) {
    auto victim = node(scene);
    auto killer = node(scene);
    on(victim.get(), "victim");
    auto l = noting("killer");
    l->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("killer:began");
        // The second tap finds the pointer already null and must not touch the node again.
        if (victim) {
            victim->removeFromParentAndCleanup(false);
            victim = nullptr;  // the last reference: the node dies here
        }
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l.get(), killer.get());
    tap();
    tap();
    EXPECT_EQ(journal, (Journal{"killer:began", "killer:began"}));
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
}

TEST_F(EventDispatcherTest, MouseEventsCarryDesignLocationButtonAndWheel) {
    auto l = EventListenerMouse::create();
    std::vector<std::string> seen;
    auto note = [&](const char* what) {
        // The returned callback outlives this call, so the text pointer is copied. It points to a
        // string literal, while seen belongs to the test and is taken by reference.
        return [&seen, what](EventMouse* e) {
            seen.push_back(formatString("%s %g,%g b%d s%g", what, e->getLocation().x, e->getLocation().y,
                                        static_cast<int>(e->getButton()), e->getScrollY()));
        };
    };
    l->onMouseDown = note("down");
    l->onMouseUp = note("up");
    l->onMouseMove = note("move");
    l->onMouseScroll = note("scroll");
    dispatcher()->addEventListenerWithFixedPriority(l.get(), 1);
    view()->mouseMove(10, 758);
    view()->mouseDown(MouseButton::Right, 10, 758);
    view()->mouseUp(MouseButton::Right, 10, 758);
    // A scroll passes no position, yet the event reports 10,10, the place of the last mouse input.
    // Moves and scrolls have no button and show -1.
    view()->mouseScroll(0, -2);
    EXPECT_EQ(seen, (std::vector<std::string>{"move 10,10 b-1 s0", "down 10,10 b1 s0", "up 10,10 b1 s0",
                                              "scroll 10,10 b-1 s-2"}));
}

TEST_F(EventDispatcherTest, KeyboardListenersHearPressAndRelease) {
    auto n = node(scene);
    auto l = EventListenerKeyboard::create();
    std::vector<std::string> seen;
    l->onKeyPressed = [&](KeyCode k, Event*) {
        seen.push_back("down " + std::to_string(static_cast<int>(k)));
    };
    l->onKeyReleased = [&](KeyCode k, Event*) {
        seen.push_back(k == keyCodeFromName("BACK") ? "back up" : "other up");
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l.get(), n.get());
    view()->keyPressed(KeyCode::A);
    // Escape and the name "BACK" share one key code, so this release must be noted as "back up".
    view()->keyReleased(KeyCode::Escape);
    // Keys follow the same rule as touches: a frozen node hears nothing, so the press below leaves
    // no entry.
    n->setFrozen(true);
    view()->keyPressed(KeyCode::A);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"down " + std::to_string(static_cast<int>(KeyCode::A)), "back up"}));
}

TEST_F(EventDispatcherTest, CustomEventsGoByName) {
    std::vector<std::string> seen;
    int payload = 42;
    dispatcher()->addCustomEventListener("a", [&](EventCustom* e) {
        // The event carries a bare pointer, so sender and listener must agree on its type.
        seen.push_back("a " + std::to_string(*static_cast<int*>(e->getUserData())));
    });
    dispatcher()->addCustomEventListener("b", [&](EventCustom*) { seen.push_back("b"); });
    dispatcher()->dispatchCustomEvent("a", &payload);
    dispatcher()->dispatchCustomEvent("c");
    // Removes by name: the second "a" goes unheard while "b" still arrives. Sending "c", which has
    // no listener, does nothing.
    dispatcher()->removeCustomEventListeners("a");
    dispatcher()->dispatchCustomEvent("a", &payload);
    dispatcher()->dispatchCustomEvent("b");
    EXPECT_EQ(seen, (std::vector<std::string>{"a 42", "b"}));
}

// Of three taps only the last is heard. The first meets a disabled listener, the second a disabled
// dispatcher, and neither switch costs the listener its registration.
TEST_F(EventDispatcherTest, ADisabledDispatcherOrListenerDeliversNothing) {
    auto n = node(scene);
    auto l = on(n.get(), "n");
    l->setEnabled(false);
    tap();
    l->setEnabled(true);
    dispatcher()->setEnabled(false);
    tap();
    dispatcher()->setEnabled(true);
    tap();
    EXPECT_EQ(journal, (Journal{"n:began"}));
}

}  // namespace

/*
 * Drives a state machine whose states and events are integer tags. Events wait in a queue after
 * push_event and take effect when process runs; a transition then calls the leave callback of the
 * old state and the enter callback of the new one. The fixture registers its states and events
 * first, since transitions and start refer to them by tag, and the state callbacks write to a
 * shared journal. A test adds transitions, starts the machine, sends events and compares the
 * current tag or the journal. The later tests cover lookup by name, loading from XML and the
 * update callback.
 */
#include "sx/FiniteStateMachine.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "support/EngineTest.h"

namespace {

using sx::FiniteState::Machine;
using sx::FiniteState::MachineExt;
using sx::FiniteState::State;

// States and events are numbered separately, so kIdle and kGo are both 1 without clashing. Tags
// start at 1, which leaves cell 0 of a transition table empty.
enum { kIdle = 1, kWalk = 2, kDead = 3, kBase = 4 };
enum { kGo = 1, kStop = 2, kDie = 3, kFar = 9 };

// A machine whose states note when they are entered and left.
class FiniteStateTest : public test::EngineTest {
protected:
    // The tags have to be registered before a test touches them: machine.state(tag) asserts on a
    // tag it does not know.
    void SetUp() override {
        EngineTest::SetUp();
        for (int tag : {kIdle, kWalk, kDead, kBase}) addState(machine, tag);
        for (int tag : {kGo, kStop, kDie, kFar}) machine.add_event(tag);
    }
    // The callbacks take tag by value because they run long after this call has returned. A
    // state's enter callback is given on creation, its leave callback afterwards.
    void addState(Machine& m, int tag) {
        State& state = m.add_state(tag, [this, tag] { journal.push_back("enter " + std::to_string(tag)); });
        state.add_onDeactivateCallBack([this, tag] { journal.push_back("leave " + std::to_string(tag)); });
    }
    // Gives -1 while there is no current state. The tags used here are all positive, so the result
    // cannot be mistaken for one of them.
    int current() const { return machine.current_state() ? machine.current_state()->get_name() : -1; }
    // Runs one batch holding this event and returns the state after it. An event pushed by a
    // callback during that batch is still queued on return, so the result does not show its
    // effect.
    int send(int event) {
        machine.push_event(event);
        machine.process();
        return current();
    }

    Machine machine;
    std::vector<std::string> journal;
};

TEST_F(FiniteStateTest, FirstDefinitionOfATransitionWins) {
    State& idle = machine.state(kIdle);
    EXPECT_TRUE(idle.add_transition(kGo, kWalk));
    // The refusal is reported by the return value alone, and the stored target stays kWalk, which
    // the send below confirms.
    EXPECT_FALSE(idle.add_transition(kGo, kDead));
    machine.start(kIdle);
    EXPECT_EQ(send(kGo), kWalk);
}

TEST_F(FiniteStateTest, EventPushedFromACallbackWaitsForTheNextBatch) {
    machine.state(kIdle).add_transition(kGo, kWalk);
    machine.state(kWalk).add_transition(kStop, kIdle);
    // This callback runs inside process, while kGo is still being handled. Were kStop taken into
    // the same batch, the machine would be back in kIdle before send returned.
    machine.state(kWalk).add_onActivateCallBack([this] { machine.push_event(kStop); });
    machine.start(kIdle);
    EXPECT_EQ(send(kGo), kWalk);
    machine.process();
    EXPECT_EQ(current(), kIdle);
}

TEST_F(FiniteStateTest, EventsOfOneBatchApplyInOrder) {
    machine.state(kIdle).add_transition(kGo, kWalk);
    machine.state(kWalk).add_transition(kDie, kDead);
    machine.start(kIdle);
    // kIdle has no transition for kDie, so kDead can be reached only if kGo is applied first and
    // kDie is then looked up in kWalk.
    machine.push_event(kGo);
    machine.push_event(kDie);
    machine.process();
    EXPECT_EQ(current(), kDead);
}

TEST_F(FiniteStateTest, SelfTransitionLeavesAndReenters) {
    machine.state(kWalk).add_transition(kGo, kWalk);
    machine.start(kWalk);
    // Drops whatever start has written, so the comparison sees the transition alone.
    journal.clear();
    EXPECT_EQ(send(kGo), kWalk);
    EXPECT_EQ(journal, (std::vector<std::string>{"leave 2", "enter 2"}));
}

TEST_F(FiniteStateTest, EventWithoutTransitionChangesNothing) {
    machine.state(kIdle).add_transition(kGo, kWalk);
    machine.start(kIdle);
    journal.clear();
    EXPECT_EQ(send(kFar), kIdle);   // beyond every table, no inherited states
    EXPECT_EQ(send(kStop), kIdle);  // inside the table, no entry
    EXPECT_TRUE(journal.empty());
}

// The state asks its inherited states when its own table has no entry for the event, whether the
// table ends before the event or covers it with an empty entry.
TEST_F(FiniteStateTest, InheritedTransitionsServeWhereTheStateHasNone) {
    struct Case {
        const char* what;
        int ownEvent;  // -1: no own transition
        int event;
        int expected;
    };
    // The own transition leads to kIdle and the inherited one to kDead, so the final state tells
    // which table answered; staying in kWalk means neither did. An own entry for kFar (9)
    // stretches the table over kDie (3) and leaves that cell empty.
    const Case cases[] = {
        {"own table ends before the event", kGo, kDie, kDead},
        {"own table covers the event with an empty entry", kFar, kDie, kDead},
        {"own entry wins over the inherited one", kDie, kDie, kIdle},
        {"no table at all", -1, kDie, kDead},
        {"nobody knows the event", kGo, kStop, kWalk},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh machine, because a transition once defined cannot be replaced
        // and would leak into the next case.
        Machine m;
        for (int tag : {kIdle, kWalk, kDead, kBase}) m.add_state(tag);
        for (int tag : {kGo, kStop, kDie, kFar}) m.add_event(tag);
        m.state(kBase).add_transition(kDie, kDead);
        // Inheriting lends kBase's transitions to kWalk without entering kBase. The current state
        // stays kWalk until a transition is found.
        m.state(kWalk).inherit_transitions(kBase);
        if (c.ownEvent >= 0) m.state(kWalk).add_transition(c.ownEvent, kIdle);
        m.start(kWalk);
        m.push_event(c.event);
        m.process();
        EXPECT_EQ(m.current_state()->get_name(), c.expected) << c.what;
    }
}

TEST_F(FiniteStateTest, LatestInheritedStateIsAskedFirst) {
    // Both inherited states answer kDie, but with different targets: kIdle from the first one,
    // kDead from the one added last.
    machine.state(kIdle).add_transition(kDie, kIdle);
    machine.state(kBase).add_transition(kDie, kDead);
    machine.state(kWalk).inherit_transitions(kIdle);
    machine.state(kWalk).inherit_transitions(kBase);
    machine.start(kWalk);
    EXPECT_EQ(send(kDie), kDead);
}

TEST_F(FiniteStateTest, InheritanceInACircleEnds) {
    // Neither state knows kGo, so the lookup goes from kIdle to kWalk and back to kIdle. It has to
    // stop there and report no transition instead of recursing without end.
    machine.state(kIdle).inherit_transitions(kWalk);
    machine.state(kWalk).inherit_transitions(kIdle);
    machine.start(kIdle);
    EXPECT_EQ(send(kGo), kIdle);
}

TEST_F(FiniteStateTest, NegativeTagsAreRefusedAsTransitions) {
    State& idle = machine.state(kIdle);
    EXPECT_FALSE(idle.add_transition(-1, kWalk));
    // In a transition table -1 marks an empty cell, so as a target it could not be told from no
    // entry.
    EXPECT_FALSE(idle.add_transition(kGo, -1));
    EXPECT_TRUE(idle.transitions().empty());
    EXPECT_TRUE(logged("ignored"));
}

TEST_F(FiniteStateTest, UnknownNamesGiveTheDummy) {
    // A lookup by name returns a reference even for an unknown name, namely a dummy with tag -1.
    // Use is_exist_state to learn whether the name is real.
    EXPECT_EQ(machine.state("nowhere").get_name(), -1);
    EXPECT_EQ(machine.state("nowhere").get_string_name(), "dummy");
    EXPECT_EQ(machine.event("never").get_name(), -1);
    EXPECT_FALSE(machine.is_exist_state("nowhere"));
}

TEST_F(FiniteStateTest, DuplicateTagsAndNamesAreProgrammingErrors) {
    EXPECT_THROW(machine.add_state(kIdle), test::AssertionFailure);
    EXPECT_THROW(machine.add_event(kGo), test::AssertionFailure);
    machine.state(kIdle).set_string_name("idle");
    EXPECT_THROW(machine.state(kWalk).set_string_name("idle"), test::AssertionFailure);
    // By tag the rule is stricter than by name: an unregistered tag asserts and gives no dummy.
    EXPECT_THROW(machine.state(77), test::AssertionFailure);
}

// A machine with named states that records its hooks.
class NamedMachine : public MachineExt {
public:
    // The blank first entry makes the array index equal to the tag. Names are set in the
    // constructor because load resolves the XML by name and ignores what it cannot match.
    NamedMachine() {
        const char* states[] = {"", "idle", "walk", "dead"};
        const char* events[] = {"", "go", "stop", "die"};
        for (int i = 1; i <= 3; ++i) {
            add_state(i).set_string_name(states[i]);
            add_event(i).set_string_name(events[i]);
        }
    }
    std::vector<std::string> hooks;

protected:
    // Both hooks write to one list, so a test sees the order of the elements but not which hook
    // received them.
    void load_params(const pugi::xml_node& element) override { hooks.push_back(element.name()); }
    void load_other(const pugi::xml_node& element) override { hooks.push_back(element.name()); }
};

TEST_F(FiniteStateTest, TransitionsLoadByNameAndMisspeltOnesAreIgnored) {
    pugi::xml_document doc;
    // Under transitions, an element's name is the source state, and its first attribute reads
    // event="target".
    ASSERT_TRUE(doc.load_string(R"(<machine start_state="walk">
        <params speed="1"/>
        <transitions>
            <walk stop="idle" die="walk"/>
            <walk stop="dead"/>
            <idle go="walk"/>
            <idel go="dead"/>
            <idle die="deadd"/>
            <walk dye="dead"/>
        </transitions>
        <mover/>
    </machine>)"));
    NamedMachine m;
    // Loading also starts the machine in start_state, so there is a current state right after it
    // without a call to start.
    m.load(doc.document_element());
    EXPECT_EQ(m.hooks, (std::vector<std::string>{"params", "mover"}));
    ASSERT_NE(m.current_state(), nullptr);
    EXPECT_EQ(m.current_state()->get_string_name(), "walk");

    // Only the first attribute is read; the first definition for walk/stop stays.
    EXPECT_EQ(m.state("walk").transitions(), (std::vector<int>{-1, -1, 1}));
    // The index is the event tag and the value the target tag: go is 1 and walk is 2, hence {-1,
    // 2}. The refused line for die (3) has not lengthened the table.
    EXPECT_EQ(m.state("idle").transitions(), (std::vector<int>{-1, 2}));
    // This name is unknown too, so the state returned is the dummy. Its table must stay empty even
    // after the misspelt idel line.
    EXPECT_TRUE(m.state("nothing").transitions().empty());
    EXPECT_TRUE(logged("transition [idel] on event [go] to [dead] names no state"));
    EXPECT_TRUE(logged("transition [idle] on event [die] to [deadd] names no target state"));
    EXPECT_TRUE(logged("transition [walk] on event [dye] to [dead] names no event"));
}

TEST_F(FiniteStateTest, UpdateCallbackGetsTheData) {
    int seen = 0;
    // The data travels as an untyped pointer, so whoever calls update and whoever sets the
    // callback must agree on the type behind it. Here both use int.
    machine.state(kIdle).set_updateCallback([&seen](void* data) { seen = *static_cast<int*>(data); });
    int value = 42;
    // A state can be updated directly; the machine has not been started and kIdle is not current.
    machine.state(kIdle).update(&value);
    machine.state(kWalk).update(&value);  // no callback: nothing
    EXPECT_EQ(seen, 42);
}

}  // namespace

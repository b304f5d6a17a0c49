// The scripted event types, loaded from XML and run by their owner.
#include <algorithm>

#include "engine/audio/NullAudioDevice.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/director/Director.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/Events/EventAction.h"
#include "sx/Events/EventCreateNode.h"
#include "sx/Events/EventPlaySound.h"
#include "sx/Events/EventSetProperty.h"
#include "sx/common/NodePath.h"
#include "tests/sx/SxTest.h"

namespace {

// A node that takes a property of its own by name.
class Gauge : public sx::NodeExt_ {
public:
    static sx::IntrusivePtr<Gauge> create() { return eng::createWithInit<Gauge>(); }
    // Returns false for any other name, which lets the caller report the property as not handled.
    // An override hides the base class's other overloads of the same name, so the using line below
    // brings them back.
    bool setProperty(const std::string& property, const std::string& value) override {
        if (property != "level") return false;
        level = value;
        return true;
    }
    using NodeExt::setProperty;
    std::string level;
};

class EventsTest : public sxtest::SxTest {
protected:
    void SetUp() override {
        SxTest::SetUp();
        // The factory is shared by all tests in the process, so the static makes the booking
        // happen only once. The comma turns the call into a value the static can be initialised
        // with.
        static const bool booked = (sx::Factory::shared().book<Gauge>("gauge"), true);
        (void)booked;
        scene = runScene();
    }
    // A tree from XML, in the running scene.
    sx::IntrusivePtr<sx::NodeExt_> owner(const char* text) {
        // The tree must hang in the running scene, or the steps would not drive its actions. The
        // check is an EXPECT because an ASSERT can only stand in a function that returns nothing;
        // after a failed cast the result is null.
        auto node = build(text);
        auto* ext = dynamic_cast<sx::NodeExt_*>(node.ptr());
        EXPECT_NE(ext, nullptr);
        if (ext) scene->addChild(ext);
        return sx::IntrusivePtr<sx::NodeExt_>(ext);
    }
    // Loads a single event that belongs to no list; the tests run it by calling execute() with a
    // node of their choice.
    sx::IntrusivePtr<sx::EventBase> event(const char* text) { return sx::xmlLoader::load_event(xml(text)); }

    eng::Scene* scene = nullptr;
};

TEST_F(EventsTest, EveryTypeIsBookedAndReadsItsParameters) {
    for (const char* type : {"action", "runaction", "stopaction", "stopallaction", "runevent", "setproperty",
                             "playsound", "createnode"}) {
        SCOPED_TRACE(type);
        EXPECT_NE(sx::EventBase::create(type), nullptr);
    }
    // A type name that is no event gives null, even if it would name something else in a
    // description.
    EXPECT_EQ(sx::EventBase::create("sprite"), nullptr);

    auto run = event(R"(<runaction action="fade" target="a/b" targettags="1,2"/>)");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->getParam("action"), "fade");
    // Running and stopping are the same class and differ only in the state, which here comes from
    // the element's name without being written in the XML.
    EXPECT_EQ(static_cast<sx::EventAction*>(run.ptr())->getState(), "run");
    EXPECT_EQ(run->getPathToTarget(), "a/b");
    EXPECT_EQ(run->getTagsToTarget(), (std::vector<int>{1, 2}));
    EXPECT_EQ(static_cast<sx::EventAction*>(event("<stopaction/>").ptr())->getState(), "stop");

    sx::macros::set("click", "audio/sound/Click.mp3");
    auto sound =
        event(R"(<playsound sound="##click##" looped="yes" predelay="0.5" duration="2" panoram="-0.5"/>)");
    EXPECT_EQ(sound->getParam("sound"), "audio/sound/Click.mp3");
    EXPECT_EQ(sound->getParam("looped"), "yes");
    // Numbers are kept as numbers and written out with two decimals, so a parameter does not come
    // back as it was typed: "0.5" reads as "0.50".
    EXPECT_EQ(sound->getParam("predelay"), "0.50");
    EXPECT_EQ(sound->getParam("duration"), "2.00");
    EXPECT_EQ(sound->getParam("panoram"), "-0.50");
    // A parameter the event does not know gives an empty text and not an error.
    EXPECT_EQ(sound->getParam("other"), "");

    // Values outside the allowed set are found while the event is loaded, so it need not run for
    // the log line to appear. The line quotes the condition that failed.
    event(R"(<playsound panoram="3"/>)");
    EXPECT_TRUE(logged("_panoram >= -1 && _panoram <= 1"));
    event(R"(<action state="later"/>)");
    EXPECT_TRUE(logged(R"(_state == "run" || _state == "stop")"));
}

TEST_F(EventsTest, AStoredActionRunsAsAFreshCopyEveryTime) {
    auto node = owner(R"(
        <node type="nodeext" name="owner">
          <actions><a name="grow" value="ScaleBy[1,2,2]"/></actions>
          <events>
            <list name="run"><runaction action="grow"/></list>
            <list name="stop"><stopaction action="grow"/></list>
          </events>
        </node>)");
    // Only for looking at: the node keeps the stored action, and this pointer serves to show that
    // it never gets a target.
    eng::Action* stored = node->getAction("grow").ptr();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // ScaleBy works from the scale it finds, and stopping leaves the node where it was, so
        // each round has to begin at 1 again.
        node->setScale(1);
        ASSERT_TRUE(node->runEvent("run"));
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        // Starts the copy with a step of no time; the next half second is then half of its run,
        // and the scale is 1 + (2 - 1) * 0.5 = 1.5.
        step(0);
        step(0.5f);
        EXPECT_NEAR(node->getScaleX(), 1.5f, 1e-3);
        EXPECT_FALSE(stored->getTarget()) << "the stored action itself never runs";
        node->runEvent("stop");
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        // Time passes without a change to show that the copy was really stopped and not merely
        // hidden from the count.
        step(0.5f);
        EXPECT_NEAR(node->getScaleX(), 1.5f, 1e-3);
    }
    // Two copies at once: a stop stops both.
    node->runEvent("run");
    // Running the list again does not replace the copy already under way but adds another beside
    // it.
    node->runEvent("run");
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->runEvent("stop");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EventsTest, MissingTargetOrActionIsLoggedAndNothingRuns) {
    auto node = owner(R"(
        <node type="nodeext" name="owner">
          <actions><a name="fade" value="FadeOut[1]"/></actions>
          <events>
            <list name="nowhere"><runaction action="fade" target="no/such"/></list>
            <list name="unknown"><runaction action="wobble"/></list>
          </events>
        </node>)");
    // The two failures are kept apart: a missing target is reported with the owner and the path, a
    // missing action with the owner and its name.
    node->runEvent("nowhere");
    EXPECT_TRUE(logged("EventAction::execute: cannot find target. context: [owner], path: [no/such]"));
    node->runEvent("unknown");
    EXPECT_TRUE(logged("EventAction::execute: cannot find action. context: [owner], action name: [wobble]"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EventsTest, TargetsByTagsThenPathThenOwner) {
    auto node = owner(R"(
        <node type="nodeext" name="owner">
          <children>
            <node type="node" name="panel" tag="4"><children><node type="node" name="title" tag="7"/></children></node>
            <node type="node" name="other" tag="9"/>
          </children>
          <events>
            <list name="both"><record mark="both" targettags="4,7" target="other"/></list>
            <list name="path"><record mark="path" target="panel/title"/></list>
            <list name="self"><record mark="self"/></list>
            <list name="none"><record mark="none" targettags="4,8"/></list>
          </events>
        </node>)");
    // Tags are followed one level at a time: 4 finds the panel and 7 the title within it, and the
    // path "other" is not used. Without tags the path decides, and without either the event goes
    // to its owner. In the last list there is no 8 below the panel, and the result is no target at
    // all, not a fall back to the owner.
    for (const char* list : {"both", "path", "self", "none"}) node->runEvent(list);
    EXPECT_EQ(sxtest::journal(), (std::vector<std::string>{"event:both@title", "event:path@title",
                                                           "event:self@owner", "event:none@none"}));
}

TEST_F(EventsTest, StopAllActionsAndRunEventOnTargets) {
    auto node = owner(R"(
        <node type="nodeext" name="owner">
          <children><node type="nodeext" name="inner">
            <events><list name="hello"><record mark="inner"/></list></events>
          </node></children>
          <events>
            <list name="calm"><stopallaction target="inner"/></list>
            <list name="lost"><stopallaction target="gone"/></list>
            <list name="greet"><runevent event="hello" target="inner"/><runevent event="hello" target="gone"/></list>
          </events>
        </node>)");
    eng::Node* inner = node->getChildByName("inner");
    // Gives the inner node something to stop; without it the count of 0 below would prove nothing.
    inner->runAction(sx::xmlLoader::load_action(std::string("RotateBy[1,90]")).ptr());
    node->runEvent("calm");
    EXPECT_EQ(inner->getNumberOfRunningActions(), 0u);
    node->runEvent("lost");
    EXPECT_TRUE(logged("EventStopAllAction: no target [gone]"));
    // Of the two events in this list the second has no target. It does nothing, so the journal
    // holds one entry, written by the inner node's own list.
    node->runEvent("greet");
    EXPECT_EQ(sxtest::journal(), (std::vector<std::string>{"event:inner@inner"}));
}

TEST_F(EventsTest, ListsRunningOneAnotherEndlesslyAreCut) {
    auto node = owner(R"(
        <node type="nodeext" name="owner">
          <events>
            <list name="ring"><record mark="ring"/><runevent event="ring"/></list>
            <list name="fan"><runevent event="fan"/><runevent event="fan"/><runevent event="fan"/></list>
          </events>
        </node>)");
    node->runEvent("ring");
    // The list writes its mark before it runs itself again, so the journal counts the runs: the
    // first one from the test and 32 from the event, before the next is refused.
    EXPECT_EQ(sxtest::journal().size(), 33u);
    EXPECT_TRUE(logged("EventRunEvent: event lists run one another too often at [ring]"));
    logLines.clear();
    // Here each run would start three more. A limit on depth alone would still allow numbers in
    // the order of 3 to the power of 32, so the count of all runs has to be limited too.
    node->runEvent("fan");
    // One line for each of the list's own three runs, each cut after its budget.
    EXPECT_EQ(linesWith("EventRunEvent: event lists run one another too often at [fan]"), 3);
    // A later run starts afresh.
    sxtest::journal().clear();
    // The same 33 marks as the first time show that nothing of the used up budget remains once the
    // outermost run has returned.
    node->runEvent("ring");
    EXPECT_EQ(sxtest::journal().size(), 33u);
}

TEST_F(EventsTest, SetPropertyFallsBackToTheNameHandler) {
    sx::macros::set("half", "128");
    auto node = owner(R"(
        <node type="nodeext" name="owner">
          <children><node type="gauge" name="gauge"/></children>
          <events>
            <list name="dim"><setproperty target="gauge" property="opacity" value="##half##"/></list>
            <list name="fill"><setproperty target="gauge" property="level" value="3"/></list>
            <list name="odd"><setproperty target="gauge" property="wobble" value="1"/></list>
          </events>
        </node>)");
    auto* gauge = node->getChildByName<Gauge>("gauge");
    // The macro in the value is expanded before the property is set, so the opacity becomes 128.
    node->runEvent("dim");
    EXPECT_EQ(gauge->getOpacity(), 128);
    // This name is known only to the gauge's own setProperty(), which stores the text as it is.
    node->runEvent("fill");
    EXPECT_EQ(gauge->level, "3");
    EXPECT_FALSE(logged("not dispathed")) << "a name the table lacks goes straight to its handler";
    // The gauge's handler refuses this name by returning false, and that answer is what leads to
    // the log line.
    node->runEvent("odd");
    EXPECT_TRUE(logged("EventSetProperty: property [wobble] not handled by node [gauge]"));
}

TEST_F(EventsTest, PlaySoundWaitsItsPredelayOnce) {
    auto node = owner(R"(
        <node type="nodeext" name="owner">
          <events><list name="click"><playsound sound="sx/click.wav" predelay="0.5"/></list></events>
        </node>)");
    // Long enough that the sound is still playing when it is counted at the end.
    soundsLast(5);
    node->runEvent("click");
    step(0.2f);
    node->runEvent("click");
    EXPECT_TRUE(playingSounds() == 0);
    // The list runs this very object each time and not a copy, so its waiting state is shared by
    // both clicks. While it waits there is no sound and the number is -1.
    auto* event = static_cast<sx::EventPlaySound*>(node->getEventsList("click")->events()[0].ptr());
    EXPECT_EQ(event->getSoundNumber(), -1);
    step(0.2f);
    // Now 0.6 seconds have passed since the first click but only 0.4 since the second. The sound
    // is heard because the second click does not begin the wait of 0.5 anew.
    step(0.2f);
    EXPECT_EQ(playingSounds(), 1u) << "played once, not twice";
    EXPECT_NE(event->getSoundNumber(), -1);
}

TEST_F(EventsTest, ALoopStopsAfterItsDurationAndIsNotStartedTwice) {
    auto node = owner(R"(
        <node type="nodeext" name="owner">
          <events><list name="hum"><playsound sound="sx/click.wav" looped="yes" duration="1"/></list></events>
        </node>)");
    node->runEvent("hum");
    ASSERT_EQ(playingSounds(), 1u);
    step(0.5f);
    node->runEvent("hum");
    EXPECT_EQ(playingSounds(), 1u) << "the loop still playing is not started again";
    // Brings the time to 1.1 seconds after the first run but only 0.6 after the second, so the run
    // in between has not made the loop last longer.
    step(0.3f, 2);
    EXPECT_TRUE(playingSounds() == 0) << "stopped after its duration";
    // A later run loops again, and stops again.
    node->runEvent("hum");
    EXPECT_EQ(playingSounds(), 1u);
    // Two steps of 0.6 pass the duration of one second, counted from this new run.
    step(0.6f, 2);
    EXPECT_TRUE(playingSounds() == 0);
}

TEST_F(EventsTest, ALoopFromBeforeANewAudioDeviceNeitherBlocksNorStopsTheNewSounds) {
    auto node = owner(R"(
        <node type="nodeext" name="owner">
          <events><list name="hum"><playsound sound="sx/click.wav" looped="yes" duration="1"/></list></events>
        </node>)");
    // A fresh device numbers its sounds from the start, as the one replacing it does.
    director()->setBackend(std::make_unique<eng::HeadlessBackend>());
    node->runEvent("hum");
    auto* event = static_cast<sx::EventPlaySound*>(node->getEventsList("hum")->events()[0].ptr());
    const int before = event->getSoundNumber();
    ASSERT_NE(before, -1);

    director()->setBackend(std::make_unique<eng::HeadlessBackend>());
    // The event must not offer a number from the old device, since it may already stand for
    // another sound.
    EXPECT_EQ(event->getSoundNumber(), -1);
    // Takes the number that the old loop had, which sets up the mix-up this test is about.
    const int other = sx::AudioEngine::shared().playEffect("sx/click.wav", true);
    ASSERT_EQ(other, before) << "the new device hands the old number out again";
    // If the event still believed in its old number, it would see a loop playing under it and
    // start nothing.
    node->runEvent("hum");
    EXPECT_EQ(playingSounds(), 2u) << "the old number does not stand for the loop any more";
    // After 1.2 seconds the new loop has passed its duration. Its stop must go to its own number
    // and not to the earlier one, which is the other sound's now.
    step(0.6f, 2);
    EXPECT_TRUE(sx::AudioEngine::shared().isEffectPlaying(other)) << "the loop's stop leaves the other sound";
    EXPECT_EQ(playingSounds(), 1u);
}

TEST_F(EventsTest, APendingSoundOutlivesItsList) {
    soundsLast(5);
    auto sound = event(R"(<playsound sound="sx/click.wav" predelay="0.3"/>)");
    auto node = owner(R"(<node type="nodeext" name="owner"/>)");
    sound->execute(node.ptr());
    sx::EventBase* raw = sound.ptr();
    // Gives up the test's own reference while the sound still waits. The event stays alive through
    // the pending play alone, so the raw pointer may be used only until that play is done.
    sound = nullptr;
    EXPECT_EQ(raw->getReferenceCount(), 1) << "held by its pending play";
    // Makes 0.4 seconds, past the predelay of 0.3.
    step(0.2f, 2);
    EXPECT_EQ(playingSounds(), 1u);
}

TEST_F(EventsTest, ALoopWithoutDurationPlaysOnce) {
    auto sound = event(R"(<playsound sound="sx/click.wav" looped="yes"/>)");
    auto node = owner(R"(<node type="nodeext" name="owner"/>)");
    sound->execute(node.ptr());
    // A loop needs a duration, as nothing else would end it. The event logs the failed condition
    // and turns the loop off, which the parameter then shows.
    EXPECT_TRUE(logged("_looped ? _duration > 0 : true"));
    EXPECT_EQ(sound->getParam("looped"), "no");
    // No sound length is set in this test; two steps suffice for the single play to end, where a
    // loop would still be counted.
    step(kStep, 2);
    EXPECT_TRUE(playingSounds() == 0);
}

TEST_F(EventsTest, AMissingSoundPlaysNothing) {
    auto sound = event(R"(<playsound sound="##sound_dir##Nothing##sound_ext##"/>)");
    auto node = owner(R"(<node type="nodeext" name="owner"/>)");
    // A sound that cannot be played leaves the event with the number -1, just as before its first
    // run.
    sound->execute(node.ptr());
    EXPECT_TRUE(playingSounds() == 0);
    EXPECT_EQ(static_cast<sx::EventPlaySound*>(sound.ptr())->getSoundNumber(), -1);
}

TEST_F(EventsTest, CreateNodeInlineOnceAndByPathEachTime) {
    auto node = owner(R"(
        <node type="nodeext" name="owner" pos="100x40">
          <children><node type="node" name="layer"/></children>
          <events>
            <list name="badge">
              <createnode target="layer" additionalzorder="100" posinfo_offset="10x20" posinfo_method="0">
                <node type="node" name="inline"/>
              </createnode>
            </list>
            <list name="part">
              <createnode target="layer" additionalzorder="5"><path file="sx/badge.xml"/></createnode>
            </list>
          </events>
        </node>)");
    eng::Node* layer = node->getChildByName("layer");
    // The inline node is a single object that the event keeps, so running the list three times
    // still leaves one child.
    for (int i = 0; i < 3; ++i) node->runEvent("badge");
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    eng::Node* added = layer->getChildByName("inline");
    ASSERT_NE(added, nullptr);
    // The owner's position plus the offset: 100 + 10 and 40 + 20. The order in depth is the
    // additional value minus the resulting y, so a node placed higher is drawn further back.
    EXPECT_EQ(added->getPosition(), eng::Vec2(110, 60));
    EXPECT_EQ(added->getLocalZOrder(), 40);  // 100 - 60
    for (int i = 0; i < 2; ++i) node->runEvent("part");
    // The inline node and two more: a description given by its path is loaded anew on each run.
    EXPECT_EQ(layer->getChildrenCount(), 3u);
    for (const auto& child : layer->getChildren()) {
        // The inline node has its own offset and additional order and was checked above. The
        // others have no offset, so they sit exactly at the owner's position.
        if (child.get() == added) continue;
        EXPECT_EQ(child->getPosition(), eng::Vec2(100, 40));
        EXPECT_EQ(child->getLocalZOrder(), -35);  // 5 - 40
    }
}

TEST_F(EventsTest, ADescriptionThatCreatesItselfStopsWithALogLine) {
    auto window = sx::xmlLoader::load_node("sx/selfcreating.xml");
    // Reaching the limit ends only the creation of further nodes; the window itself is still
    // returned with those made so far.
    ASSERT_NE(window, nullptr);
    scene->addChild(window.ptr());
    int depth = 0;
    // Walks down by the first child, so each node counted was created inside the one above it.
    for (eng::Node* n = window.ptr(); n && !n->getChildren().empty(); n = n->getChildren().front().get())
        ++depth;
    EXPECT_EQ(depth, sx::EventCreateNode::kMaxNesting);
    EXPECT_TRUE(logged("[sx/selfcreating.xml] creates nodes inside their own creation"));
    // Told once for the whole chain.
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                            [](const std::string& l) { return l.find("own creation") != std::string::npos; }),
              1);
}

}  // namespace

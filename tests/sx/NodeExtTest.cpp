/*
 * Builds node trees from XML and checks what the loaded nodes can do afterwards: run named event
 * lists, give out named actions, find descendants by path, load another description into
 * themselves and be held by the loader's directory. Test events and probes write strings to a
 * shared journal, where "event:2@child" means that the event marked 2 ran on the node named child.
 * The order of the entries is checked too, so it must stay stable.
 */
#include "sx/NodeExt.h"

#include "engine/actions/Actions.h"
#include "tests/sx/SxTest.h"

namespace {

using Journal = std::vector<std::string>;

class NodeExtTest : public sxtest::SxTest {};

// The two blocks both define "show", with two records and one, and the result is a single list of
// three in document order. A record without a target runs on the owner; the others find the child
// by name or by tag.
TEST_F(NodeExtTest, EventListsOfOneNameAreJoined) {
    auto node = build(R"(
        <node type="nodeext" name="owner">
          <events>
            <list name="show"><record mark="1"/><record mark="2" target="child"/></list>
            <list name="hide"><record mark="h"/></list>
          </events>
          <children><node type="node" name="child" tag="7"/></children>
          <events>
            <list name="show"><record mark="3" targettags="7"/></list>
          </events>
        </node>)");
    auto* ext = dynamic_cast<sx::NodeExt*>(node.ptr());
    ASSERT_NE(ext, nullptr);
    EXPECT_TRUE(ext->runEvent("show"));
    EXPECT_EQ(sxtest::journal(), (Journal{"event:1@owner", "event:2@child", "event:3@child"}));
    EXPECT_FALSE(ext->runEvent("no_such_list"));
    // Running does not change the lists.
    EXPECT_EQ(ext->getEventsList("show")->size(), 3u);
    EXPECT_EQ(ext->getEventsList("hide")->size(), 1u);
}

TEST_F(NodeExtTest, ActionsByName) {
    auto node = build(R"(
        <node type="nodeext">
          <actions>
            <action name="fade" value="FadeOut[0.5]"/>
            <action name="move" value="MoveBy[1,10,0]"/>
            <action name="move" value="MoveBy[2,10,0]"/>
          </actions>
        </node>)");
    auto* ext = dynamic_cast<sx::NodeExt*>(node.ptr());
    ASSERT_NE(ext, nullptr);
    ASSERT_NE(ext->getAction("fade"), nullptr);
    auto move = ext->getAction("move");
    ASSERT_NE(move, nullptr);
    // Two actions share the name "move", with durations of 1 and 2 seconds. The later one wins,
    // unlike event lists, which are joined.
    EXPECT_FLOAT_EQ(dynamic_cast<eng::FiniteTimeAction*>(move.ptr())->getDuration(), 2);
    EXPECT_EQ(ext->getAction("none"), nullptr);
}

TEST_F(NodeExtTest, ChildrenByPathAndTags) {
    auto node = build(R"(
        <node type="nodeext">
          <children><node type="node" name="a" tag="1"><children><node type="node" name="b" tag="2"/></children></node></children>
        </node>)");
    auto* ext = dynamic_cast<sx::NodeExt*>(node.ptr());
    ASSERT_NE(ext, nullptr);
    eng::Node* b = node->getChildByName("a")->getChildByName("b");
    // Text paths go by node names, integer paths by tags, and both reach the same node.
    EXPECT_EQ(ext->getChildByPath("a/b"), b);
    EXPECT_EQ(ext->getChildByPath(std::vector<int>{1, 2}), b);
    EXPECT_EQ(ext->getChildByPath("a/c"), nullptr);
    // Tag 2 does exist, but on a grandchild; a path step looks at direct children only.
    EXPECT_EQ(ext->getChildByPath(std::vector<int>{2}), nullptr);
}

TEST_F(NodeExtTest, LoadFromADirectoryAndAFile) {
    auto probe = sxtest::Probe::create();
    probe->load("sx", "part.xml");
    EXPECT_NE(probe->getChildByName("inner"), nullptr);
    EXPECT_EQ(sxtest::journal(), (Journal{"loaded:", "loaded:inner"}));
    auto other = sxtest::Probe::create();
    // The directory may be given with or without its closing slash.
    other->load("sx/", "part.xml");
    EXPECT_NE(other->getChildByName("inner"), nullptr);
    // An empty name does nothing; a missing file is logged and changes nothing.
    sxtest::journal().clear();
    auto empty = sxtest::Probe::create();
    empty->load("");
    empty->load("sx/no_such_part.xml");
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_TRUE(sxtest::journal().empty());
    EXPECT_TRUE(logged("cannot read file [sx/no_such_part.xml]"));
}

TEST_F(NodeExtTest, TheDirectoryHoldsItsNodes) {
    auto probe = sxtest::Probe::create();
    EXPECT_EQ(probe->getReferenceCount(), 1);
    // The directory takes a reference of its own, seen as the count going from 1 to 2. A booked
    // node therefore stays alive until it is unbooked, and each booking needs its counterpart.
    sx::xmlLoader::bookDirectory(probe.ptr());
    EXPECT_EQ(probe->getReferenceCount(), 2);
    sx::xmlLoader::unbookDirectory(probe.ptr());
    EXPECT_EQ(probe->getReferenceCount(), 1);
}

}  // namespace

/*
 * Drives the XML loader with short inline descriptions and a few files, then inspects the tree,
 * the log and a journal of calls. build() makes a new node from a description, while
 * xmlLoader::load() applies one to a node that already exists; several tests use both in turn to
 * see what a second description changes. Macros set by a test or by an element stay visible to the
 * loads after it, and log and journal keep growing until cleared, so the order of steps inside a
 * test matters. Two node classes defined here act during init(), one booking a property and one
 * throwing.
 */
#include "sx/loadxml/xmlLoader.h"

#include <new>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "sx/MenuItem.h"
#include "sx/ScrollMenu.h"
#include "sx/Text.h"
#include "sx/common/NodePath.h"
#include "tests/sx/SxTest.h"

namespace {

using Journal = std::vector<std::string>;

class XmlLoaderTest : public sxtest::SxTest {};

// Counts direct children without a name. This reveals a template applied twice: a named child
// would be found again and reconfigured, but an unnamed one cannot be looked up, so a second pass
// adds another.
size_t unnamedChildren(eng::Node* node) {
    size_t n = 0;
    for (const auto& child : node->getChildren()) n += child->getName().empty();
    return n;
}

TEST_F(XmlLoaderTest, BuildsNestedTreesInDocumentOrder) {
    auto root = build(R"(
        <node type="nodeext" name="root" pos="10x20">
          <children>
            <node type="sprite" name="a" z="2"/>
            <node type="node" name="b">
              <children><node type="label" name="b1" text="hi"/></children>
            </node>
            <node type="menu" name="c"/>
          </children>
        </node>)");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(dynamic_cast<sx::NodeExt_*>(root.ptr()), nullptr);
    EXPECT_EQ(root->getPosition(), eng::Vec2(10, 20));
    const auto& children = root->getChildren();
    ASSERT_EQ(children.size(), 3u);
    // Sorted by z: b and c (z 0) in document order, then a.
    EXPECT_EQ(children[0]->getName(), "b");
    EXPECT_EQ(children[1]->getName(), "c");
    EXPECT_EQ(children[2]->getName(), "a");
    // The typed lookup covers two things at once: that b1 sits below b, and that the type "label"
    // builds an sx::Text.
    auto* label = sx::getNodeByPath<sx::Text>(root.ptr(), "b/b1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "hi");
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(XmlLoaderTest, ChildrenFoundByNameOrPathAreReconfigured) {
    auto root = build(R"(
        <node type="node" name="root">
          <children>
            <node type="node" name="panel"><children><node type="sprite" name="icon"/></children></node>
          </children>
        </node>)");
    ASSERT_NE(root, nullptr);
    eng::Node* panel = root->getChildByName("panel");
    // The outer element needs no type because the node exists. "panel" is found by name among the
    // children and "panel/icon" by a path starting at root; "extra" matches nothing and is built
    // from its type.
    sx::xmlLoader::load(root.ptr(), xml(R"(
        <node>
          <children>
            <node name="panel" x="5"/>
            <node path="panel/icon" visible="no"/>
            <node type="node" name="extra"/>
          </children>
        </node>)"));
    // The old panel plus extra. A count of 3 would mean that panel was built again instead of
    // found.
    EXPECT_EQ(root->getChildrenCount(), 2u);
    EXPECT_EQ(root->getChildByName("panel"), panel);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 5);
    EXPECT_EQ(panel->getChildrenCount(), 1u);
    EXPECT_FALSE(panel->getChildByName("icon")->isVisible());
    EXPECT_NE(root->getChildByName("extra"), nullptr);
}

TEST_F(XmlLoaderTest, TemplatesAreAppliedOnce) {
    // Built from the template, at the root and as a child.
    auto fromTemplate = build(R"(<node template="sx/badge.xml" name="own"/>)");
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_EQ(fromTemplate->getName(), "own");
    // "fresh" has no type and takes it from the template, while "existing" is built here without
    // the template, which the second load then applies to it.
    auto root = build(R"(
        <node type="node">
          <children>
            <node name="fresh" template="sx/badge.xml"/>
            <node type="nodeext" name="existing"/>
            <node type="node" name="holder"><children><node type="nodeext" name="deep"/></children></node>
          </children>
        </node>)");
    ASSERT_NE(root, nullptr);
    // Applied to a child found by name: the template's unnamed sprite, its event and its animation
    // come once.
    sx::xmlLoader::load(root.ptr(), xml(R"(
        <node><children><node name="existing" template="sx/badge.xml"/></children></node>)"));
    for (eng::Node* node :
         {fromTemplate.ptr(), root->getChildByName("fresh"), root->getChildByName("existing")}) {
        ASSERT_NE(node, nullptr);
        SCOPED_TRACE(node->getName());
        // One of each per node, whichever way the template arrived. Applying it a second time
        // would add another sprite, another running action and another event to the "show" list.
        EXPECT_EQ(unnamedChildren(node), 1u);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        auto* ext = dynamic_cast<sx::NodeExt*>(node);
        ASSERT_NE(ext, nullptr);
        ASSERT_NE(ext->getEventsList("show"), nullptr);
        EXPECT_EQ(ext->getEventsList("show")->size(), 1u);
    }
    EXPECT_EQ(root->getChildByName("fresh")->getChildrenCount(), 1u);
}

TEST_F(XmlLoaderTest, ATemplateUsedOverAndOverReadsItsUsersMacrosEachTime) {
    // From its second use on, a file's elements are read from what it keeps.
    auto root = build(R"(
        <node type="node">
          <children>
            <node template="sx/caption.xml" macroses="caption:one,caption_name:c1"/>
            <node template="sx/caption.xml" macroses="caption:two,caption_name:c2"/>
            <node template="sx/caption.xml" macroses="caption:three,caption_name:c3" x="4"/>
          </children>
        </node>)");
    ASSERT_NE(root, nullptr);
    const std::pair<const char*, const char*> expected[] = {{"c1", "one"}, {"c2", "two"}, {"c3", "three"}};
    // What is kept from the first use has to be the text with its macros unexpanded. If the
    // expanded text were kept, the later uses would again be called c1 and read "one", and the
    // lookups of c2 and c3 would fail.
    for (const auto& [name, caption] : expected) {
        auto* label = root->getChildByName<sx::Text>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->getString(), caption);
        // The label shows the expanded caption but remembers the text as written.
        EXPECT_EQ(label->getSourceString(), "##caption##");
    }
    // An attribute of the using element is applied as well as the template's own.
    EXPECT_FLOAT_EQ(root->getChildByName("c3")->getPositionX(), 4);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

// A node that books a property of its own when it is made, as a module may do on first use.
class LateBooking : public sx::NodeExt_ {
public:
    // Joins the name booked in init() to the handling in setProperty(), so both must use this
    // constant. It lies outside the built-in numbers, which run from 20 to 81.
    static constexpr int kLate = 190;
    static sx::IntrusivePtr<LateBooking> create() { return eng::createWithInit<LateBooking>(); }
    bool init() override {
        sx::xmlLoader::bookProperty("late_booked", kLate);
        return NodeExt_::init();
    }
    // Returning false for other numbers lets them go on to the loader's own table; returning true
    // ends the search. The using declaration below is needed because an override hides the base's
    // overloads of the same name.
    bool setProperty(int property, std::string_view value) override {
        if (property != kLate) return false;
        sxtest::journal().push_back("late_booked=" + std::string(value));
        return true;
    }
    using NodeExt::setProperty;
};

TEST_F(XmlLoaderTest, APropertyBookedWhileTheNodeIsMadeIsKnownToItsElement) {
    // The factory is shared and outlives a single test, so the check keeps a repeated run in one
    // process from booking the type twice.
    if (!sx::Factory::shared().isBooked("latebooking"))
        sx::Factory::shared().book<LateBooking>("latebooking");
    // The element is read before its node exists; the name is booked by the node's init().
    auto node = build(R"(<node type="latebooking" late_booked="7"/>)");
    ASSERT_NE(node, nullptr);
    // Exactly one entry: the value arrives, and arrives once.
    EXPECT_EQ(sxtest::journal(), Journal{"late_booked=7"});
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

// A node whose init() asks for more memory than there is, as a description naming a huge picture
// or text may make one do.
class MemoryHog : public sx::NodeExt_ {
public:
    static sx::IntrusivePtr<MemoryHog> create() { return eng::createWithInit<MemoryHog>(); }
    // Throws the exception directly, so the test needs no real shortage of memory.
    bool init() override { throw std::bad_alloc(); }
};

TEST_F(XmlLoaderTest, ADescriptionNeedingMoreMemoryThanThereIsIsLoggedNotFatal) {
    if (!sx::Factory::shared().isBooked("memoryhog")) sx::Factory::shared().book<MemoryHog>("memoryhog");
    auto root =
        build(R"(<node type="nodeext" name="root"><children><node type="memoryhog"/></children></node>)");
    // The failing node is a child, yet the whole build gives nullptr and not a tree with a gap in
    // it.
    EXPECT_EQ(root, nullptr);
    EXPECT_TRUE(logged("needs more memory than there is; not loaded"));
    EXPECT_TRUE(sx::xmlLoader::currentFile().empty()) << "the loader's state is left clean";
    auto layer = sx::NodeExt_::create();
    // Here the outer node belongs to the caller and cannot be withdrawn. The exception must still
    // stay inside load(), and the layer ends up without the failed child.
    sx::xmlLoader::load(layer.ptr(), xml(R"(<node><children><node type="memoryhog"/></children></node>)"));
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    logLines.clear();
    EXPECT_NE(build(R"(<node type="nodeext"/>)"), nullptr) << "later loads work";
}

TEST_F(XmlLoaderTest, TypeBesideATemplateOverridesIt) {
    // The type beside the template decides the class that is made, while the template's content is
    // still applied, which the single unnamed child shows.
    auto node = build(R"(<node type="spriteext" template="sx/badge.xml"/>)");
    ASSERT_NE(dynamic_cast<sx::SpriteExt*>(node.ptr()), nullptr);
    EXPECT_EQ(unnamedChildren(node.ptr()), 1u);
}

TEST_F(XmlLoaderTest, ATemplateThatIncludesItselfIsCut) {
    auto node = sx::xmlLoader::load_node("sx/loop_a.xml");
    EXPECT_EQ(node, nullptr);
    EXPECT_TRUE(logged("template [sx/loop_a.xml] includes itself"));
    // The whole loop, so that the designer sees where to cut it.
    EXPECT_TRUE(
        logged("includes itself: sx/loop_a.xml -> sx/loop_b.xml -> sx/loop_a.xml; not applied again"));
    // The same loop asked about from its other file is written starting there: b, a, b. The chain
    // therefore depends on where the walk begins, not on a fixed order of the files.
    EXPECT_EQ(
        sx::xmlLoader::templateChain("sx/loop_b.xml").problem,
        "template [sx/loop_b.xml] includes itself: sx/loop_b.xml -> sx/loop_a.xml -> sx/loop_b.xml; not "
        "applied again");
}

TEST_F(XmlLoaderTest, MacrosInAttributesAndMacroses) {
    sx::macros::set("caption", "Start");
    // An element's macros are defined before its own attributes are read: w:100 and h:50 turn the
    // size into "100x50", and lname names the very label that defines it. A macro may use another,
    // so gap becomes 100 and is later the x of sibling.
    auto root = build(R"(
        <node type="node" macroses="w:100,h:50" size="##w##x##h##">
          <macroses><macro name="gap" value="##w##"/></macroses>
          <children>
            <node type="label" name="##lname##" macroses="lname:title" text="##caption##"/>
            <node type="node" name="sibling" x="##gap##" y="##lname##"/>
            <node template="sx/caption.xml" macroses="caption:From template,caption_name:capt"/>
          </children>
        </node>)");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), eng::Size(100, 50));
    auto* title = root->getChildByName<sx::Text>("title");
    ASSERT_NE(title, nullptr);
    // The last child gives caption another value for its template, yet this label keeps "Start",
    // the value in force when its text was set.
    EXPECT_EQ(title->getString(), "Start");
    EXPECT_EQ(title->getSourceString(), "##caption##");
    // Macros defined by an earlier element stay defined for the later ones.
    eng::Node* sibling = root->getChildByName("sibling");
    ASSERT_NE(sibling, nullptr);
    EXPECT_FLOAT_EQ(sibling->getPositionX(), 100);
    // A template sees its user's macros.
    auto* fromTemplate = root->getChildByName<sx::Text>("capt");
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_EQ(fromTemplate->getString(), "From template");
    // Macros defined by elements are still there after the build has ended.
    EXPECT_EQ(sx::macros::get("lname"), "title");
}

TEST_F(XmlLoaderTest, OnLoadedRunsOncePerNodeOutermostFirst) {
    auto root = build(R"(
        <node type="probe" name="root">
          <children>
            <node type="probe" name="a"><children><node type="probe" name="a1"/></children></node>
            <node name="b" template="sx/badge.xml" type="probe"/>
            <node type="selfloading" name="c"/>
          </children>
        </node>)");
    ASSERT_NE(root, nullptr);
    // A parent comes before its children, and siblings follow document order: root, a, a1, b, c.
    // The node c loads a description of its own while the outer load is still running, and its
    // inner node is called after it, at the end of the list.
    EXPECT_EQ(sxtest::journal(),
              (Journal{"loaded:root", "loaded:a", "loaded:a1", "loaded:b", "loaded:c", "loaded:inner"}));

    // A node loading its own description outside any other load gets its call at the end of it.
    sxtest::journal().clear();
    auto alone = sxtest::SelfLoading::create();
    // The first entry has nothing after the colon because this node has no name.
    EXPECT_EQ(sxtest::journal(), (Journal{"loaded:", "loaded:inner"}));
    // xmlLoader::load alone never calls it; NodeExt::load does, once.
    sxtest::journal().clear();
    auto probe = sxtest::Probe::create();
    sx::xmlLoader::load(probe.ptr(),
                        xml(R"(<node name="p"><children><node type="probe" name="q"/></children></node>)"));
    EXPECT_TRUE(sxtest::journal().empty());
    // The description here has no children. The call for q is left from the load above, which
    // built it without calling; this load makes up for it, after the call for the outer node.
    probe->load(xml(R"(<node name="p2"/>)"));
    EXPECT_EQ(sxtest::journal(), (Journal{"loaded:p2", "loaded:q"}));
}

TEST_F(XmlLoaderTest, DescriptionsAreLeftAsTheyWere) {
    pugi::xml_node element =
        xml(R"(<node type="node" name="again" template="sx/badge.xml" macroses="m:1" x="##m##"/>)");
    // Both loads read the same element. If the first one wrote expanded values back or removed the
    // template attribute, the second would build something else, and the attribute checks below
    // would see the change.
    auto first = sx::xmlLoader::load_node(element);
    auto second = sx::xmlLoader::load_node(element);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (eng::Node* node : {first.ptr(), second.ptr()}) {
        EXPECT_EQ(node->getName(), "again");
        EXPECT_FLOAT_EQ(node->getPositionX(), 1);
        EXPECT_EQ(unnamedChildren(node), 1u);
    }
    EXPECT_STREQ(element.attribute("template").value(), "sx/badge.xml");
    EXPECT_STREQ(element.attribute("macroses").value(), "m:1");
    // A file used twice builds the same tree twice.
    auto a = sx::xmlLoader::load_node("sx/badge.xml");
    auto b = sx::xmlLoader::load_node("sx/badge.xml");
    ASSERT_TRUE(a && b);
    // Equal counts show that the first use added nothing to the description which the second use
    // reads.
    EXPECT_EQ(a->getChildrenCount(), b->getChildrenCount());
    EXPECT_EQ(a->getNumberOfRunningActions(), b->getNumberOfRunningActions());
}

TEST_F(XmlLoaderTest, DataErrorsAreLoggedAndTheLoadGoesOn) {
    struct Case {
        const char* xml;
        std::vector<const char*> lines;
    };
    // In each case the fault lies below or inside an outermost element that is itself sound, so a
    // node must still come back. The path "." resolves to the parent itself, and adding that as
    // its own child would make a cycle, hence the refusal.
    const Case cases[] = {
        {R"(<node type="node"><children><node type="no_such_type" name="n1"/><node type="node" name="ok"/></children></node>)",
         {"Class with key [no_such_type] not registred", "xmlLoader: getorbuild_node", "name: [n1]",
          "type: [no_such_type]", "path: []", "template: []"}},
        {R"(<node type="node"><items><item imageN="x.png"/></items></node>)",
         {"element [node/items] needs a node of kind \"scrollmenu\""}},
        {R"(<node type="node"><children_nonscissor/></node>)",
         {"element [node/children_nonscissor] needs a node of kind \"scrollmenu\""}},
        {R"(<node type="sprite"><actions><a name="x" value="FadeIn[1]"/></actions></node>)",
         {"element [node/actions] needs a node of kind \"nodeext\""}},
        {R"(<node type="menu"><events/></node>)", {"element [node/events] needs a node of kind \"nodeext\""}},
        {R"(<node type="node"><gadgets/></node>)", {"xml node will not reading. path=[node/gadgets]"}},
        {R"(<node type="nodeext"><paramcollection><a value="1"/></paramcollection><widgets/></node>)",
         {"xml node will not reading. path=[node/widgets]"}},
        {R"(<node type="node"><children><node template="sx/no_such_file.xml"/></children></node>)",
         {"cannot read file [sx/no_such_file.xml]", "template: [sx/no_such_file.xml]"}},
        {R"(<node type="node"><children><node type="node" template="../outside.xml"/></children></node>)",
         {"cannot read file [../outside.xml]"}},
        {R"(<node type="node"><children><node path="." x="1"/></children></node>)",
         {"would contain itself; not added"}},
        {R"(<node type="nodeext"><actions><a name="bad" value="Wobble[1]"/></actions></node>)",
         {"action [bad] with value [Wobble[1]] gives no action"}},
        {R"(<node type="nodeext"><events><list name="e"><no_such_event/></list></events></node>)",
         {"Class with key [no_such_event] not registred", "event [no_such_event] of list [e] not built"}},
        {R"(<node type="nodeext"><events><list name="e"><sprite/></list></events></node>)",
         {"type [sprite] is not an event"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // Emptied per case, so that a line logged by an earlier case cannot satisfy this one.
        logLines.clear();
        auto node = build(c.xml);
        ASSERT_NE(node, nullptr);
        for (const char* line : c.lines) EXPECT_TRUE(logged(line)) << line;
    }
    auto root = build(
        R"(<node type="node"><children><node type="no_such_type2"/><node type="node" name="ok"/></children></node>)");
    // The unknown type is skipped and its sibling is still built, leaving one child out of two.
    EXPECT_EQ(root->getChildrenCount(), 1u);
    // When the outermost element or file is the one at fault, there is no node to go on with and
    // the result is nullptr.
    EXPECT_EQ(sx::xmlLoader::load_node("sx/no_such_file.xml"), nullptr);
    EXPECT_EQ(build(R"(<node name="typeless"/>)"), nullptr);
    EXPECT_TRUE(logged("element [node] names neither a type nor a template"));
}

TEST_F(XmlLoaderTest, ParameterLists) {
    sx::macros::set("dmg", "5..7");
    sx::ParamCollection params;
    sx::xmlLoader::load_paramcollection(params, "sx/params.xml");
    EXPECT_EQ(params.get("damage"), "7");
    EXPECT_EQ(params.get("kind"), "fire");
    EXPECT_EQ(params.get("note"), "text of 5..7");
    EXPECT_EQ(params.size(), 3u);

    // Inside a paramcollection the element's name is the key and its value attribute the value.
    // The macro is expanded, but "5..7" stays text and is not turned into a number.
    auto node =
        build(R"(<node type="nodeext"><paramcollection><speed value="##dmg##"/></paramcollection></node>)");
    auto* ext = dynamic_cast<sx::NodeExt*>(node.ptr());
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->getParamCollection().get("speed"), "5..7");
}

TEST_F(XmlLoaderTest, ScrollMenuItemsAndOutsideChildren) {
    // The items below name their pictures by frame, so the atlas has to be loaded first; without
    // it the rest of the test would mean nothing.
    ASSERT_TRUE(
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("images/showcase/showcase.atlas"));
    auto menu = sx::ScrollMenu::create();
    menu->setName("scroll");
    sx::xmlLoader::load(menu.ptr(), xml(R"(
        <node cols="2" gridsize="100x-80" alignstartpos="0x0">
          <items>
            <item name="first" imageN="button_normal.png" text="One"/>
            <item name="second" imageN="button_normal.png" imageS="button_selected.png"/>
            <item name="third" imageN="button_normal.png" enabled="no"/>
          </items>
          <children_nonscissor><node type="sprite" name="frame" image="panel.png"/></children_nonscissor>
        </node>)"));
    ASSERT_EQ(menu->getItemsCount(), 3u);
    EXPECT_EQ(menu->getItem(0)->getText(), "One");
    // An item sits in the middle of its cell. With 2 columns and cells of 100 x -80, the second
    // item is in column 1, row 0: x = 100 + 50, y = -40. The third wraps to column 0, row 1: x =
    // 50, y = -80 - 40. The negative height makes rows go down.
    EXPECT_EQ(menu->getItem(1)->getPosition(), eng::Vec2(150, -40));
    EXPECT_EQ(menu->getItem(2)->getPosition(), eng::Vec2(50, -120));
    EXPECT_FALSE(menu->getItem(2)->isEnabled());
    // A child from children_nonscissor hangs on the menu itself and does not count among its three
    // items.
    EXPECT_NE(menu->getChildByName("frame"), nullptr);
    // A second description finds the items by name.
    sx::xmlLoader::load(menu.ptr(), xml(R"(<node><items><item name="second" text="Two"/></items></node>)"));
    EXPECT_EQ(menu->getItemsCount(), 3u);
    EXPECT_EQ(menu->getItemByName("second")->getText(), "Two");
}

TEST_F(XmlLoaderTest, CallbacksComeFromTheNodesBeingLoaded) {
    auto layer = build(R"(
        <node type="layerext" name="window">
          <children>
            <node type="menu"><children>
              <node type="menuitem" name="close" callback="close"/>
              <node type="menuitem" name="nowhere" callback="no_such_callback"/>
            </children></node>
          </children>
          <events><list name="disappearance"><record mark="closing"/></list></events>
        </node>)");
    ASSERT_NE(layer, nullptr);
    // The menu is the layer's one child, so index 0 is enough; the item is then found by name
    // inside it.
    auto* item = layer->getChildren()[0]->getChildByName<sx::sxMenuItem>("close");
    ASSERT_NE(item, nullptr);
    // The callback is resolved to the layer, two levels above the item. It fires the layer's
    // "disappearance" list, which is why the journal names "window" and not the item.
    item->activate();
    EXPECT_EQ(sxtest::journal(), (Journal{"event:closing@window"}));
    EXPECT_TRUE(logged("callback [no_such_callback] is not known to the nodes being loaded"));
}

TEST_F(XmlLoaderTest, ActionText) {
    struct Case {
        const char* text;
        bool built;
        float duration;
    };
    // A sequence adds up: 0.2 + 0.1 = 0.3. A spawn lasts as long as its longest part, here 0.3
    // against 0.1 + 0.2. An unknown action inside a sequence is left out, so 1 + 1 = 2 remains.
    // Easing keeps the inner duration, and three repeats of 0.5 make 1.5. A name must match in
    // full: "Jump" does not stand for JumpBy.
    const Case cases[] = {
        {"Sequence[ MoveBy[0.2, 10, 0],\n FadeOut[0.1] ]", true, 0.3f},
        {"FadeTo[0.5,128]", true, 0.5f},
        {"Spawn[MoveBy[0.3,0,10],Sequence[DelayTime[0.1],FadeOut[0.2]]]", true, 0.3f},
        {"Sequence[DelayTime[1],Wobble[2],FadeOut[1]]", true, 2},
        {"EaseOut[MoveBy[0.3,0,-40],2]", true, 0.3f},
        {"Repeat[ScaleTo[0.5,2,2],3]", true, 1.5f},
        {"JumpBy[1,0,0,10,2]", true, 1},
        {"TintBy[2,-10,20,30]", true, 2},
        {"RemoveSelf", true, 0},
        {"Jump[1,0,0,10,2]", false, 0},
        {"", false, 0},
        {"Animate[0.8,[folder:units/,frames:a.png]]", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto action = sx::xmlLoader::load_action(std::string(c.text));
        ASSERT_EQ(action != nullptr, c.built);
        // A text that gives no action has no duration to check.
        if (!action) continue;
        auto* finite = dynamic_cast<eng::FiniteTimeAction*>(action.ptr());
        ASSERT_NE(finite, nullptr);
        // Durations are sums of floats, so they are compared with a small tolerance.
        EXPECT_NEAR(finite->getDuration(), c.duration, 1e-5);
    }
    // An endless action has no useful duration and is checked by its type instead.
    EXPECT_NE(dynamic_cast<eng::RepeatForever*>(
                  sx::xmlLoader::load_action(std::string("RepeatForever[RotateBy[1,360]]")).ptr()),
              nullptr);
    sx::macros::set("t", "0.25");
    auto delay = sx::xmlLoader::load_action(std::string("DelayTime[##t##]"));
    EXPECT_FLOAT_EQ(dynamic_cast<eng::FiniteTimeAction*>(delay.ptr())->getDuration(), 0.25f);
    // Left by the Animate case in the table above; the loop does not clear the log, so the line is
    // still there.
    EXPECT_TRUE(logged("frame list [[folder:units/,frames:a.png]] gives no frame"));
}

}  // namespace

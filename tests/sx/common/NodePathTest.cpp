/*
 * Checks the lookups that turn a slash path or a list of tags into a node, and the function that
 * writes a node's full path. Each test builds a small tree and compares the pointer found with the
 * node it kept; a failed lookup is expected as nullptr.
 */
#include "sx/common/NodePath.h"

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "support/EngineTest.h"

namespace {

class NodePathTest : public test::EngineTest {
protected:
    // The default argument is evaluated per call, so calls without a node do not share one. The
    // raw result stays valid after the local reference is gone because the parent holds the child.
    eng::Node* add(eng::Node* parent, const std::string& name,
                   eng::RefPtr<eng::Node> node = eng::Node::create()) {
        node->setName(name);
        parent->addChild(node.get());
        return node.get();
    }
};

TEST_F(NodePathTest, WalksNamesParentsAndTheScene) {
    eng::Scene* scene = runScene();
    eng::Node* menu = add(scene, "menu");
    eng::Node* play = add(menu, "play", eng::Sprite::create());
    eng::Node* settings = add(menu, "settings");

    struct Case {
        eng::Node* from;
        const char* path;
        eng::Node* found;
    };
    // From play, ".." is menu, "../.." is the scene and a third ".." has no parent to go to, which
    // ends the walk even if more names follow.
    const Case cases[] = {
        {play, "../settings", settings},
        {play, "/", scene},
        {settings, "/menu/play", play},
        {settings, "/menu/play/", play},
        {menu, "play", play},
        {menu, "./play/..", menu},
        {menu, "", menu},
        {play, "../../..", nullptr},
        {play, "../../../menu", nullptr},
        {menu, "missing/play", nullptr},
        {menu, "play//x", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(sx::getNodeByPath(c.from, c.path), c.found) << c.path;
    EXPECT_EQ(sx::getNodeByPath(nullptr, "menu"), nullptr);
    EXPECT_EQ(sx::getNodeByPath<eng::Sprite>(scene, "menu/play"), play);
    // The node exists but is a plain node, so the typed lookup gives nullptr.
    EXPECT_EQ(sx::getNodeByPath<eng::Sprite>(scene, "menu/settings"), nullptr);
}

TEST_F(NodePathTest, FullPathFindsTheNodeAgain) {
    eng::Scene* scene = runScene();
    eng::Node* play = add(add(scene, "menu"), "play");
    EXPECT_EQ(sx::getNodeFullPath(play), "/menu/play/");
    EXPECT_EQ(sx::getNodeFullPath(scene), "/");
    EXPECT_EQ(sx::getNodeByPath(play, sx::getNodeFullPath(play)), play);
}

TEST_F(NodePathTest, ANodeOutsideAnySceneStartsAtTheRunningScene) {
    eng::Scene* scene = runScene();
    eng::Node* hud = add(scene, "hud");
    auto loose = eng::Node::create();
    EXPECT_EQ(sx::getNodeByPath(loose.get(), "/hud"), hud);
}

TEST_F(NodePathTest, TagsPathWalksChildrenByTag) {
    auto root = eng::Node::create();
    auto a = eng::Node::create();
    auto b = eng::Node::create();
    root->addChild(a.get(), 0, 1);
    a->addChild(b.get(), 0, 2);
    EXPECT_EQ(sx::getNodeByTagsPath(root.get(), {1, 2}), b.get());
    EXPECT_EQ(sx::getNodeByTagsPath(root.get(), {}), root.get());
    // The same tags in the wrong order: root's child has tag 1, so the first step already fails.
    EXPECT_EQ(sx::getNodeByTagsPath(root.get(), {2, 1}), nullptr);
}

}  // namespace

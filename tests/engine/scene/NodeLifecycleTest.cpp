#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

class Recorder : public Node {
public:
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

class NodeLifecycleTest : public test::EngineTest {};

TEST_F(NodeLifecycleTest, EnterAndExitRunParentFirstInChildOrder) {
    std::vector<std::string> journal;
    auto parent = recorder("parent", journal);
    auto late = recorder("late", journal);
    auto early = recorder("early", journal);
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

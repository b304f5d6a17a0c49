// The counting action on labels.
#include "sx/Actions/ActionText.h"

#include "sx/Text.h"
#include "tests/sx/SxTest.h"

namespace {

class ActionTextTest : public sxtest::SxTest {
protected:
    // Runs before each test, so every test gets its own running scene. The base SetUp comes first
    // because runScene() builds on what it prepares.
    void SetUp() override {
        SxTest::SetUp();
        scene = runScene();
    }
    // A label showing the text, counting by the action text; the texts shown at the start, half
    // way and at the end.
    std::vector<std::string> count(const std::string& shown, const std::string& action) {
        // The action has to last one second, since the two half-second steps below are read as its
        // middle and its end.
        auto label = sx::Text::create();
        label->setString(shown);
        scene->addChild(label.ptr());
        label->runAction(sx::xmlLoader::load_action(action).ptr());
        std::vector<std::string> seen;
        // A step of no time is enough for the action to write its start value, so the first text
        // read already carries the prefix: "10" with prefix x is seen as "x10".
        step(0);
        seen.push_back(label->getString());
        step(0.5f);
        seen.push_back(label->getString());
        step(0.5f);
        seen.push_back(label->getString());
        return seen;
    }
    eng::Scene* scene = nullptr;
};

TEST_F(ActionTextTest, CountsFromTheNumberShown) {
    struct Case {
        const char* shown;
        const char* action;
        std::vector<std::string> seen;
    };
    // The start value comes from the label and only the end value from the action. Half way from
    // 10 to 20 is 15, and counting down works the same way: from 40 to 0 the middle is 20.
    const Case cases[] = {
        {"10", "Text[1,20,x,]", {"x10", "x15", "x20"}},
        {"10", "Text[1,20,,pts]", {"10pts", "15pts", "20pts"}},
        {"0", "Text[1,250,,]", {"0", "125", "250"}},
        // Already showing its prefix and suffix: counts on from the number, not from 0.
        {"x10pts", "Text[1,20,x,pts]", {"x10pts", "x15pts", "x20pts"}},
        {"$40", "Text[1,0,$,]", {"$40", "$20", "$0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(count(c.shown, c.action), c.seen);
    }
}

TEST_F(ActionTextTest, DecimalsCopiesAndReverse) {
    auto label = sx::Text::create();
    label->setString("1");
    scene->addChild(label.ptr());
    // With the third argument false the number keeps two decimals, so half way from 1 to 2 shows
    // as 1.50 rather than as a whole number.
    auto action = sx::ActionText::create(1, 2, false, "", " s");
    label->runAction(action.ptr());
    step(0);
    step(0.5f);
    EXPECT_EQ(label->getString(), "1.50 s");
    // Neither copy swaps start and end: the reverse also counts to 2 in one second, since the
    // start value is not part of the action but read from its label.
    for (auto copy : {action->clone(), action->reverse()}) {
        auto* text = dynamic_cast<sx::ActionText*>(copy.get());
        // Leaves the test on a null cast, before the pointer is used below.
        ASSERT_NE(text, nullptr);
        EXPECT_FLOAT_EQ(text->getEndValue(), 2);
        EXPECT_FLOAT_EQ(text->getDuration(), 1);
    }
}

TEST_F(ActionTextTest, ACountedLabelKeepsItsNumberThroughALanguageChange) {
    auto label = sx::Text::create();
    // A text without a number in it. After the count it must not come back when the language
    // changes, so the label has to treat the counted text as its own.
    label->setString("score_title");
    scene->addChild(label.ptr());
    // Half a second long, so the single step of 0.5 below brings it to its end value.
    label->runAction(sx::xmlLoader::load_action(std::string("Text[0.5,7,,]")).ptr());
    step(0);
    step(0.5f);
    label->onChangeLocalisation();
    EXPECT_EQ(label->getString(), "7");
}

TEST_F(ActionTextTest, ATargetThatIsNoLabelIsLeftAlone) {
    auto node = eng::Node::create();
    scene->addChild(node.get());
    node->runAction(sx::ActionText::create(1, 5).ptr());
    // Three steps of 0.5 go past the action's one second, so its start, its updates and its end
    // all meet a node that has no text to set.
    step(0.5f, 3);
    EXPECT_TRUE(logged("ActionText: target"));
}

}  // namespace

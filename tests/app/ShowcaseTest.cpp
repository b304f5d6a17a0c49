// The engine showcase of --showcase, used as a visitor would.
#include "app/Showcase.h"

#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "support/EngineTest.h"
#include "sx/common/NodePath.h"

namespace {

class ShowcaseTest : public test::EngineTest {};

TEST_F(ShowcaseTest, TheButtonCountsItsClicksInWords) {
    auto scene = app::createShowcaseScene();
    director()->runWithScene(scene.get());
    // The scene is looked up only after a step, the way a visitor finds it. The counter is a
    // direct child; the button is reached through the node named menu.
    step();
    auto* counter = dynamic_cast<eng::Label*>(scene->getChildByName("counter"));
    auto* button = dynamic_cast<eng::MenuItem*>(sx::getNodeByPath(scene.get(), "menu/button"));
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(button, nullptr);
    // The first row pins the singular and the others the plural. The count builds up because each
    // click goes to the same scene.
    for (const char* shown : {"Clicked 1 time", "Clicked 2 times", "Clicked 3 times"}) {
        button->activate();
        EXPECT_EQ(counter->getString(), shown);
    }
}

}  // namespace

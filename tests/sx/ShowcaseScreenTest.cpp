// The showcase screen of the game's resources, built as the game builds its screens.
#include "engine/scene/ProgressTimer.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "sx/LayerExt.h"
#include "sx/MenuItem.h"
#include "sx/Text.h"
#include "sx/common/NodePath.h"
#include "tests/sx/SxTest.h"

namespace {

class ShowcaseScreenTest : public sxtest::SxTest {
protected:
    void SetUp() override {
        SxTest::SetUp();
        ASSERT_TRUE(
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("images/showcase/showcase.atlas"));
    }
};

TEST_F(ShowcaseScreenTest, BuildsAndRuns) {
    eng::Scene* scene = runScene();
    auto screen = sx::xmlLoader::load_node<sx::LayerExt>("ini/showcase/screen.xml");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    scene->addChild(screen.ptr());

    EXPECT_EQ(screen->getChildrenCount(), 4u);
    EXPECT_EQ(screen->getParamCollection().get("version"), "1");
    auto* title = sx::getNodeByPath<sx::Text>(screen.ptr(), "panel/title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Vorlane");
    EXPECT_EQ(title->getFontType(), eng::Label::FontType::Bitmap);

    // The template applied once to each button, with its user's caption.
    for (const auto& [name, caption] : {std::pair{"play", "Play"}, std::pair{"quit", "Quit"}}) {
        auto* button = sx::getNodeByPath<sx::sxMenuItem>(screen.ptr(), std::string("panel/menu/") + name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->getImageNormalName(), "button_normal.png");
        EXPECT_EQ(button->getSound(), "audio/button.ogg");
        EXPECT_EQ(button->getChildrenCount(), 4u) << name;  // three images and the caption
        auto* label = button->getChildByName<sx::Text>("caption");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), caption);
    }
    // Found again by path and name.
    EXPECT_EQ(sx::getNodeByPath(screen.ptr(), "panel/menu/quit")->getOpacity(), 200);
    EXPECT_FLOAT_EQ(screen->getChildByName("tower")->getRotation(), 10);
    auto* loading = sx::getNodeByPath<eng::ProgressTimer>(screen.ptr(), "panel/loading");
    ASSERT_NE(loading, nullptr);
    EXPECT_FLOAT_EQ(loading->getPercentage(), 40);

    const float ring = screen->getChildByName("ring")->getRotation();
    step(kStep, 30);
    EXPECT_NE(screen->getChildByName("ring")->getRotation(), ring);

    // "play" uncovers what lies below once the title has pulsed; "quit" ends the program.
    sx::getNodeByPath<sx::sxMenuItem>(screen.ptr(), "panel/menu/play")->activate();
    step(0.1f);
    EXPECT_GT(title->getScaleX(), 1);
    EXPECT_EQ(screen->getParent(), scene);
    step(kStep, 40);
    EXPECT_EQ(screen->getParent(), nullptr);
    sx::getNodeByPath<sx::sxMenuItem>(screen.ptr(), "panel/menu/quit")->activate();
    EXPECT_TRUE(director()->isEnding());
}

}  // namespace

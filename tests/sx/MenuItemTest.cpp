// The game's button: images, caption, press feedback, click sound, delay, observers, touch box.
#include "sx/MenuItem.h"

#include "engine/ui/Menu.h"
#include "sx/Audio/AudioEngine.h"
#include "tests/sx/WidgetTest.h"

namespace {

// Gives the tests three frames of equal size, 100x40, and a menu in the running scene that
// receives the buttons.
class MenuItemTest : public sxtest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        addFrame("ui::normal.png", 100, 40);
        addFrame("ui::pressed.png", 100, 40);
        addFrame("ui::off.png", 100, 40);
        menu = eng::Menu::create();
        scene->addChild(menu.get());
    }
    // The button is centred on (200, 100), so its image covers x from 150 to 250 and y from 80 to
    // 120. The tap points in the tests depend on these numbers.
    sx::IntrusivePtr<sx::sxMenuItem> button(sx::NodeExt::Callback callback = nullptr) {
        auto item = sx::sxMenuItem::create("ui::normal.png", "ui::pressed.png", "ui::off.png", "", "",
                                           std::move(callback));
        item->setPosition(200, 100);
        menu->addChild(item.ptr());
        return item;
    }

    eng::RefPtr<eng::Menu> menu;
};

TEST_F(MenuItemTest, ImagesAreNamedAndCentred) {
    auto item = button();
    for (const char* name : {"normal", "selected", "disabled"}) {
        SCOPED_TRACE(name);
        eng::Node* image = item->getChildByName(name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
        // The centre of a 100x40 image, in the button's own coordinates.
        EXPECT_EQ(image->getPosition(), eng::Vec2(50, 20));
    }
    EXPECT_EQ(item->getContentSize(), eng::Size(100, 40));
    // The shorter forms take the normal image for the others.
    auto one = sx::sxMenuItem::create("ui::normal.png", nullptr);
    EXPECT_EQ(one->getImageDisabledName(), "ui::normal.png");
    EXPECT_EQ(sx::sxMenuItem::create("ui::normal.png", "ui::pressed.png", nullptr)->getImageSelectedName(),
              "ui::pressed.png");
    // A button may exist without images, so code that reads the normal image has to allow for
    // null.
    EXPECT_EQ(sx::sxMenuItem::create()->getNormalImage(), nullptr);
}

TEST_F(MenuItemTest, TheCaptionIsShownOnEveryImageAndFollowsIt) {
    auto item = button();
    item->setText("Play");
    // Each image carries its own label named "text", so the caption has to be set on all three to
    // survive a switch of image.
    for (eng::Node* image : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()}) {
        auto* label = image->getChildByName<sx::Text>("text");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "Play");
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->getPosition(), eng::Vec2(50, 20));
        // Fitted into 0.8 of the image.
        EXPECT_LE(label->getBoundingBox().size.width, 80.5f);
        // For a 100x40 image the limits are 80 and 32; the additional 0.5 is tolerance.
        EXPECT_LE(label->getBoundingBox().size.height, 32.5f);
    }
    EXPECT_EQ(item->getLabelNormal(), item->getNormalImage()->getChildByName("text"));
    // A new image takes the old one's caption along.
    sx::Text* label = item->getLabelNormal();
    item->setImageNormal("ui::off.png");
    // The label pointer was taken before the swap, so this proves that the same label moved over
    // and was not replaced by a new one.
    EXPECT_EQ(label->getParent(), item->getNormalImage());
    item->setText("");
    // An empty caption hides the label but keeps the object.
    EXPECT_FALSE(label->isVisible());
}

TEST_F(MenuItemTest, PressingScalesTheImagesUnlessAnEventSaysOtherwise) {
    auto item = button();
    tap({200, 100});  // no callback: nothing happens but the feedback
    down({200, 100});
    // The frame of zero length lets the scale animation start before the 0.3 seconds are counted.
    step(0);
    step(0.3f);
    EXPECT_NEAR(item->getNormalImage()->getScaleX(), 0.8f, 1e-4);
    EXPECT_NEAR(item->getSelectedImage()->getScaleX(), 0.8f, 1e-4);
    up({200, 100});
    step(0);
    step(0.2f);
    EXPECT_NEAR(item->getNormalImage()->getScaleX(), 1, 1e-4);

    // Event lists named "selected" and "unselected" take the place of the built-in scaling: the
    // journal shows both running while the image stays at scale 1.
    auto evented = sx::xmlLoader::load_node(xml(R"(
        <node type="menuitem" imageN="ui::normal.png" pos="400x100" sound="">
          <events>
            <list name="selected"><record mark="down"/></list>
            <list name="unselected"><record mark="up"/></list>
          </events>
        </node>)"));
    menu->addChild(evented.ptr());
    auto* ev = static_cast<sx::sxMenuItem*>(evented.ptr());
    tap({400, 100});
    step(0.3f, 2);
    EXPECT_EQ(sxtest::journal(), (std::vector<std::string>{"event:down@", "event:up@"}));
    EXPECT_FLOAT_EQ(ev->getNormalImage()->getScaleX(), 1);
    // The other way to turn the feedback off, this time on a button without event lists.
    item->useScaleEffect(false);
    down({200, 100});
    step(0.3f, 2);
    EXPECT_FLOAT_EQ(item->getNormalImage()->getScaleX(), 1);
}

TEST_F(MenuItemTest, TheSoundPlaysAtOnceAndTheCallbackAfterTheDelay) {
    int called = 0;
    // The sender must be the button itself, which is the menu's first child here.
    auto item = button([&](eng::Ref* sender) {
        EXPECT_EQ(sender, menu->getChildren().front().get());
        ++called;
    });
    item->setSound("sx/click.wav");
    item->setDelayOnActivate(0.5f);
    tap({200, 100});
    EXPECT_EQ(playingSounds(), 1u);
    EXPECT_EQ(called, 0);
    // Two steps make 0.4 seconds, still short of the 0.5 delay; the third brings it to 0.6 and the
    // callback fires.
    step(0.2f, 2);
    EXPECT_EQ(called, 0);
    step(0.2f);
    EXPECT_EQ(called, 1);

    // Without a delay the callback runs within the tap, so no step is needed before the check.
    item->setDelayOnActivate(0);
    tap({200, 100});
    EXPECT_EQ(called, 2);
    // A missing sound plays nothing, the click goes on.
    item->setSound("##sound_dir##Nothing##sound_ext##");
    step(kStep, 2);
    tap({200, 100});
    EXPECT_EQ(called, 3);
    EXPECT_TRUE(playingSounds() == 0);
}

TEST_F(MenuItemTest, ObserversHearTheWholePress) {
    auto item = button();
    item->setSound("");
    std::vector<std::string> heard;
    // The three observers are separate lists, so id 1 can be used in each without one callback
    // displacing another.
    item->observerSelected.add(1, [&] { heard.push_back("selected"); });
    item->observerUnselected.add(1, [&] { heard.push_back("unselected"); });
    item->observerActivated.add(1, [&] { heard.push_back("activated"); });
    tap({200, 100});
    // The release is reported before the activation, so an activation handler runs after the
    // unselected handlers.
    EXPECT_EQ(heard, (std::vector<std::string>{"selected", "unselected", "activated"}));
    item->setEnabled(false);
    tap({200, 100});
    // A disabled button reports nothing, not even the press, so the count stays at 3.
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(MenuItemTest, TheTouchBoxIsTheNormalImageAroundThePosition) {
    int called = 0;
    auto item = button([&](eng::Ref*) { ++called; });
    item->setSound("");
    // The position is the centre: 200 - 50 = 150 and 100 - 20 = 80 give the origin.
    EXPECT_EQ(item->rect(), eng::Rect(150, 80, 100, 40));
    // A larger content size does not widen the box.
    item->setContentSize({300, 300});
    EXPECT_EQ(item->rect(), eng::Rect(150, 80, 100, 40));
    tap({245, 115});
    EXPECT_EQ(called, 1);
    // Both points miss the box, 255 by its right edge at 250 and 125 by its upper edge at 120,
    // though the enlarged content size might suggest otherwise.
    tap({255, 100});
    tap({200, 125});
    EXPECT_EQ(called, 1);
    // Still there while the images are shrunk by a press.
    item->getNormalImage()->setScale(0.5f);
    // At half scale the image covers only x 175 to 225 and y 90 to 110, so this point is off the
    // visible picture and still has to hit. Otherwise the press feedback could make a button lose
    // touches near its edge.
    tap({245, 115});
    EXPECT_EQ(called, 2);
}

TEST_F(MenuItemTest, EnablingSwitchesToTheDisabledImage) {
    auto item = button();
    // The visible image follows the enabled state both ways, so the normal one must come back
    // afterwards.
    item->setEnabled(false);
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    item->setEnabled(true);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
}

}  // namespace

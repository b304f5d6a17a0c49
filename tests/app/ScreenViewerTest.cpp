// The host's --screen: the sample descriptions opened as scenes and used with mouse and keys.
#include "app/ScreenViewer.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/platform/View.h"
#include "support/EngineTest.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/ImageManager.h"
#include "sx/LayerExt.h"
#include "sx/MenuItem.h"
#include "sx/ScrollMenu.h"
#include "sx/Text.h"
#include "sx/common/NodePath.h"

namespace {

// Runs the viewer's scenes inside the test engine: open() shows a description, tap(), drag() and
// key() feed the view as a window would, and step() moves time on so that animations and closing
// take effect.
class ScreenViewerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        director()->getView()->setDesignResolutionSize(1366, 768, eng::ResolutionPolicy::ShowAll);
    }
    void TearDown() override {
        // The interface atlas sits in the shared image manager, not in the fixture, so it is
        // dropped here before the base class tears down.
        sx::ImageManager::shared().unload_plist(app::kInterfaceAtlasName);
        EngineTest::TearDown();
    }
    // Opens the description and lets its opening animation end. The node is held: a dialog frees
    // itself when it closes, and the cases look at it afterwards.
    eng::RefPtr<eng::Node> open(const std::string& file) {
        // The callback holds this fixture, so the scene must not call it after the test has ended.
        auto scene = app::createScreenScene(file, [this] { ++closings; });
        director()->runWithScene(scene.get());
        step(0);
        step(kStep, 30);
        // A description that could not be built leaves the scene empty. The caller then gets a
        // null pointer and has to check it before use.
        if (scene->getChildren().empty()) return {};
        return eng::RefPtr<eng::Node>(scene->getChildren().front().get());
    }
    eng::Vec2 centre(eng::Node* node) const {
        // Half the content size is the middle in the node's own coordinates: 100,40 for a node of
        // 200x80. The conversion to world space then applies the placement and scale of the node
        // and its parents.
        return node->convertToWorldSpace(
            {node->getContentSize().width / 2, node->getContentSize().height / 2});
    }
    void tap(eng::Vec2 p) {
        // The view takes touches in window coordinates while the tests think in design points,
        // hence the conversion. Both calls happen without a step between them, so a tap takes no
        // game time.
        const eng::Vec2 f = director()->getView()->designToFrame(p);
        director()->getView()->touchBegan(0, f.x, f.y);
        director()->getView()->touchEnded(0, f.x, f.y);
    }
    // Moves in two stages, half the way and then all of it: a drag by 0,-100 passes -50 before it
    // reaches -100. The touch ends where the last move left it, so lifting the finger adds no
    // distance.
    void drag(eng::Vec2 from, eng::Vec2 by) {
        auto* view = director()->getView();
        const eng::Vec2 a = view->designToFrame(from), b = view->designToFrame(from + by * 0.5f),
                        c = view->designToFrame(from + by);
        view->touchBegan(0, a.x, a.y);
        view->touchMoved(0, b.x, b.y);
        view->touchMoved(0, c.x, c.y);
        view->touchEnded(0, c.x, c.y);
    }
    int closings = 0;  // calls of the scene's onClosed
    void key(eng::KeyCode code) {
        director()->getView()->keyPressed(code);
        director()->getView()->keyReleased(code);
    }
};

TEST_F(ScreenViewerTest, TheDialogAnswersItsButtonsAndTheBackKey) {
    const auto dialog = open("ini/samples/dialog.xml");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "dialog");
    EXPECT_FALSE(logged("not created")) << "every image is found";
    auto* body = sx::getNodeByPath<sx::Text>(dialog, "panel/body");
    auto* accept = sx::getNodeByPath<sx::sxMenuItem>(dialog, "panel/menu/accept");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(accept->getLabelNormal()->getString(), "Call");
    // The panel is back at full size, which shows that the steps in open() outlast the opening
    // animation; a tap aimed during it could miss.
    EXPECT_FLOAT_EQ(dialog->getChildByName("panel")->getScaleX(), 1);

    tap(centre(accept));
    // Read without a step after the tap, so the button's action has to run at once.
    EXPECT_EQ(body->getString(), "The reserve is on its way. Hold the line until it arrives!");
    EXPECT_FALSE(accept->isEnabled());
    step(0.1f);
    EXPECT_GT(sx::getNodeByPath(dialog, "panel/icon")->getScaleX(), 1) << "the icon pulses";

    key(eng::KeyCode::Escape);
    // Closing takes between 14 and 30 steps. After the first 14 the callback must not have come;
    // 16 more complete the animation.
    step(kStep, 14);
    EXPECT_EQ(closings, 0) << "not before its animation ends";
    step(kStep, 16);
    // The dialog has left the scene by now, and only the reference returned by open() keeps it
    // valid for this check.
    EXPECT_EQ(dialog->getParent(), nullptr) << "closed after its animation";
    step();
    EXPECT_EQ(closings, 1) << "the last screen closed ends the program";
}

TEST_F(ScreenViewerTest, TheDialogClosesOnItsCloseButton) {
    const auto dialog = open("ini/samples/dialog.xml");
    ASSERT_NE(dialog, nullptr);
    tap(centre(sx::getNodeByPath(dialog, "panel/menu/close")));
    step(kStep, 30);
    EXPECT_EQ(dialog->getParent(), nullptr);
    step(kStep, 3);
    EXPECT_EQ(closings, 1);
}

TEST_F(ScreenViewerTest, TellsWhatCannotBeOpenedAsAScreen) {
    struct Case {
        const char* file;
        const char* problem;  // empty: a screen
    };
    const Case cases[] = {
        {"ini/samples/dialog.xml", ""},
        {"ini/samples/grid_item.xml", "is a template"},
        {"ini/samples/none.xml", "is not in the content folder"},
        {"lang/en.plist", "is a template"},
        {"app/broken.xml", "is not valid XML"},
    };
    for (const Case& c : cases) {
        const std::string problem = app::screenProblem(c.file);
        // The empty expectation needs a branch of its own: find("") succeeds in any string, so the
        // search below would accept every problem.
        if (*c.problem == 0) {
            EXPECT_EQ(problem, "") << c.file;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.file << ": " << problem;
        }
    }
}

TEST_F(ScreenViewerTest, TheGridScrollsAndTellsWhatWasPicked) {
    const auto grid = open("ini/samples/grid.xml");
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(logged("not created"));
    auto* menu = sx::getNodeByPath<sx::ScrollMenu>(grid, "panel/items");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getItemsCount(), 12u);
    EXPECT_FALSE(menu->getItemByName("locked1")->isEnabled());
    eng::Node* bar = sx::getNodeByPath(menu, "scroll_indicator/bar");
    ASSERT_NE(bar, nullptr);
    // The bar's place with the list at its top, kept for comparison after the wheel has turned.
    const float top = bar->getPositionY();

    auto* picked = sx::getNodeByPath<sx::Text>(grid, "panel/picked");
    tap(centre(menu->getItemByName("gem")));
    EXPECT_EQ(picked->getString(), "Gem: A gem buys an ability at once.");

    // The wheel towards the user brings the lower rows up; the bar goes down.
    director()->getView()->mouseScroll(0, -2);
    // Scrolling is animated, so the offset is read only after some time has passed.
    step(0.3f);
    EXPECT_GT(menu->getScrollOffset().y, 0);
    EXPECT_LT(bar->getPositionY(), top);
    key(eng::KeyCode::UpArrow);
    // No step comes before this check: the list has to be at its top as soon as the key is
    // handled.
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 0);
    key(eng::KeyCode::DownArrow);
    step(0.3f);
    const float end = menu->getScrollOffset().y;
    // The offset must exceed the 100 points of the drag below. A drag that moves the list point
    // for point then still falls short of 0, and the snap has to cover the rest.
    EXPECT_GT(end, 100);

    // A drag snaps back to a whole row; a drag is no tap.
    drag(menu->convertToWorldSpace({250, -125}), {0, -100});
    step(0.3f);
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 0);
    // The text from the earlier tap is still there, so the drag picked nothing.
    EXPECT_EQ(picked->getString(), "Gem: A gem buys an ability at once.");

    key(eng::KeyCode::Escape);
    step(kStep, 30);
    EXPECT_EQ(grid->getParent(), nullptr);
}

TEST_F(ScreenViewerTest, ADescriptionThatCannotBeBuiltShowsNothing) {
    auto scene = app::createScreenScene("ini/samples/none.xml");
    // The scene itself exists even when its description gives no node, so a caller has to look at
    // its children or the log to notice the failure.
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_TRUE(logged("screen viewer: [ini/samples/none.xml] gives no node"));
}

}  // namespace

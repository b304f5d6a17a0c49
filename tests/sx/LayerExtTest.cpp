/*
 * Tests a window layer whose behaviour comes from event lists in its XML description. Entering a
 * scene runs the appearance list, and disappearance either runs its own list or removes the
 * window. Callbacks are fetched by a text description and called later, possibly after the window
 * is gone. Records write their mark and the window's name to a shared journal, which the tests
 * compare, and step runs the frame that a delayed removal waits for.
 */
#include "sx/LayerExt.h"

#include "engine/director/Director.h"
#include "engine/platform/View.h"
#include "tests/sx/SxTest.h"

namespace {

using Journal = std::vector<std::string>;

class LayerExtTest : public sxtest::SxTest {
protected:
    // Wraps the given lists in a layer named "window", which is why journal entries end in
    // "@window".
    sx::IntrusivePtr<sx::LayerExt> window(const char* events) {
        std::string text =
            std::string(R"(<node type="layerext" name="window"><events>)") + events + "</events></node>";
        // The cast gives null for any other node type. The returned handle owns a reference, so
        // the layer outlives its removal from a scene until the test lets go.
        auto layer = sx::IntrusivePtr<sx::LayerExt>(dynamic_cast<sx::LayerExt*>(build(text.c_str()).ptr()));
        EXPECT_NE(layer, nullptr);
        return layer;
    }
};

TEST_F(LayerExtTest, AppearanceRunsOnTheFirstEntryOnly) {
    eng::Scene* scene = runScene();
    auto layer = window(R"(<list name="appearance"><record mark="shown"/></list>)");
    // Building the window runs nothing; the list waits until the layer enters a scene.
    EXPECT_TRUE(sxtest::journal().empty());
    scene->addChild(layer.ptr());
    EXPECT_EQ(sxtest::journal(), (Journal{"event:shown@window"}));
    layer->removeFromParent();
    scene->addChild(layer.ptr());
    EXPECT_EQ(sxtest::journal().size(), 1u);
}

TEST_F(LayerExtTest, WithoutADisappearanceListItRemovesItselfAfterTheFrame) {
    eng::Scene* scene = runScene();
    auto layer = window("");
    scene->addChild(layer.ptr());
    layer->disappearance();
    // The layer is still attached right after the call and leaves once the frame has run, so code
    // that is using it in this frame can finish.
    EXPECT_EQ(layer->getParent(), scene);
    step();
    EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(LayerExtTest, ADisappearanceListReplacesTheRemoval) {
    eng::Scene* scene = runScene();
    auto layer = window(R"(<list name="disappearance"><record mark="leaving"/></list>)");
    scene->addChild(layer.ptr());
    layer->disappearance();
    step(kStep, 3);
    // With a list of its own the window is not removed automatically. Three frames later it is
    // still there, so the list has to see to the removal.
    EXPECT_EQ(layer->getParent(), scene);
    EXPECT_EQ(sxtest::journal(), (Journal{"event:leaving@window"}));
}

TEST_F(LayerExtTest, CallbacksByDescription) {
    eng::Scene* scene = runScene();
    auto layer = window(R"(<list name="ping"><record mark="pong"/></list>)");
    scene->addChild(layer.ptr());
    // The part after the colon is the argument, here the name of the list to run.
    layer->get_callback_by_description("runevent:ping")(nullptr);
    EXPECT_EQ(sxtest::journal(), (Journal{"event:pong@window"}));
    // An unknown description gives an empty callback, so test it before calling.
    EXPECT_FALSE(layer->get_callback_by_description("no_such_callback"));
    EXPECT_TRUE(layer->get_callback_by_description("popscene"));
    // The argument of openurl is the name of a macro, not an address; the log shows the macro's
    // value.
    sx::macros::set("site_url", "https://example.org/vorlane");
    layer->get_callback_by_description("openurl:site_url")(nullptr);
    EXPECT_TRUE(logged("https://example.org/vorlane"));
    EXPECT_EQ(layer->getSmartScene(), nullptr);
    // With no smart scene around it, closing ends in the layer's own removal after the frame.
    layer->get_callback_by_description("close")(nullptr);
    step();
    EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(LayerExtTest, TheBackKeyCloses) {
    eng::Scene* scene = runScene();
    auto layer = window("");
    auto other = window(R"(<list name="onexit"><record mark="exit"/></list>)");
    scene->addChild(layer.ptr());
    scene->addChild(other.ptr());
    layer->setDisapparanceOnBackButton();
    // The two windows react to the same key in different ways: the first one disappears, this one
    // runs its onexit list.
    sx::setKeyDispatcherBackButton(other.ptr());
    director()->getView()->keyReleased(eng::KeyCode::Back);
    step();
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(sxtest::journal(), (Journal{"event:exit@window"}));
}

TEST_F(LayerExtTest, ItsCallbacksDoNothingOnceTheLayerIsGone) {
    // A button taken out of its window, which is then freed, keeps working callbacks that find no
    // window: pressing it, or the back key, must not reach freed memory.
    eng::Scene* scene = runScene();
    auto layer = window(R"(<list name="ping"><record mark="pong"/></list>)");
    scene->addChild(layer.ptr());
    layer->setDisapparanceOnBackButton();
    // The callbacks are fetched while the layer is alive and kept outside it, as a button would
    // keep them.
    std::vector<sx::NodeExt::Callback> callbacks;
    for (const char* name : {"close", "disappearance", "runevent:ping"})
        callbacks.push_back(layer->get_callback_by_description(name));
    layer->removeFromParent();
    // The scene has let go already, so this drops the last reference and frees the layer.
    layer = nullptr;
    for (const auto& callback : callbacks) {
        // The callbacks stay callable after the layer's death. They are not emptied, so each must
        // find out for itself that its window is gone.
        ASSERT_TRUE(callback);
        callback(nullptr);
    }
    director()->getView()->keyReleased(eng::KeyCode::Back);
    step();
    // An entry from the ping list here would mean that a callback had still reached the window.
    EXPECT_TRUE(sxtest::journal().empty());
}

}  // namespace

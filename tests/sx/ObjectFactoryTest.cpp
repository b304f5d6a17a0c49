/*
 * Checks the factory that builds objects from type names: which class each name gives, who owns
 * the result and how bad requests end. The tests all use one shared instance, so a booking made in
 * one of them could affect the others. Failed builds give null, and the log tells an unknown name
 * from an empty one.
 */
#include "sx/ObjectFactory.h"

#include <functional>

#include "engine/scene/ProgressTimer.h"
#include "sx/LayerExt.h"
#include "sx/MenuItem.h"
#include "sx/ScrollMenu.h"
#include "sx/Slider.h"
#include "sx/Text.h"
#include "tests/sx/SxTest.h"

namespace {

class ObjectFactoryTest : public sxtest::SxTest {};

TEST_F(ObjectFactoryTest, BuildsTheFrameworkTypes) {
    struct Case {
        const char* name;
        std::function<bool(eng::Ref*)> is;
    };
    // The null pointer passed in serves only to carry a type; the returned check casts to that
    // same pointer type. Derived classes pass as well, so a match means "is a", not the exact
    // class.
    auto kind = [](auto* typed) {
        return [](eng::Ref* object) { return dynamic_cast<decltype(typed)>(object) != nullptr; };
    };
    const Case cases[] = {
        {"node", kind((eng::Node*)nullptr)},
        {"sprite", kind((eng::Sprite*)nullptr)},
        {"bmlabel", kind((sx::Text*)nullptr)},
        {"label", kind((sx::Text*)nullptr)},
        {"menu", kind((eng::Menu*)nullptr)},
        {"menuitem", kind((sx::sxMenuItem*)nullptr)},
        {"layer", kind((eng::Layer*)nullptr)},
        {"layerext", kind((sx::LayerExt*)nullptr)},
        {"nodeext", kind((sx::NodeExt_*)nullptr)},
        {"spriteext", kind((sx::SpriteExt*)nullptr)},
        {"menuext", kind((sx::MenuExt*)nullptr)},
        {"progresstimer", kind((eng::ProgressTimer*)nullptr)},
        {"scrollmenu", kind((sx::ScrollMenu*)nullptr)},
        {"slider", kind((sx::sxSlider*)nullptr)},
    };
    for (const Case& c : cases) {
        auto object = sx::Factory::shared().build(c.name);
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_TRUE(c.is(object.ptr())) << c.name;
        // A fresh object each time, held by the handle alone.
        EXPECT_EQ(object->getReferenceCount(), 1) << c.name;
        // The first object is still alive here, so its address cannot be reused and a different
        // pointer proves a new object.
        EXPECT_NE(sx::Factory::shared().build(c.name), object) << c.name;
    }
    // A timer made by name has no sprite yet, so its user has to supply one.
    EXPECT_EQ(sx::Factory::shared().build<eng::ProgressTimer>("progresstimer")->getSprite(), nullptr);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(ObjectFactoryTest, UnknownNamesAndWrongTypes) {
    EXPECT_EQ(sx::Factory::shared().build(""), nullptr);
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(sx::Factory::shared().build("no_such_class"), nullptr);
    EXPECT_EQ(sx::Factory::shared().build("no_such_class"), nullptr);
    // Each request for an unknown name logs its own line; repeats are not suppressed. The empty
    // name above stays silent.
    EXPECT_EQ(linesWith("Class with key [no_such_class] not registred"), 2);
    // The typed form checks the real class of what was built: a plain node is no sprite, but a
    // sprite is a node.
    EXPECT_EQ(sx::Factory::shared().build<eng::Sprite>("node"), nullptr);
    EXPECT_NE(sx::Factory::shared().build<eng::Node>("sprite"), nullptr);
}

TEST_F(ObjectFactoryTest, BookingANameTwiceIsAProgrammingError) {
    try {
        sx::Factory::shared().book<eng::Sprite>("node");
        FAIL() << "no assertion";
    } catch (const test::AssertionFailure& e) {
        // The message is the text of the asserted condition, so rewording that condition breaks
        // this test.
        EXPECT_STREQ(e.what(), "m_objects.find(key) == m_objects.end()");
    }
    // The first booking stays.
    EXPECT_EQ(sx::Factory::shared().build<eng::Sprite>("node"), nullptr);
}

}  // namespace

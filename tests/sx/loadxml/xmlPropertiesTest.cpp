/*
 * Checks how a property, given as a name and a text, reaches a node: the name is looked up as a
 * number, the node's own hooks and the table of declared properties are tried, and the value is
 * converted and set. Returning true means that the property was taken, even if its value names
 * something that does not exist; a wrong kind of node, an unknown name or a value out of bounds
 * gives false. The log tells the cases apart, so tests clear it just before the calls they
 * measure. The last part declares a node type of its own and runs it through the same path.
 */
#include "sx/loadxml/xmlProperties.h"

#include <functional>
#include <string>

#include "engine/render/ShaderProgram.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "sx/MenuItem.h"
#include "sx/ScrollMenu.h"
#include "sx/Slider.h"
#include "sx/Text.h"
#include "sx/common/Conversions.h"
#include "sx/schema/NodeSchema.h"
#include "tests/sx/SxTest.h"

namespace {

using sx::xmlLoader::setProperty;

class XmlPropertiesTest : public sxtest::SxTest {
protected:
    // The base fixture is set up first, then the atlas is loaded so that frame names such as
    // button_normal.png can be resolved. If the atlas fails to load, the tests of this fixture
    // fail here and not later with misleading sizes.
    void SetUp() override {
        SxTest::SetUp();
        ASSERT_TRUE(
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("images/showcase/showcase.atlas"));
    }
    // Sliders and scroll menus are made by their own create(); other type names go to the shared
    // factory. Callers check the result for null before using it.
    static sx::IntrusivePtr<eng::Node> make(const std::string& type) {
        if (type == "slider") return sx::sxSlider::create();
        if (type == "scrollmenu") return sx::ScrollMenu::create();
        return sx::Factory::shared().build<eng::Node>(type);
    }
};

TEST_F(XmlPropertiesTest, NamesAndNumbers) {
    // Pins each name to its number in both directions, so that renumbering or renaming a property
    // is noticed.
    const std::pair<const char*, int> table[] = {
        {"type", 20},
        {"pos", 21},
        {"x", 22},
        {"y", 23},
        {"scale", 24},
        {"rotation", 25},
        {"strech", 26},
        {"size", 27},
        {"visible", 28},
        {"z", 29},
        {"globalzorder", 30},
        {"center", 31},
        {"tag", 32},
        {"cascadecolor", 33},
        {"cascadeopacity", 34},
        {"name", 35},
        {"image", 36},
        {"blending", 37},
        {"opacity", 38},
        {"color", 39},
        {"animation", 40},
        {"imageN", 41},
        {"imageS", 42},
        {"imageD", 43},
        {"text", 44},
        {"font", 45},
        {"fontttf", 47},
        {"fontsize", 48},
        {"textwidth", 49},
        {"textalign", 50},
        {"enableshadow", 51},
        {"disableshadow", 52},
        {"enableoutline", 53},
        {"disableoutline", 54},
        {"enableglow", 55},
        {"disableglow", 56},
        {"callback", 57},
        {"enabled", 58},
        {"scale_effect", 59},
        {"sound", 60},
        {"path", 61},
        {"template", 62},
        {"cols", 63},
        {"alignstartpos", 64},
        {"gridsize", 65},
        {"scissorrect", 66},
        {"scissorenabled", 67},
        {"scrollenabled", 68},
        {"allowscrollbyx", 69},
        {"allowscrollbyy", 70},
        {"mousescrollenabled", 71},
        {"mousescrollspeed", 72},
        {"progresstype", 74},
        {"percent", 75},
        {"midpoint", 76},
        {"barchangerate", 77},
        {"useblur", 78},
        {"progressimage", 80},
        {"shaderprogram", 81},
    };
    // The numbers run from 20 to 81 with 46, 73 and 79 left out: 62 - 3 = 59. The fixed count
    // catches a row lost from the table above, which the loop alone would not.
    EXPECT_EQ(std::size(table), 59u);
    for (const auto& [name, number] : table) {
        EXPECT_EQ(sx::xmlLoader::strToPropertyType(name), number) << name;
        EXPECT_EQ(sx::xmlLoader::propertyTypeToStr(number), name) << number;
    }
    // The three gaps, and a number on either side of the range. A number without a name gives an
    // empty text, and an unknown name gives 0, so 0 cannot serve as a property's number.
    for (int unused : {0, 46, 73, 79, 82}) EXPECT_EQ(sx::xmlLoader::propertyTypeToStr(unused), "") << unused;
    // Names are compared with their case: "pos" is known, "Pos" is not.
    EXPECT_EQ(sx::xmlLoader::strToPropertyType("Pos"), 0);
    EXPECT_EQ(sx::xmlLoader::strToPropertyType(""), 0);

    // A booked name works in both directions like a built-in one. 85 lies past the table's last
    // number, so it takes nobody's place.
    sx::xmlLoader::bookProperty("tutorial_step", 85);
    EXPECT_EQ(sx::xmlLoader::strToPropertyType("tutorial_step"), 85);
    EXPECT_EQ(sx::xmlLoader::propertyTypeToStr(85), "tutorial_step");
}

// Each property on each kind of node that takes it.
TEST_F(XmlPropertiesTest, AppliedToTheKindsThatTakeThem) {
    using Check = std::function<void(eng::Node*)>;
    struct Case {
        const char* type;
        const char* property;
        const char* value;
        Check check;
    };
    // The first argument only carries a type: callers pass a null pointer of the wanted class, and
    // decltype turns it into the target of the cast. The null pointer itself is not used.
    auto as = [](auto* typed, eng::Node* node) { return dynamic_cast<decltype(typed)>(node); };
    // Besides the plain values, some rows show how text is read: "FF8000" is two hex digits per
    // channel, giving 255, 128 and 0; a slider's "55.9" is cut to 55, not rounded; and "type" is
    // accepted without effect, since a node that exists cannot change its class.
    const Case cases[] = {
        {"node", "pos", "10x-20", [](eng::Node* n) { EXPECT_EQ(n->getPosition(), eng::Vec2(10, -20)); }},
        {"node", "x", "5.5", [](eng::Node* n) { EXPECT_FLOAT_EQ(n->getPositionX(), 5.5f); }},
        {"node", "y", "7", [](eng::Node* n) { EXPECT_FLOAT_EQ(n->getPositionY(), 7); }},
        {"node", "scale", "0.5x0.25", [](eng::Node* n) {
             // The number before the "x" goes to the horizontal scale and the one after it to the
             // vertical.
             EXPECT_FLOAT_EQ(n->getScaleX(), 0.5f);
             EXPECT_FLOAT_EQ(n->getScaleY(), 0.25f);
         }},
        // A bare number has no "x": both scales 0.
        {"node", "scale", "2", [](eng::Node* n) { EXPECT_EQ(n->getScaleX() + n->getScaleY(), 0); }},
        {"node", "rotation", "30", [](eng::Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 30); }},
        {"node", "size", "100x50", [](eng::Node* n) { EXPECT_EQ(n->getContentSize(), eng::Size(100, 50)); }},
        {"node", "visible", "no", [](eng::Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"node", "z", "3", [](eng::Node* n) { EXPECT_EQ(n->getLocalZOrder(), 3); }},
        {"node", "globalzorder", "4", [](eng::Node* n) { EXPECT_EQ(n->getGlobalZOrder(), 4); }},
        {"node", "center", "0x1", [](eng::Node* n) { EXPECT_EQ(n->getAnchorPoint(), eng::Vec2(0, 1)); }},
        {"node", "tag", "12", [](eng::Node* n) { EXPECT_EQ(n->getTag(), 12); }},
        {"node", "cascadecolor", "yes", [](eng::Node* n) { EXPECT_TRUE(n->isCascadeColorEnabled()); }},
        {"node", "cascadeopacity", "true", [](eng::Node* n) { EXPECT_TRUE(n->isCascadeOpacityEnabled()); }},
        {"node", "name", "n1", [](eng::Node* n) { EXPECT_EQ(n->getName(), "n1"); }},
        {"node", "opacity", "128", [](eng::Node* n) { EXPECT_EQ(n->getOpacity(), 128); }},
        {"node", "color", "FF8000", [](eng::Node* n) { EXPECT_EQ(n->getColor(), (eng::Color3B{255, 128, 0})); }},
        {"node", "animation", "Sequence[DelayTime[1],FadeOut[0.2]]",
         [](eng::Node* n) { EXPECT_EQ(n->getNumberOfRunningActions(), 1u); }},
        {"node", "type", "sprite", [](eng::Node* n) { EXPECT_EQ(dynamic_cast<eng::Sprite*>(n), nullptr); }},
        {"sprite", "image", "button_normal.png",
         [](eng::Node* n) { EXPECT_EQ(n->getContentSize(), eng::Size(200, 64)); }},
        {"spriteext", "image", "images/maings/progbar1.png",
         [](eng::Node* n) { EXPECT_EQ(n->getContentSize(), eng::Size(420, 36)); }},
        {"sprite", "blending", "additive", [&](eng::Node* n) {
             // Compared with what the converter gives for the same word, so this checks that the
             // value is passed on, not which blend factors the word stands for.
             EXPECT_EQ(as((eng::Sprite*)nullptr, n)->getBlendFunc(), sx::strToBlendFunc("additive"));
         }},
        {"label", "text", "Hello", [&](eng::Node* n) {
             // The shown text and the source text are equal here because there is no macro; with
             // one, the source would keep the macro's name.
             auto* t = as((sx::Text*)nullptr, n);
             EXPECT_EQ(t->getString(), "Hello");
             EXPECT_EQ(t->getSourceString(), "Hello");
         }},
        {"label", "font", "fonts/dejavu28.fnt",
         [&](eng::Node* n) { EXPECT_EQ(as((sx::Text*)nullptr, n)->getFontType(), eng::Label::FontType::Bitmap); }},
        {"bmlabel", "font", "fonts/DejaVuSans.ttf", [&](eng::Node* n) {
             // The value decides the kind of font, not the type of the node: a bmlabel given a
             // .ttf file becomes TrueType, just as the label above given a .fnt file becomes
             // Bitmap. A bare name such as "Arial" is taken as a system font.
             EXPECT_EQ(as((sx::Text*)nullptr, n)->getFontType(), eng::Label::FontType::TrueType);
         }},
        {"label", "font", "Arial",
         [&](eng::Node* n) { EXPECT_EQ(as((sx::Text*)nullptr, n)->getFontType(), eng::Label::FontType::System); }},
        {"label", "fontttf", "fonts/DejaVuSans-Bold.ttf", [&](eng::Node* n) {
             EXPECT_EQ(as((sx::Text*)nullptr, n)->getFontName(), "fonts/DejaVuSans-Bold.ttf");
         }},
        {"label", "fontsize", "30", [&](eng::Node* n) { EXPECT_EQ(as((sx::Text*)nullptr, n)->getFontSize(), 30u); }},
        {"label", "textwidth", "200",
         [&](eng::Node* n) { EXPECT_FLOAT_EQ(as((sx::Text*)nullptr, n)->getMaxLineWidth(), 200); }},
        {"label", "textalign", "center", [&](eng::Node* n) {
             EXPECT_EQ(as((sx::Text*)nullptr, n)->getAlignment(), eng::Label::Alignment::Center);
         }},
        {"label", "textalign", "right", [&](eng::Node* n) {
             EXPECT_EQ(as((sx::Text*)nullptr, n)->getAlignment(), eng::Label::Alignment::Right);
         }},
        {"label", "textalign", "middle", [&](eng::Node* n) {
             // A word that is not known gives left alignment, and nothing is logged for it, as the
             // loop below checks for each row.
             EXPECT_EQ(as((sx::Text*)nullptr, n)->getAlignment(), eng::Label::Alignment::Left);
         }},
        {"label", "enableshadow", "color:FF000080,offset:3x-4,blurradius:2", [&](eng::Node* n) {
             // The colour has a fourth pair of digits for alpha: hex 80 is 128. In the offset the
             // "x" separates the two numbers, so the second can carry its own minus sign.
             const auto& s = as((sx::Text*)nullptr, n)->getShadow();
             EXPECT_TRUE(s.enabled);
             EXPECT_EQ(s.color, eng::Color4B(255, 0, 0, 128));
             EXPECT_EQ(s.offset, eng::Vec2(3, -4));
             EXPECT_EQ(s.blurRadius, 2);
         }},
        {"label", "enableshadow", "", [&](eng::Node* n) {
             // With an empty value the defaults apply: opaque black, moved 2 to the right and 2
             // down.
             const auto& s = as((sx::Text*)nullptr, n)->getShadow();
             EXPECT_EQ(s.color, eng::Color4B(0, 0, 0, 255));
             EXPECT_EQ(s.offset, eng::Vec2(2, -2));
         }},
        {"label", "enableoutline", "width:3", [&](eng::Node* n) {
             // Parts that are not given keep their defaults, so setting the width leaves the
             // colour opaque black.
             const auto& o = as((sx::Text*)nullptr, n)->getOutline();
             EXPECT_TRUE(o.enabled);
             EXPECT_EQ(o.width, 3);
             EXPECT_EQ(o.color, eng::Color4B(0, 0, 0, 255));
         }},
        {"label", "enableglow", "00FF00FF", [&](eng::Node* n) {
             // The glow takes a bare colour, unlike the shadow and the outline, whose values are
             // lists of named parts.
             EXPECT_EQ(as((sx::Text*)nullptr, n)->getGlow().color, eng::Color4B(0, 255, 0, 255));
         }},
        {"label", "disableglow", "", [&](eng::Node* n) { EXPECT_FALSE(as((sx::Text*)nullptr, n)->getGlow().enabled); }},
        {"menuitem", "imageN", "button_normal.png", [&](eng::Node* n) {
             // Setting the name also builds the picture, and the item takes its size from it: 200
             // x 64, the same as the plain sprite with this frame above.
             auto* item = as((sx::sxMenuItem*)nullptr, n);
             EXPECT_EQ(item->getImageNormalName(), "button_normal.png");
             ASSERT_NE(item->getNormalImage(), nullptr);
             EXPECT_EQ(item->getContentSize(), eng::Size(200, 64));
         }},
        {"menuitem", "imageS", "button_selected.png",
         [&](eng::Node* n) { EXPECT_NE(as((sx::sxMenuItem*)nullptr, n)->getSelectedImage(), nullptr); }},
        {"menuitem", "imageD", "images/maings/progbar2.png",
         [&](eng::Node* n) { EXPECT_NE(as((sx::sxMenuItem*)nullptr, n)->getDisabledImage(), nullptr); }},
        {"menuitem", "text", "Play", [&](eng::Node* n) { EXPECT_EQ(as((sx::sxMenuItem*)nullptr, n)->getText(), "Play"); }},
        {"menuitem", "font", "fonts/dejavu28.fnt",
         [&](eng::Node* n) { EXPECT_EQ(as((sx::sxMenuItem*)nullptr, n)->getFont(), "fonts/dejavu28.fnt"); }},
        {"menuitem", "fontsize", "22",
         [&](eng::Node* n) { EXPECT_EQ(as((sx::sxMenuItem*)nullptr, n)->getSystemFontSize(), 22); }},
        {"menuitem", "enabled", "no", [&](eng::Node* n) { EXPECT_FALSE(as((sx::sxMenuItem*)nullptr, n)->isEnabled()); }},
        {"menuitem", "scale_effect", "no",
         [&](eng::Node* n) { EXPECT_FALSE(as((sx::sxMenuItem*)nullptr, n)->isScaleEffect()); }},
        {"menuitem", "sound", "audio/click.ogg",
         [&](eng::Node* n) { EXPECT_EQ(as((sx::sxMenuItem*)nullptr, n)->getSound(), "audio/click.ogg"); }},
        {"scrollmenu", "cols", "3",
         [&](eng::Node* n) { EXPECT_EQ(as((sx::ScrollMenu*)nullptr, n)->getAlignedColums(), 3); }},
        {"scrollmenu", "alignstartpos", "5x6", [&](eng::Node* n) {
             EXPECT_EQ(as((sx::ScrollMenu*)nullptr, n)->getAlignedStartPosition(), eng::Vec2(5, 6));
         }},
        {"scrollmenu", "gridsize", "100x-50",
         [&](eng::Node* n) { EXPECT_EQ(as((sx::ScrollMenu*)nullptr, n)->getGrisSize(), eng::Size(100, -50)); }},
        {"scrollmenu", "scissorrect", "1x2,300x400", [&](eng::Node* n) {
             // Two pairs parted by a comma: first the origin, then the size.
             EXPECT_EQ(as((sx::ScrollMenu*)nullptr, n)->getScissorRect(), eng::Rect(1, 2, 300, 400));
         }},
        {"scrollmenu", "scissorenabled", "yes",
         [&](eng::Node* n) { EXPECT_TRUE(as((sx::ScrollMenu*)nullptr, n)->isScissorEnabled()); }},
        {"scrollmenu", "scrollenabled", "yes",
         [&](eng::Node* n) { EXPECT_TRUE(as((sx::ScrollMenu*)nullptr, n)->isScrollEnabled()); }},
        {"scrollmenu", "allowscrollbyx", "no",
         [&](eng::Node* n) { EXPECT_FALSE(as((sx::ScrollMenu*)nullptr, n)->getAllowScrollByX()); }},
        {"scrollmenu", "allowscrollbyy", "no",
         [&](eng::Node* n) { EXPECT_FALSE(as((sx::ScrollMenu*)nullptr, n)->getAllowScrollByY()); }},
        {"scrollmenu", "mousescrollenabled", "yes",
         [&](eng::Node* n) { EXPECT_TRUE(as((sx::ScrollMenu*)nullptr, n)->isMouseScrollEnabled()); }},
        {"scrollmenu", "mousescrollspeed", "12.5",
         [&](eng::Node* n) { EXPECT_FLOAT_EQ(as((sx::ScrollMenu*)nullptr, n)->getMouseScrollSpeed(), 12.5f); }},
        {"progresstimer", "image", "images/maings/progbar2.png", [&](eng::Node* n) {
             // A failed ASSERT returns from the enclosing function, here the lambda. It needs a
             // void return type for that, and the loop carries on with the next row.
             ASSERT_NE(as((eng::ProgressTimer*)nullptr, n)->getSprite(), nullptr);
             EXPECT_EQ(n->getContentSize(), eng::Size(408, 24));
         }},
        {"progresstimer", "progresstype", "radial", [&](eng::Node* n) {
             EXPECT_EQ(as((eng::ProgressTimer*)nullptr, n)->getType(), eng::ProgressTimer::Type::Radial);
         }},
        {"progresstimer", "progresstype", "bar", [&](eng::Node* n) {
             EXPECT_EQ(as((eng::ProgressTimer*)nullptr, n)->getType(), eng::ProgressTimer::Type::Bar);
         }},
        {"progresstimer", "percent", "40",
         [&](eng::Node* n) { EXPECT_FLOAT_EQ(as((eng::ProgressTimer*)nullptr, n)->getPercentage(), 40); }},
        {"progresstimer", "midpoint", "0x0.5", [&](eng::Node* n) {
             EXPECT_EQ(as((eng::ProgressTimer*)nullptr, n)->getMidpoint(), eng::Vec2(0, 0.5f));
         }},
        {"progresstimer", "barchangerate", "1x0", [&](eng::Node* n) {
             EXPECT_EQ(as((eng::ProgressTimer*)nullptr, n)->getBarChangeRate(), eng::Vec2(1, 0));
         }},
        {"slider", "image", "images/maings/progbar1.png",
         [&](eng::Node* n) { EXPECT_NE(as((sx::sxSlider*)nullptr, n)->getBar(), nullptr); }},
        {"slider", "progressimage", "images/maings/progbar2.png",
         [&](eng::Node* n) { EXPECT_NE(as((eng::Slider*)nullptr, n)->getProgress()->getSprite(), nullptr); }},
        {"slider", "imageN", "star.png",
         [&](eng::Node* n) { EXPECT_EQ(as((sx::sxSlider*)nullptr, n)->getBall()->getChildrenCount(), 1u); }},
        {"slider", "percent", "55.9", [&](eng::Node* n) { EXPECT_EQ(as((sx::sxSlider*)nullptr, n)->getPercent(), 55); }},
        {"slider", "enabled", "no", [&](eng::Node* n) { EXPECT_FALSE(as((sx::sxSlider*)nullptr, n)->isEnabled()); }},
        {"sprite", "shaderprogram", "grayscale", [](eng::Node* n) {
             ASSERT_NE(n->getShaderProgram(), nullptr);
             EXPECT_EQ(n->getShaderProgram()->getName(), "grayscale");
         }},
    };
    // Each row gets a new node, so a value left by one property cannot make the check of another
    // pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.property + "=" + c.value);
        auto node = make(c.type);
        ASSERT_NE(node, nullptr);
        // Cleared after the node is made, so what is counted below comes from setting the
        // property.
        logLines.clear();
        EXPECT_TRUE(setProperty(node.ptr(), c.property, c.value));
        c.check(node.ptr());
        EXPECT_TRUE(logLines.empty()) << logLines.front();
    }
}

// A property the node's kind does not take: one line with the value and the kind it needs, the
// node as it was.
TEST_F(XmlPropertiesTest, WrongKindIsLoggedAndChangesNothing) {
    struct Case {
        const char* type;
        const char* property;
        const char* value;
        // The kinds that would have been accepted, joined by " || " exactly as the log line writes
        // them.
        const char* kind;
    };
    // The order inside a kind text matters, because the whole list is searched for with its quotes
    // around it. In these rows the names stand in alphabetical order. A close relative is not
    // enough: a label is refused "scale_effect", and a menuitem is refused "textwidth" although it
    // takes "text".
    const Case cases[] = {
        {"node", "image", "tile.png", "progresstimer || slider || sprite"},
        {"menu", "blending", "additive", "progresstimer || sprite"},
        {"sprite", "imageN", "wk_button.png", "menuitem || menuitemsprite || slider"},
        {"node", "text", "wk_hello", "menuitem || text"},
        {"sprite", "font", "fonts/dejavu28.fnt", "menuitem || text"},
        {"menuitem", "textwidth", "120", "text"},
        {"node", "enableshadow", "color:FF0000FF", "labelbase"},
        {"label", "scale_effect", "no", "menuitem"},
        {"label", "sound", "wk_click.ogg", "menuitem"},
        {"node", "callback", "close", "menuitem || menuitembase || slider"},
        {"label", "enabled", "no", "menuitembase || sliderbase"},
        {"menu", "cols", "4", "scrollmenu"},
        {"sprite", "scissorrect", "0x0,10x10", "scrollmenu"},
        {"sprite", "percent", "50", "progresstimer || slider"},
        {"node", "progresstype", "radial", "progresstimer"},
        {"node", "midpoint", "0x1", "progresstimer"},
        {"layerext", "useblur", "yes", "blur"},
        {"progresstimer", "progressimage", "wk_bar.png", "slider"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.property + "=" + c.value);
        auto node = make(c.type);
        ASSERT_NE(node, nullptr);
        node->setName("wrong_kind_target");
        // Taken before the call, to be compared afterwards: a refused image must neither resize
        // the node nor add a child to it.
        const eng::Size size = node->getContentSize();
        const size_t children = node->getChildrenCount();
        logLines.clear();
        EXPECT_FALSE(setProperty(node.ptr(), c.property, c.value));
        // Has to hold before front() is called on the next line, hence ASSERT and not EXPECT.
        ASSERT_EQ(logLines.size(), 1u);
        const std::string& line = logLines.front();
        EXPECT_NE(line.find(std::string("[") + c.property + "]"), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("[") + c.value + "]"), std::string::npos) << line;
        // The surrounding quotes make this match the complete list. Without them "menuitem" would
        // also be found inside "menuitembase".
        EXPECT_NE(line.find(std::string("\"") + c.kind + "\""), std::string::npos) << line;
        EXPECT_EQ(node->getContentSize(), size);
        EXPECT_EQ(node->getChildrenCount(), children);
    }
}

TEST_F(XmlPropertiesTest, WrongKindNamesTheFile) {
    auto node = sx::xmlLoader::load_node("sx/wrongkind.xml");
    ASSERT_NE(node, nullptr);
    // The refused property costs only itself: the node is still built and has its name.
    EXPECT_EQ(node->getName(), "plain");
    EXPECT_TRUE(logged("xmlLoader: [sx/wrongkind.xml] property [imageN] with value [wrong_kind_button.png]"));
}

// The search goes from the node's hook by number to the table and then to the node's hook by name,
// and the first to take the property ends it. A widget can therefore replace a built-in property,
// or accept a name the table does not know.
TEST_F(XmlPropertiesTest, NodeHooksComeBeforeAndAfterTheTable) {
    sx::macros::set("hook", "hooked");
    auto probe = sxtest::Probe::create();
    // By number first, with the expanded value: the probe takes the tag, the table never sees it.
    EXPECT_TRUE(setProperty(probe.ptr(), "tag", "##hook##"));
    // Still the value of a node without a tag, so the table has not written one.
    EXPECT_EQ(probe->getTag(), -1);
    // By name last, with the value as written.
    EXPECT_TRUE(setProperty(probe.ptr(), "probe_attr", "##hook##"));
    // One entry per call, with the macro expanded in the first and left as written in the second.
    // Code behind the hook by name has to expand macros itself if it wants them.
    EXPECT_EQ(sxtest::journal(), (std::vector<std::string>{"tag hooked", "probe_attr=##hook##"}));
    EXPECT_TRUE(logLines.empty());
    // The table still serves everything else, macros expanded.
    sx::macros::set("where", "3x4");
    EXPECT_TRUE(setProperty(probe.ptr(), "pos", "##where##"));
    EXPECT_EQ(probe->getPosition(), eng::Vec2(3, 4));
}

TEST_F(XmlPropertiesTest, UnhandledPropertiesAreLoggedOnce) {
    auto node = eng::Node::create();
    node->setName("unhandled_target");
    EXPECT_FALSE(setProperty(node.get(), 99, "x"));
    EXPECT_FALSE(setProperty(node.get(), 99, "y"));
    // Two refusals with different values leave a single line, so the value plays no part in what
    // counts as a repeat. This keeps a property set over and over from flooding the log.
    EXPECT_EQ(linesWith("property with name[99] not dispathed node by name[unhandled_target]"), 1);
    EXPECT_FALSE(setProperty(node.get(), "no_such_property", "1"));
    EXPECT_EQ(linesWith("unknown property [no_such_property] on node [unhandled_target]"), 1);
    // Skipped and consumed names are no error.
    logLines.clear();
    // These names give the loader its instructions and are not values of a node. Setting them here
    // reports success but does nothing: no template is applied, as the child count of 0 shows.
    EXPECT_TRUE(setProperty(node.get(), "template", "sx/badge.xml"));
    EXPECT_TRUE(setProperty(node.get(), "path", "a/b"));
    EXPECT_TRUE(setProperty(node.get(), "type", "sprite"));
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_TRUE(logLines.empty());
}

// The calls return true although the values are of no use: the property did reach a node that
// takes it, and the trouble shows in the log alone. A caller cannot read the result as proof that
// the value had an effect.
TEST_F(XmlPropertiesTest, BadValuesAreLogged) {
    auto sprite = eng::Sprite::create();
    EXPECT_TRUE(setProperty(sprite.get(), "shaderprogram", "shaders/no_such_shader.fsh"));
    // A failed lookup leaves the sprite without a program of its own.
    EXPECT_EQ(sprite->getShaderProgram(), nullptr);
    EXPECT_TRUE(logged("cannot create GL shader program by name or path: [shaders/no_such_shader.fsh]"));
    EXPECT_TRUE(setProperty(sprite.get(), "animation", "Wobble[1]"));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(logged("animation [Wobble[1]] gives no action"));
    // Outside the search paths.
    EXPECT_TRUE(setProperty(sprite.get(), "image", "../../etc/passwd"));
    // A path leading out of the resource folders is reported in the same words as a picture that
    // does not exist, and no texture is set.
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_TRUE(logged("image [../../etc/passwd] not found"));
}

}  // namespace

namespace {

// A node class of the test's own, declaring its property beside its code as a widget does.
class Gauge : public eng::Node {
public:
    // Starts outside the declared range of 0 to 1, so a level that was never set can be told from
    // one that was.
    float level = -1;
};
// Links the declaration below to the name booked in the tests; both must use this number. It lies
// past the built-in table's last, 81, and differs from the 190 booked in xmlLoaderTest.cpp.
constexpr int kGaugeLevel = 191;
// The object is not mentioned again, but constructing it is what declares the type, before the
// tests run. Removing it as unused would make both gauge tests fail. The second argument names the
// base type, whose properties the gauge takes over.
const sx::schema::NodeDeclaration<Gauge> kGauge(
    "test/gauge", "node", [](sx::schema::NodeBuilder<Gauge>& type) {
        // The setter gets the node already cast to Gauge and does no checking of its own. The
        // range is tested before it runs: a refused 1.5 leaves the level at -1.
        type.property("gaugelevel", kGaugeLevel, sx::schema::Kind::Float,
                      [](Gauge& gauge, std::string_view value) { gauge.level = sx::strToFloat(value); })
            .range(0, 1);
    });

TEST_F(XmlPropertiesTest, ANodeTypeDeclaresItsOwnPropertiesAndInheritsItsBase) {
    // The declaration handles the property by number, and this makes its name known. Both tests
    // using the gauge book the same pair, so neither depends on the other having run.
    sx::xmlLoader::bookProperty("gaugelevel", kGaugeLevel);
    auto gauge = eng::createWithInit<Gauge>();
    EXPECT_TRUE(setProperty(gauge.get(), "gaugelevel", "0.25"));
    EXPECT_FLOAT_EQ(gauge->level, 0.25f);
    // "pos" is not declared for the gauge; it is reached through the base type "node".
    EXPECT_TRUE(setProperty(gauge.get(), "pos", "3x4"));
    EXPECT_EQ(gauge->getPosition(), eng::Vec2(3, 4));
    // A plain node does not take it: the message names the types that do.
    auto plain = eng::Node::create();
    plain->setName("plain_target");
    EXPECT_FALSE(setProperty(plain.get(), "gaugelevel", "0.5"));
    EXPECT_TRUE(logged("property [gaugelevel] with value [0.5] needs a node of kind \"test/gauge\""));
}

// A value no reading can mean is logged with the property, node and value; the node keeps what it had.
TEST_F(XmlPropertiesTest, ARefusedValueIsLoggedAndTheNodeKeepsItsValue) {
    sx::xmlLoader::bookProperty("gaugelevel", kGaugeLevel);
    struct Case {
        const char* property;
        const char* value;
        const char* problem;
    };
    // 1e39 is well formed but larger than a float can hold, about 3.4e38, so it would become
    // infinite. One bad number spoils a pair, as in "NaNx4". The span "-0.5..0.5" is refused for
    // its lower end, although part of it lies between 0 and 1.
    const Case cases[] = {
        {"x", "nan", "is not a finite number"},
        {"rotation", "-inf", "is not a finite number"},
        {"pos", "1e39x0", "is not a point of finite numbers"},
        {"size", "NaNx4", "is not a size of finite numbers"},
        {"gaugelevel", "1.5", "is above 1"},
        {"gaugelevel", "-0.5..0.5", "is below 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + "=" + c.value);
        auto gauge = eng::createWithInit<Gauge>();
        gauge->setName("gauge");
        // Position and size get values that the refused texts do not contain, so even a
        // half-applied pair would show: writing the good half of "1e39x0" would turn y from 2 into
        // 0.
        gauge->setPosition({1, 2});
        gauge->setContentSize({5, 6});
        logLines.clear();
        // False, unlike a missing picture or shader, where the property counts as taken.
        EXPECT_FALSE(setProperty(gauge.get(), c.property, c.value));
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(std::string("property [") + c.property + "] of node [gauge]: [" + c.value +
                                   "] " + c.problem + "; left unchanged"),
                  std::string::npos)
            << logLines[0];
        EXPECT_EQ(gauge->getPosition(), eng::Vec2(1, 2));
        EXPECT_EQ(gauge->getContentSize(), eng::Size(5, 6));
        // Not set above, so 0 is the rotation a new node starts with.
        EXPECT_EQ(gauge->getRotation(), 0);
        EXPECT_FLOAT_EQ(gauge->level, -1);
    }
}

TEST_F(XmlPropertiesTest, AnUnknownPropertyNamesTheFileTheNodeAndTheProperty) {
    auto node = sx::xmlLoader::load_node("sx/unknownproperty.xml");
    ASSERT_NE(node, nullptr);
    // File, property and node have to stand together in a single line, logged once. The node is
    // built all the same, so a misspelt attribute does not cost the designer the whole element.
    EXPECT_EQ(linesWith("xmlLoader: [sx/unknownproperty.xml] unknown property [colour] on node [swatch]"), 1);
}

}  // namespace

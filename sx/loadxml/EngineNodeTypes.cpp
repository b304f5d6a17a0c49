// The node types of the engine's own classes: the engine knows nothing of descriptions, so the
// properties its nodes take are declared here, each with its setter. The framework's widgets
// declare theirs beside their code (Text.cpp, MenuItem.cpp, Slider.cpp, ScrollMenu.cpp...).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/ShaderCache.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/text/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Slider.h"
#include "sx/ImageManager.h"
#include "sx/ParamCollection.h"
#include "sx/common/Conversions.h"
#include "sx/common/Strech.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/NodeSchema.h"

namespace sx::xmlLoader::detail {

// Referenced by the loader's table, so that the linker keeps this file's declarations.
void engineNodeTypesDeclared() {}

}  // namespace sx::xmlLoader::detail

namespace sx::xmlLoader {

namespace {

using schema::Kind;
using schema::NodeBuilder;
using schema::NodeDeclaration;

// Clamps before narrowing, since a plain cast would wrap: 300 becomes 255 here rather than 44, and
// -5 becomes 0 rather than 251. The opacity setter relies on it, as the number comes straight from
// a description.
std::uint8_t toByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// What the declarations below build on, directly or through another: they name "node" or one of
// its descendants as their second argument, where this one has an empty string. Of the consumed
// attributes, "template" and "macroses" are set aside when the loader reads an element, while
// "type" and "path" still pass through it as entries. "name" also has two uses: getOrBuild() looks
// for an existing child by it, and the setter below then gives it to the node.
const NodeDeclaration<eng::Node> kNode("node", "", [](NodeBuilder<eng::Node>& type) {
    // Consumed by building and finding nodes, and the child elements the loader reads itself.
    type.consumed("type", kType, Kind::Text)
        .consumed("path", kPath, Kind::Text)
        .consumed("template", kTemplate, Kind::File)
        .consumed("macroses", kUnknown, Kind::Text);
    // The loader branches on these same names in loadChildElement(), so a name added here needs a
    // branch there or a NodeExt whose loadXmlEntity() takes it. The names are declared for every
    // node, but the loader accepts "items" and "children_nonscissor" only on a ScrollMenu, and
    // "actions" and "events" only on a NodeExt; elsewhere they are logged as data errors.
    type.type()
        .child("children", "node/children")
        .child("children_nonscissor", "node/children")
        .child("items", "node/children")
        .child("actions", "node/actions")
        .child("events", "node/events")
        .child("macroses", "node/macroses");
    // The loader hands over attributes in document order, not in the order declared here, so where
    // two touch the same value, such as "pos" and "x", the later one in the element decides. A new
    // child gets its attributes before it is added to its parent, which is why "z" can set the
    // local order that addChild() is then given.
    type.property("pos", kPosition, Kind::Point,
                  [](eng::Node& n, std::string_view v) { n.setPosition(strToPoint(v)); })
        .property("x", kPositionX, Kind::Float,
                  [](eng::Node& n, std::string_view v) { n.setPositionX(strToFloat(v)); })
        .property("y", kPositionY, Kind::Float,
                  [](eng::Node& n, std::string_view v) { n.setPositionY(strToFloat(v)); })
        .property("scale", kScale, Kind::Point,
                  [](eng::Node& n, std::string_view v) {
                      // Read as a point so that the two axes can be scaled differently.
                      const eng::Vec2 scale = strToPoint(v);
                      n.setScale(scale.x, scale.y);
                  })
        .property("rotation", kRotation, Kind::Float,
                  [](eng::Node& n, std::string_view v) { n.setRotation(strToFloat(v)); })
        .property("strech", kStrech, Kind::Text,
                  [](eng::Node& n, std::string_view v) { strechNode(&n, strToStrech(v)); })
        .property("size", kSize, Kind::Size,
                  [](eng::Node& n, std::string_view v) { n.setContentSize(strToSize(v)); })
        .property("visible", kVisible, Kind::Bool,
                  [](eng::Node& n, std::string_view v) { n.setVisible(strToBool(v)); })
        .property("z", kLocalZ, Kind::Int,
                  [](eng::Node& n, std::string_view v) { n.setLocalZOrder(strToInt(v)); })
        .property(
            "globalzorder", kGlobalZ, Kind::Int,
            [](eng::Node& n, std::string_view v) { n.setGlobalZOrder(static_cast<float>(strToInt(v))); })
        .property("center", kCenter, Kind::Point,
                  [](eng::Node& n, std::string_view v) { n.setAnchorPoint(strToPoint(v)); })
        .property("tag", kTag, Kind::Int, [](eng::Node& n, std::string_view v) { n.setTag(strToInt(v)); })
        .property("cascadecolor", kCascadeColor, Kind::Bool,
                  [](eng::Node& n, std::string_view v) { n.setCascadeColorEnabled(strToBool(v)); })
        .property("cascadeopacity", kCascadeOpacity, Kind::Bool,
                  [](eng::Node& n, std::string_view v) { n.setCascadeOpacityEnabled(strToBool(v)); })
        .property("name", kName, Kind::Text,
                  [](eng::Node& n, std::string_view v) { n.setName(std::string(v)); })
        .property("opacity", kOpacity, Kind::Int,
                  [](eng::Node& n, std::string_view v) { n.setOpacity(toByte(strToInt(v))); })
        .property("color", kColor, Kind::Colour,
                  [](eng::Node& n, std::string_view v) { n.setColor(strToColor3B(v)); })
        .property("animation", kAnimation, Kind::Action,
                  [](eng::Node& n, std::string_view v) {
                      // The action is started as soon as this attribute is reached, while the
                      // attributes after it and the child elements are still to be applied. The
                      // smart pointer holds the action only to the end of this if/else; the node
                      // receives the raw pointer.
                      if (auto action = load_action(std::string(v))) {
                          n.runAction(action.ptr());
                      } else {
                          // A string_view need not end in a zero, so the length goes to the format
                          // as its precision, which printf requires to be an int. The error is
                          // only logged: the node stays and its other attributes are still
                          // applied.
                          dataError("animation [%.*s] gives no action", static_cast<int>(v.size()), v.data());
                      }
                  })
        .property("shaderprogram", kShaderProgram, Kind::File, [](eng::Node& n, std::string_view v) {
            // The value may be a program's name or a path. When the cache gives null, the node
            // keeps the program it had.
            if (auto* program = eng::ShaderCache::getInstance()->get(std::string(v))) {
                n.setShaderProgram(program);
            } else {
                dataError("cannot create GL shader program by name or path: [%.*s]",
                          static_cast<int>(v.size()), v.data());
            }
        });
});

// What the child elements hold is read (and checked) by the loader's own walk.
const schema::Declaration kChildren("node/children", "", [](schema::Type& type) { type.openChildren(); });
// The whole element is passed to NodeExt::loadActions(), so what may stand inside is up to that
// method.
const schema::Declaration kActions("node/actions", "", [](schema::Type& type) { type.openChildren(); });
// Passed whole to NodeExt::loadEvents() in the same way.
const schema::Declaration kEvents("node/events", "", [](schema::Type& type) { type.openChildren(); });
// Each child element, whatever its tag, sets one macro from its "name" and "value", stored as
// written; references in the value are expanded only when the macro is used. Child elements are
// read after the element's own attributes, so these macros come too late for those. The "macroses"
// attribute differs on both points: it is handled first, and its values are expanded before being
// set.
const schema::Declaration kMacroses("node/macroses", "", [](schema::Type& type) { type.openChildren(); });

const NodeDeclaration<eng::Sprite> kSprite("sprite", "node", [](NodeBuilder<eng::Sprite>& type) {
    type.property("image", kImage, Kind::Picture,
                  [](eng::Sprite& sprite, std::string_view v) {
                      // Both lookups take a std::string, and the %s in the log line needs the
                      // terminating zero that a view does not promise.
                      const std::string name(v);
                      // Sprite frames are tried first, so a frame hides a texture file of the same
                      // name.
                      if (auto* frame = ImageManager::shared().spriteFrame(name)) {
                          sprite.setSpriteFrame(frame);
                      } else if (!sprite.setTexture(name)) {
                          dataError("image [%s] not found", name.c_str());
                      }
                  })
        .property("blending", kBlending, Kind::Word,
                  [](eng::Sprite& sprite, std::string_view v) { sprite.setBlendFunc(strToBlendFunc(v)); });
});

const NodeDeclaration<eng::ProgressTimer> kProgressTimer(
    "progresstimer", "node", [](NodeBuilder<eng::ProgressTimer>& type) {
        type.property("image", kImage, Kind::Picture,
                      [](eng::ProgressTimer& timer, std::string_view v) {
                          // Without a sprite the timer keeps the one it has, and nothing is logged
                          // here.
                          if (auto sprite = ImageManager::sprite(std::string(v)))
                              timer.setSprite(sprite.ptr());
                      })
            .property("blending", kBlending, Kind::Word,
                      [](eng::ProgressTimer& timer, std::string_view v) {
                          // The blend mode belongs to the timer's inner sprite, so "image" has to
                          // come before "blending" in the element. With no sprite yet, the value
                          // is dropped; an image set later brings a new sprite that has not
                          // received it.
                          if (timer.getSprite()) timer.getSprite()->setBlendFunc(strToBlendFunc(v));
                      })
            .property("progresstype", kProgressType, Kind::Text,
                      [](eng::ProgressTimer& timer, std::string_view v) {
                          // Only the exact lower-case word "radial" selects Radial; any other
                          // text, "Radial" or an empty value included, gives Bar.
                          timer.setType(v == "radial" ? eng::ProgressTimer::Type::Radial
                                                      : eng::ProgressTimer::Type::Bar);
                      })
            .property(
                "percent", kPercent, Kind::Float,
                [](eng::ProgressTimer& timer, std::string_view v) { timer.setPercentage(strToFloat(v)); })
            .property("midpoint", kMidpoint, Kind::Point,
                      [](eng::ProgressTimer& timer, std::string_view v) { timer.setMidpoint(strToPoint(v)); })
            .property(
                "barchangerate", kBarChangeRate, Kind::Point,
                [](eng::ProgressTimer& timer, std::string_view v) { timer.setBarChangeRate(strToPoint(v)); });
    });

// Compares whole, lower-case words. Anything unknown falls back to Left without a log line, so a
// misspelt value shows up only as left-aligned text.
eng::Label::Alignment toAlignment(std::string_view value) {
    if (value == "center") return eng::Label::Alignment::Center;
    if (value == "right") return eng::Label::Alignment::Right;
    return eng::Label::Alignment::Left;
}

// The effects every label takes; the framework's text node adds its font and text.
const NodeDeclaration<eng::Label> kLabel("labelbase", "node", [](NodeBuilder<eng::Label>& type) {
    // The three "disable..." setters ignore their value: disableshadow="false" turns the shadow
    // off just as "true" does.
    type.property("textalign", kTextAlign, Kind::Text,
                  [](eng::Label& label, std::string_view v) { label.setAlignment(toAlignment(v)); })
        .property("enableshadow", kEnableShadow, Kind::Text,
                  [](eng::Label& label, std::string_view v) {
                      // The value is itself a parameter list, and each parameter left out takes
                      // the default given at its get().
                      const ParamCollection params{std::string(v)};
                      // The offset is written like a size, so the default 2x-2 becomes width 2 and
                      // height -2, which are then passed on as the x and y offset.
                      const eng::Size offset = strToSize(params.get("offset", "2x-2"));
                      label.enableShadow(strToColor4B(params.get("color", "000000FF")),
                                         {offset.width, offset.height},
                                         static_cast<float>(strToInt(params.get("blurradius", "0"))));
                  })
        .property("disableshadow", kDisableShadow, Kind::Text,
                  [](eng::Label& label, std::string_view) { label.disableShadow(); })
        .property("enableoutline", kEnableOutline, Kind::Text,
                  [](eng::Label& label, std::string_view v) {
                      // Same scheme as the shadow. The width is parsed as a whole number and only
                      // then turned into a float.
                      const ParamCollection params{std::string(v)};
                      label.enableOutline(strToColor4B(params.get("color", "000000FF")),
                                          static_cast<float>(strToInt(params.get("width", "1"))));
                  })
        .property("disableoutline", kDisableOutline, Kind::Text,
                  [](eng::Label& label, std::string_view) { label.disableOutline(); })
        .property("enableglow", kEnableGlow, Kind::Colour,
                  [](eng::Label& label, std::string_view v) { label.enableGlow(strToColor4B(v)); })
        .property("disableglow", kDisableGlow, Kind::Text,
                  [](eng::Label& label, std::string_view) { label.disableGlow(); });
});

const NodeDeclaration<eng::MenuItem> kMenuItem("menuitembase", "node", [](NodeBuilder<eng::MenuItem>& type) {
    type.property("callback", kCallback, Kind::Text,
                  [](eng::MenuItem& item, std::string_view v) {
                      // Resolved at once, because the directory holds only the nodes booked at
                      // this moment; the last one booked is asked first. The lambda keeps its own
                      // copy of the callback, so later clicks do not search again. namedCallback()
                      // has already logged a name it cannot find, and the item then keeps the
                      // callback it had.
                      if (NodeExt::Callback callback = namedCallback(v))
                          item.setCallback([callback](eng::MenuItem* sender) { callback(sender); });
                  })
        .property("enabled", kEnabled, Kind::Bool,
                  [](eng::MenuItem& item, std::string_view v) { item.setEnabled(strToBool(v)); });
});

const NodeDeclaration<eng::MenuItemSprite> kMenuItemSprite(
    "menuitemsprite", "menuitembase", [](NodeBuilder<eng::MenuItemSprite>& type) {
        type.property("imageN", kImageNormal, Kind::Picture,
                      [](eng::MenuItemSprite& item, std::string_view v) {
                          // Unlike the progress timer's image, the result is passed on unchecked,
                          // so an empty pointer reaches the item as null. The temporary holds the
                          // sprite only until the statement ends. The other two images work the
                          // same way.
                          item.setNormalImage(ImageManager::sprite(std::string(v)).ptr());
                      })
            .property("imageS", kImageSelected, Kind::Picture,
                      [](eng::MenuItemSprite& item, std::string_view v) {
                          item.setSelectedImage(ImageManager::sprite(std::string(v)).ptr());
                      })
            .property("imageD", kImageDisabled, Kind::Picture,
                      [](eng::MenuItemSprite& item, std::string_view v) {
                          item.setDisabledImage(ImageManager::sprite(std::string(v)).ptr());
                      });
    });

// Shares the number kEnabled with the menu item. The two setters do not clash, because the loader
// looks properties up by the type of the node it is filling.
const NodeDeclaration<eng::Slider> kSlider("sliderbase", "node", [](NodeBuilder<eng::Slider>& type) {
    type.property("enabled", kEnabled, Kind::Bool,
                  [](eng::Slider& slider, std::string_view v) { slider.setEnabled(strToBool(v)); });
});

}  // namespace

}  // namespace sx::xmlLoader

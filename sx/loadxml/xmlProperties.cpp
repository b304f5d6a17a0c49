#include "sx/loadxml/xmlProperties.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/render/ShaderCache.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/text/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Slider.h"
#include "sx/ImageManager.h"
#include "sx/LayerBlur.h"
#include "sx/Localization.h"
#include "sx/MenuItem.h"
#include "sx/NodeExt.h"
#include "sx/ScrollMenu.h"
#include "sx/Slider.h"
#include "sx/Text.h"
#include "sx/common/Conversions.h"
#include "sx/common/Log.h"
#include "sx/common/Strech.h"
#include "sx/loadxml/macros.h"
#include "sx/loadxml/xmlLoader.h"

namespace sx::xmlLoader {

namespace {

// Names by a hash in an open-addressed table: every attribute of every description is
// looked up here, once. A name read from a document comes NUL-terminated, so it is measured and
// hashed in the same pass.
class NameTable {
public:
    void set(std::string_view name, int number) {
        if (name.empty()) {
            _empty = number;
            return;
        }
        if ((_used + 1) * 2 > _slots.size()) grow();
        Slot& slot = probe(name, hash(name));
        if (slot.name.empty()) ++_used;
        slot.name = name;
        slot.number = number;
    }
    int find(std::string_view name) const {
        if (name.empty()) return _empty;
        return probe(name, hash(name)).number;
    }
    int find(const char* name, size_t& length) const {
        std::uint32_t h = 0;
        const char* end = name;
        for (; *end; ++end) h = step(h, *end);
        length = static_cast<size_t>(end - name);
        if (length == 0) return _empty;
        return probe(std::string_view(name, length), h).number;
    }

private:
    // Rotate and mix in: one cheap step per character (no multiply to wait for), and enough for
    // the few dozen names of the table.
    static std::uint32_t step(std::uint32_t h, char c) {
        return ((h << 5) | (h >> 27)) ^ static_cast<unsigned char>(c);
    }
    struct Slot {
        std::string name;  // empty: free
        int number = 0;
        std::uint32_t hash = 0;
    };
    // Names are short: a plain loop beats a call to memcmp.
    static bool same(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    static std::uint32_t hash(std::string_view name) {
        std::uint32_t h = 0;
        for (const char c : name) h = step(h, c);
        return h;
    }
    // The slot holding the name, else the free one where it would go.
    const Slot& probe(std::string_view name, std::uint32_t h) const {
        const size_t mask = _slots.size() - 1;
        // Spread by one multiply: the steps leave the low bits to the last characters.
        for (size_t i = static_cast<size_t>((std::uint64_t{h} * 0x9E3779B97F4A7C15ull) >> 32) & mask;;
             i = (i + 1) & mask) {
            const Slot& slot = _slots[i];
            if (slot.name.empty() || (slot.hash == h && same(slot.name, name))) return slot;
        }
    }
    Slot& probe(std::string_view name, std::uint32_t h) {
        Slot& slot = const_cast<Slot&>(std::as_const(*this).probe(name, h));
        slot.hash = h;
        return slot;
    }
    void grow() {
        std::vector<Slot> old(_slots.size() * 2);
        old.swap(_slots);
        for (Slot& slot : old) {
            if (slot.name.empty()) continue;
            Slot& fresh = probe(slot.name, slot.hash);
            fresh.name = std::move(slot.name);
            fresh.number = slot.number;
        }
    }
    std::vector<Slot> _slots = std::vector<Slot>(128);
    size_t _used = 0;
    int _empty = 0;  // the number of "", which marks free slots
};

struct Table {
    NameTable numbers;
    std::map<int, std::string> names;

    Table() {
        static const std::pair<const char*, int> kEntries[] = {
            {"type", kType},
            {"pos", kPosition},
            {"x", kPositionX},
            {"y", kPositionY},
            {"scale", kScale},
            {"rotation", kRotation},
            {"strech", kStrech},
            {"size", kSize},
            {"visible", kVisible},
            {"z", kLocalZ},
            {"globalzorder", kGlobalZ},
            {"center", kCenter},
            {"tag", kTag},
            {"cascadecolor", kCascadeColor},
            {"cascadeopacity", kCascadeOpacity},
            {"name", kName},
            {"image", kImage},
            {"blending", kBlending},
            {"opacity", kOpacity},
            {"color", kColor},
            {"animation", kAnimation},
            {"imageN", kImageNormal},
            {"imageS", kImageSelected},
            {"imageD", kImageDisabled},
            {"text", kText},
            {"font", kFont},
            {"fontttf", kFontTtf},
            {"fontsize", kFontSize},
            {"textwidth", kTextWidth},
            {"textalign", kTextAlign},
            {"enableshadow", kEnableShadow},
            {"disableshadow", kDisableShadow},
            {"enableoutline", kEnableOutline},
            {"disableoutline", kDisableOutline},
            {"enableglow", kEnableGlow},
            {"disableglow", kDisableGlow},
            {"callback", kCallback},
            {"enabled", kEnabled},
            {"scale_effect", kScaleEffect},
            {"sound", kSound},
            {"path", kPath},
            {"template", kTemplate},
            {"cols", kCols},
            {"alignstartpos", kAlignStartPos},
            {"gridsize", kGridSize},
            {"scissorrect", kScissorRect},
            {"scissorenabled", kScissorEnabled},
            {"scrollenabled", kScrollEnabled},
            {"allowscrollbyx", kAllowScrollByX},
            {"allowscrollbyy", kAllowScrollByY},
            {"mousescrollenabled", kMouseScrollEnabled},
            {"mousescrollspeed", kMouseScrollSpeed},
            {"progresstype", kProgressType},
            {"percent", kPercent},
            {"midpoint", kMidpoint},
            {"barchangerate", kBarChangeRate},
            {"useblur", kUseBlur},
            {"progressimage", kProgressImage},
            {"shaderprogram", kShaderProgram},
        };
        for (const auto& [name, number] : kEntries) book(name, number);
    }
    void book(const std::string& name, int number) {
        numbers.set(name, number);
        names[number] = name;
        ++generation;
    }
    unsigned generation = 0;
};

Table& table() {
    static Table t;
    return t;
}

enum class Outcome { Handled, WrongKind, Unhandled };

struct Applied {
    Outcome outcome;
    const char* kind = "";  // what the property needs, for WrongKind
};

constexpr Applied kHandled{Outcome::Handled};
constexpr Applied kUnhandled{Outcome::Unhandled};
Applied wrongKind(const char* kind) {
    return {Outcome::WrongKind, kind};
}

std::uint8_t toByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

eng::Label::Alignment toAlignment(const std::string& value) {
    if (value == "center") return eng::Label::Alignment::Center;
    if (value == "right") return eng::Label::Alignment::Right;
    return eng::Label::Alignment::Left;
}

void setImage(eng::Node* node, const std::string& value, Applied& result) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
        if (auto* frame = ImageManager::shared().spriteFrame(value)) {
            sprite->setSpriteFrame(frame);
        } else if (!sprite->setTexture(value)) {
            dataError("image [%s] not found", value.c_str());
        }
    } else if (auto* timer = dynamic_cast<eng::ProgressTimer*>(node)) {
        if (auto sprite = ImageManager::sprite(value)) timer->setSprite(sprite.ptr());
    } else if (auto* slider = dynamic_cast<sxSlider*>(node)) {
        slider->setBarTexture(value);
    } else {
        result = wrongKind("sprite || progress");
    }
}

void setItemImage(eng::Node* node, int number, const std::string& value, Applied& result) {
    if (auto* item = dynamic_cast<sxMenuItem*>(node)) {
        if (number == kImageNormal) item->setImageNormal(value);
        if (number == kImageSelected) item->setImageSelected(value);
        if (number == kImageDisabled) item->setImageDisabled(value);
    } else if (auto* slider = dynamic_cast<sxSlider*>(node)) {
        if (number == kImageNormal) slider->setSlidBallTextureNormal(value);
        if (number == kImageSelected) slider->setSlidBallTexturePressed(value);
        if (number == kImageDisabled) slider->setSlidBallTextureDisabled(value);
    } else if (auto* plain = dynamic_cast<eng::MenuItemSprite*>(node)) {
        auto sprite = ImageManager::sprite(value);
        if (number == kImageNormal) plain->setNormalImage(sprite.ptr());
        if (number == kImageSelected) plain->setSelectedImage(sprite.ptr());
        if (number == kImageDisabled) plain->setDisabledImage(sprite.ptr());
    } else {
        result = wrongKind("menuitem || slider");
    }
}

void setFont(eng::Node* node, const std::string& value, Applied& result) {
    if (auto* text = dynamic_cast<Text*>(node)) {
        if (value.find(".fnt") != std::string::npos) {
            if (languageUsesSystemFontsOnly()) {
                text->setTTFFontName(kSystemFontFallback);
            } else {
                text->setBMFontFilePath(value);
            }
        } else if (value.find(".ttf") != std::string::npos) {
            text->setTTFFontName(value);
        } else {
            text->setSystemFontName(value);
        }
    } else if (auto* item = dynamic_cast<sxMenuItem*>(node)) {
        item->setFont(value);
    } else {
        result = wrongKind("menuitem || text");
    }
}

void setCallback(eng::Node* node, const std::string& value, Applied& result) {
    auto* item = dynamic_cast<eng::MenuItem*>(node);
    auto* slider = dynamic_cast<sxSlider*>(node);
    if (!item && !slider) {
        result = wrongKind("menuitem || slider");
        return;
    }
    NodeExt::Callback callback = findCallbackInDirectory(value);
    if (!callback) {
        dataError("callback [%s] is not known to the nodes being loaded", value.c_str());
        return;
    }
    if (auto* sx = dynamic_cast<sxMenuItem*>(node)) {
        sx->setCallback(std::move(callback));
    } else if (item) {
        item->setCallback([callback](eng::MenuItem* sender) { callback(sender); });
    } else {
        slider->setCallback(std::move(callback));
    }
}

// Properties of labels that the text node shares with every engine label.
bool setLabelEffect(eng::Label* label, int number, const std::string& value) {
    switch (number) {
        case kTextAlign:
            label->setAlignment(toAlignment(value));
            return true;
        case kEnableShadow: {
            const ParamCollection params(value);
            const eng::Size offset = strToSize(params.get("offset", "2x-2"));
            label->enableShadow(strToColor4B(params.get("color", "000000FF")), {offset.width, offset.height},
                                static_cast<float>(strToInt(params.get("blurradius", "0"))));
            return true;
        }
        case kDisableShadow:
            label->disableShadow();
            return true;
        case kEnableOutline: {
            const ParamCollection params(value);
            label->enableOutline(strToColor4B(params.get("color", "000000FF")),
                                 static_cast<float>(strToInt(params.get("width", "1"))));
            return true;
        }
        case kDisableOutline:
            label->disableOutline();
            return true;
        case kEnableGlow:
            label->enableGlow(strToColor4B(value));
            return true;
        case kDisableGlow:
            label->disableGlow();
            return true;
        default:
            return false;
    }
}

Applied applyText(eng::Node* node, int number, const std::string& written, const std::string& value) {
    auto* text = dynamic_cast<Text*>(node);
    auto* item = dynamic_cast<sxMenuItem*>(node);
    switch (number) {
        case kText:
            if (text) {
                text->setString(value);
                text->setSourceString(written);
            } else if (item) {
                // The caption's label translates it, as a text node does.
                item->setText(value);
            } else {
                return wrongKind("menuitem || text");
            }
            return kHandled;
        case kFontTtf:
            if (text) {
                if (!languageUsesSystemFontsOnly()) text->setTTFFontName(value);
            } else if (item) {
                item->setTtfFontName(value);
            } else {
                return wrongKind("menuitem || text");
            }
            return kHandled;
        case kFontSize:
            if (text) {
                text->setFontSize(static_cast<unsigned>(std::max(0, strToInt(value))));
            } else if (item) {
                item->setSystemFontSize(strToInt(value));
            } else {
                return wrongKind("menuitem || text");
            }
            return kHandled;
        case kTextWidth:
            if (!text) return wrongKind("text");
            text->setWidth(strToFloat(value));
            return kHandled;
        default:
            if (auto* label = dynamic_cast<eng::Label*>(node); label && setLabelEffect(label, number, value))
                return kHandled;
            return wrongKind("text");
    }
}

Applied applyScrollMenu(eng::Node* node, int number, const std::string& value) {
    auto* menu = dynamic_cast<ScrollMenu*>(node);
    if (!menu) return wrongKind("scrollmenu");
    switch (number) {
        case kCols:
            menu->setAlignedColums(strToInt(value));
            break;
        case kAlignStartPos:
            menu->setAlignedStartPosition(strToPoint(value));
            break;
        case kGridSize:
            menu->setGrisSize(strToSize(value));
            break;
        case kScissorRect: {
            const eng::Rect rect = strToRect(value);
            if (rect.size.width < 0 || rect.size.height < 0) {
                dataError("scissorrect [%s] has a negative size; node [%s] left unchanged", value.c_str(),
                          node->getName().c_str());
            } else {
                menu->setScissorRect(rect.origin, rect.size);
            }
            break;
        }
        case kScissorEnabled:
            menu->setScissorEnabled(strToBool(value));
            break;
        case kScrollEnabled:
            menu->setScrollEnabled(strToBool(value));
            break;
        case kAllowScrollByX:
            menu->setAllowScrollByX(strToBool(value));
            break;
        case kAllowScrollByY:
            menu->setAllowScrollByY(strToBool(value));
            break;
        case kMouseScrollEnabled:
            menu->setMouseScrollEnabled(strToBool(value));
            break;
        case kMouseScrollSpeed:
            menu->setMouseScrollSpeed(strToFloat(value));
            break;
    }
    return kHandled;
}

Applied applyProgress(eng::Node* node, int number, const std::string& value) {
    auto* timer = dynamic_cast<eng::ProgressTimer*>(node);
    if (number == kPercent) {
        if (timer) {
            timer->setPercentage(strToFloat(value));
        } else if (auto* slider = dynamic_cast<sxSlider*>(node)) {
            slider->setPercent(static_cast<int>(std::trunc(strToFloat(value))));
        } else {
            return wrongKind("progress || slider");
        }
        return kHandled;
    }
    if (!timer) return wrongKind("progress");
    if (number == kProgressType)
        timer->setType(value == "radial" ? eng::ProgressTimer::Type::Radial : eng::ProgressTimer::Type::Bar);
    if (number == kMidpoint) timer->setMidpoint(strToPoint(value));
    if (number == kBarChangeRate) timer->setBarChangeRate(strToPoint(value));
    return kHandled;
}

// Properties of every kind of node, read without copying the text.
bool applyCommon(eng::Node* node, int number, std::string_view value) {
    switch (number) {
        case kType:
        case kPath:
        case kTemplate:
            return true;
        case kPosition:
            node->setPosition(strToPoint(value));
            return true;
        case kPositionX:
            node->setPositionX(strToFloat(value));
            return true;
        case kPositionY:
            node->setPositionY(strToFloat(value));
            return true;
        case kScale: {
            const eng::Vec2 scale = strToPoint(value);
            node->setScale(scale.x, scale.y);
            return true;
        }
        case kRotation:
            node->setRotation(strToFloat(value));
            return true;
        case kStrech:
            strechNode(node, strToStrech(value));
            return true;
        case kSize:
            node->setContentSize(strToSize(value));
            return true;
        case kVisible:
            node->setVisible(strToBool(value));
            return true;
        case kLocalZ:
            node->setLocalZOrder(strToInt(value));
            return true;
        case kGlobalZ:
            node->setGlobalZOrder(static_cast<float>(strToInt(value)));
            return true;
        case kCenter:
            node->setAnchorPoint(strToPoint(value));
            return true;
        case kTag:
            node->setTag(strToInt(value));
            return true;
        case kCascadeColor:
            node->setCascadeColorEnabled(strToBool(value));
            return true;
        case kCascadeOpacity:
            node->setCascadeOpacityEnabled(strToBool(value));
            return true;
        case kName:
            node->setName(std::string(value));
            return true;
        case kOpacity:
            node->setOpacity(toByte(strToInt(value)));
            return true;
        case kColor:
            node->setColor(strToColor3B(value));
            return true;
        default:
            return false;
    }
}

// Properties that depend on the node's kind.
Applied applySpecial(eng::Node* node, int number, const std::string& written, const std::string& value) {
    Applied result = kHandled;
    switch (number) {
        case kImage:
            setImage(node, value, result);
            break;
        case kBlending:
            if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
                sprite->setBlendFunc(strToBlendFunc(value));
            } else if (auto* timer = dynamic_cast<eng::ProgressTimer*>(node)) {
                if (timer->getSprite()) timer->getSprite()->setBlendFunc(strToBlendFunc(value));
            } else {
                result = wrongKind("sprite || progress");
            }
            break;
        case kAnimation:
            if (auto action = load_action(value)) {
                node->runAction(action.ptr());
            } else {
                dataError("animation [%s] gives no action", value.c_str());
            }
            break;
        case kImageNormal:
        case kImageSelected:
        case kImageDisabled:
            setItemImage(node, number, value, result);
            break;
        case kFont:
            setFont(node, value, result);
            break;
        case kText:
        case kFontTtf:
        case kFontSize:
        case kTextWidth:
        case kTextAlign:
        case kEnableShadow:
        case kDisableShadow:
        case kEnableOutline:
        case kDisableOutline:
        case kEnableGlow:
        case kDisableGlow:
            result = applyText(node, number, written, value);
            break;
        case kCallback:
            setCallback(node, value, result);
            break;
        case kEnabled:
            if (auto* item = dynamic_cast<eng::MenuItem*>(node)) {
                item->setEnabled(strToBool(value));
            } else if (auto* slider = dynamic_cast<eng::Slider*>(node)) {
                slider->setEnabled(strToBool(value));
            } else {
                result = wrongKind("menuitem || slider");
            }
            break;
        case kScaleEffect:
        case kSound:
            if (auto* item = dynamic_cast<sxMenuItem*>(node)) {
                if (number == kScaleEffect) item->useScaleEffect(strToBool(value));
                if (number == kSound) item->setSound(value);
            } else {
                result = wrongKind("menuitem");
            }
            break;
        case kCols:
        case kAlignStartPos:
        case kGridSize:
        case kScissorRect:
        case kScissorEnabled:
        case kScrollEnabled:
        case kAllowScrollByX:
        case kAllowScrollByY:
        case kMouseScrollEnabled:
        case kMouseScrollSpeed:
            result = applyScrollMenu(node, number, value);
            break;
        case kProgressType:
        case kPercent:
        case kMidpoint:
        case kBarChangeRate:
            result = applyProgress(node, number, value);
            break;
        case kUseBlur:
            if (auto* blur = dynamic_cast<LayerBlur*>(node)) {
                blur->setIsUseBlur(strToBool(value));
            } else {
                result = wrongKind("dynamic_cast<LayerBlur*>(node)");
            }
            break;
        case kProgressImage:
            if (auto* slider = dynamic_cast<sxSlider*>(node)) {
                slider->setProgressBarTexture(value);
            } else {
                result = wrongKind("slider");
            }
            break;
        case kShaderProgram:
            if (auto* program = eng::ShaderCache::getInstance()->get(value)) {
                node->setShaderProgram(program);
            } else {
                dataError("cannot create GL shader program by name or path: [%s]", value.c_str());
            }
            break;
        default:
            result = kUnhandled;
    }
    return result;
}

Applied apply(eng::Node* node, NodeExt* ext, int number, std::string_view written, std::string_view value) {
    if (ext && ext->setProperty(number, std::string(value))) return kHandled;
    if (applyCommon(node, number, value)) return kHandled;
    return applySpecial(node, number, std::string(written), std::string(value));
}

void report(const Applied& result, eng::Node* node, int number, const std::string& name,
            const std::string& value) {
    if (result.outcome == Outcome::WrongKind) {
        dataError("property [%s] with value [%s] needs a node of kind \"%s\"; node [%s] left unchanged",
                  name.c_str(), value.c_str(), result.kind, node->getName().c_str());
    } else if (number == kUnknown) {
        log_once("xmlLoader: [%s] unknown property [%s] on node [%s]", currentFile().c_str(), name.c_str(),
                 node->getName().c_str());
    } else {
        log_once("property with name[%d] not dispathed node by name[%s]", number, node->getName().c_str());
    }
}

}  // namespace

void bookProperty(const std::string& name, int number) {
    table().book(name, number);
}

int strToPropertyType(std::string_view name) {
    return table().numbers.find(name);
}

std::string propertyTypeToStr(int number) {
    const auto& names = table().names;
    auto it = names.find(number);
    return it == names.end() ? std::string() : it->second;
}

bool setProperty(eng::Node* node, const std::string& name, const std::string& value) {
    ENG_ASSERT(node, "node");
    if (!node) return false;
    return detail::setProperty(node, dynamic_cast<NodeExt*>(node), name, value);
}

bool setProperty(eng::Node* node, int number, const std::string& value) {
    ENG_ASSERT(node, "node");
    if (!node) return false;
    const std::string expanded = macros::parse(value);
    const Applied result = apply(node, dynamic_cast<NodeExt*>(node), number, value, expanded);
    if (result.outcome == Outcome::Handled) return true;
    report(result, node, number, propertyTypeToStr(number), expanded);
    return false;
}

namespace detail {

namespace {

// `marked`: whether the value holds a '#' at all (else it cannot name a macro).
bool setNumbered(eng::Node* node, NodeExt* ext, int number, std::string_view name, std::string_view value,
                 bool marked) {
    Applied result = kUnhandled;
    if (number != kUnknown) {
        if (!marked || !macros::hasReference(value)) {
            result = apply(node, ext, number, value, value);
        } else {
            const std::string expanded = macros::parse(value);
            result = apply(node, ext, number, value, expanded);
        }
        if (result.outcome == Outcome::Handled) return true;
    }
    const std::string written(value);
    if (ext && ext->setProperty(std::string(name), written)) return true;
    report(result, node, number, std::string(name), written);
    return false;
}

}  // namespace

bool setProperty(eng::Node* node, NodeExt* ext, std::string_view name, std::string_view value) {
    if (name == "template") return true;
    return setNumbered(node, ext, strToPropertyType(name), name, value, true);
}

unsigned propertyGeneration() {
    return table().generation;
}

int propertyNumber(const char* name, size_t& length) {
    return table().numbers.find(name, length);
}

bool setProperty(eng::Node* node, NodeExt* ext, int number, std::string_view name, std::string_view value,
                 bool marked) {
    return setNumbered(node, ext, number, name, value, marked);
}

}  // namespace detail

}  // namespace sx::xmlLoader

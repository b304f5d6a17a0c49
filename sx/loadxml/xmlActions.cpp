// Action text: Name[param,param,...], parameters split at the commas outside brackets; a parameter
// is a float (ranges "a..b" drawn when the text is built), an int, or an action in the same form.
//
// Built here: Sequence, Spawn, DelayTime, ScaleTo/By, SkewTo/By, MoveTo/By, RotateTo/By,
// JumpTo/By, Blink, FadeTo, FadeIn, FadeOut, TintTo/By, RepeatForever, Repeat, EaseIn/Out/InOut,
// BounceIn/Out/InOut, BackIn/Out/InOut, SineIn/Out/InOut, RemoveSelf, Show, Hide. "Text",
// "Bezier" and "Animate" need the counting action, the Bezier easing and the animation cache,
// which come with the scripted events: until then they give no action and a log line. Any other
// name gives no action. A missing numeric parameter reads as 0.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "sx/common/Conversions.h"
#include "sx/loadxml/xmlLoader.h"

namespace sx::xmlLoader {

namespace {

constexpr int kMaxNesting = 64;

struct Parsed {
    std::string_view name;
    std::vector<std::string_view> params;
};

Parsed parse(std::string_view text) {
    Parsed p;
    const size_t open = text.find('[');
    if (open == std::string_view::npos) {
        p.name = text;
        return p;
    }
    p.name = text.substr(0, open);
    std::string_view inner;
    int depth = 0;
    size_t close = std::string_view::npos;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '[') ++depth;
        if (text[i] == ']' && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close != std::string_view::npos) {
        inner = text.substr(open + 1, close - open - 1);
    } else {
        // Unclosed: everything after "[" but the last character.
        const std::string_view rest = text.substr(open + 1);
        inner = rest.empty() ? rest : rest.substr(0, rest.size() - 1);
    }
    depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '[') ++depth;
        if (inner[i] == ']') --depth;
        if (inner[i] == ',' && depth == 0) {
            p.params.push_back(inner.substr(start, i - start));
            start = i + 1;
        }
    }
    p.params.push_back(inner.substr(start));
    return p;
}

class Builder {
public:
    IntrusivePtr<eng::Action> build(std::string_view text) {
        if (text.empty()) return nullptr;
        if (++_depth > kMaxNesting) {
            --_depth;
            dataError("action text nested too deep: [%.*s]",
                      static_cast<int>(std::min<size_t>(text.size(), 80)), text.data());
            return nullptr;
        }
        IntrusivePtr<eng::Action> action = make(parse(text));
        --_depth;
        return action;
    }

private:
    static std::string_view at(const Parsed& p, size_t i) { return i < p.params.size() ? p.params[i] : ""; }
    static float f(const Parsed& p, size_t i) { return strToFloat(at(p, i)); }
    static int n(const Parsed& p, size_t i) { return strToInt(at(p, i)); }
    static eng::Vec2 point(const Parsed& p, size_t i) { return {f(p, i), f(p, i + 1)}; }

    IntrusivePtr<eng::FiniteTimeAction> finite(const Parsed& p, size_t i) {
        auto action = build(at(p, i));
        return IntrusivePtr<eng::FiniteTimeAction>(dynamic_cast<eng::FiniteTimeAction*>(action.ptr()));
    }
    IntrusivePtr<eng::ActionInterval> interval(const Parsed& p, size_t i) {
        auto action = build(at(p, i));
        return IntrusivePtr<eng::ActionInterval>(dynamic_cast<eng::ActionInterval*>(action.ptr()));
    }
    std::vector<eng::RefPtr<eng::FiniteTimeAction>> list(const Parsed& p) {
        std::vector<eng::RefPtr<eng::FiniteTimeAction>> actions;
        for (size_t i = 0; i < p.params.size(); ++i) {
            if (auto a = finite(p, i)) actions.push_back(a);
        }
        return actions;
    }
    template <class Ease>
    IntrusivePtr<eng::Action> curve(const Parsed& p) {
        auto inner = interval(p, 0);
        return inner ? IntrusivePtr<eng::Action>(Ease::create(inner.ptr())) : nullptr;
    }
    template <class Ease>
    IntrusivePtr<eng::Action> rate(const Parsed& p) {
        auto inner = interval(p, 0);
        return inner ? IntrusivePtr<eng::Action>(Ease::create(inner.ptr(), f(p, 1))) : nullptr;
    }

    IntrusivePtr<eng::Action> make(const Parsed& p) {
        const std::string_view name = p.name;
        if (name == "Sequence" || name == "Spawn") {
            auto actions = list(p);
            if (actions.empty()) return nullptr;
            if (name == "Sequence") return eng::Sequence::create(std::move(actions));
            return eng::Spawn::create(std::move(actions));
        }
        if (name == "DelayTime") return eng::DelayTime::create(f(p, 0));
        if (name == "ScaleTo") return eng::ScaleTo::create(f(p, 0), f(p, 1), f(p, 2));
        if (name == "ScaleBy") return eng::ScaleBy::create(f(p, 0), f(p, 1), f(p, 2));
        if (name == "SkewTo") return eng::SkewTo::create(f(p, 0), f(p, 1), f(p, 2));
        if (name == "SkewBy") return eng::SkewBy::create(f(p, 0), f(p, 1), f(p, 2));
        if (name == "MoveTo") return eng::MoveTo::create(f(p, 0), point(p, 1));
        if (name == "MoveBy") return eng::MoveBy::create(f(p, 0), point(p, 1));
        if (name == "RotateTo") return eng::RotateTo::create(f(p, 0), f(p, 1));
        if (name == "RotateBy") return eng::RotateBy::create(f(p, 0), f(p, 1));
        if (name == "JumpTo") return eng::JumpTo::create(f(p, 0), point(p, 1), f(p, 3), n(p, 4));
        if (name == "JumpBy") return eng::JumpBy::create(f(p, 0), point(p, 1), f(p, 3), n(p, 4));
        if (name == "Blink") return eng::Blink::create(f(p, 0), n(p, 1));
        if (name == "FadeTo")
            return eng::FadeTo::create(f(p, 0), static_cast<std::uint8_t>(std::clamp(n(p, 1), 0, 255)));
        if (name == "FadeIn") return eng::FadeIn::create(f(p, 0));
        if (name == "FadeOut") return eng::FadeOut::create(f(p, 0));
        if (name == "TintTo") {
            auto byte = [&](size_t i) { return static_cast<std::uint8_t>(std::clamp(n(p, i), 0, 255)); };
            return eng::TintTo::create(f(p, 0), eng::Color3B{byte(1), byte(2), byte(3)});
        }
        if (name == "TintBy") {
            auto delta = [&](size_t i) { return static_cast<int>(static_cast<std::int16_t>(n(p, i))); };
            return eng::TintBy::create(f(p, 0), delta(1), delta(2), delta(3));
        }
        if (name == "RepeatForever") {
            auto inner = interval(p, 0);
            return inner ? IntrusivePtr<eng::Action>(eng::RepeatForever::create(inner.ptr())) : nullptr;
        }
        if (name == "Repeat") {
            auto inner = finite(p, 0);
            const int times = n(p, 1);
            return inner ? IntrusivePtr<eng::Action>(eng::Repeat::create(inner.ptr(), times > 0 ? times : 0))
                         : nullptr;
        }
        if (name == "EaseIn") return rate<eng::EaseIn>(p);
        if (name == "EaseOut") return rate<eng::EaseOut>(p);
        if (name == "EaseInOut") return rate<eng::EaseInOut>(p);
        if (name == "BounceIn") return curve<eng::EaseBounceIn>(p);
        if (name == "BounceOut") return curve<eng::EaseBounceOut>(p);
        if (name == "BounceInOut") return curve<eng::EaseBounceInOut>(p);
        if (name == "BackIn") return curve<eng::EaseBackIn>(p);
        if (name == "BackOut") return curve<eng::EaseBackOut>(p);
        if (name == "BackInOut") return curve<eng::EaseBackInOut>(p);
        if (name == "SineIn") return curve<eng::EaseSineIn>(p);
        if (name == "SineOut") return curve<eng::EaseSineOut>(p);
        if (name == "SineInOut") return curve<eng::EaseSineInOut>(p);
        if (name == "RemoveSelf") return eng::RemoveSelf::create();
        if (name == "Show") return eng::Show::create();
        if (name == "Hide") return eng::Hide::create();
        if (name == "Text" || name == "Bezier" || name == "Animate") {
            dataError("action [%.*s] is not available yet", static_cast<int>(name.size()), name.data());
        }
        return nullptr;
    }

    int _depth = 0;
};

}  // namespace

IntrusivePtr<eng::Action> load_action(const std::string& text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') compact += c;
    }
    if (compact.find("##") != std::string::npos) compact = macros::parse(compact);
    return Builder().build(compact);
}

}  // namespace sx::xmlLoader

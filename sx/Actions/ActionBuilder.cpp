/*
 * Turns the bracketed text of an action into a tree of engine actions. buildAction() compacts the
 * text, expands macros, checks the brackets and hands the result to a fresh Builder. There build()
 * parses one level and make() picks the engine class by name; wrappers and composites call build()
 * again for the actions among their parameters. The nesting depth and the budget of repeat cycles
 * are shared by all these nested calls, so a Builder serves one text. Bad data does not throw
 * here: it is logged through xmlLoader::dataError, and a part that cannot be built becomes null.
 */
#include "sx/Actions/ActionBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/sprite/Animate.h"
#include "sx/Actions/ActionText.h"
#include "sx/Actions/ActionTextParser.h"
#include "sx/Actions/AnimateFrames.h"
#include "sx/common/Conversions.h"
#include "sx/common/macros.h"
#include "sx/loadxml/xmlLoader.h"

namespace sx {

namespace {

// Each level is a recursion of build() and make(), so this bounds the stack: 64 levels are built,
// a 65th is refused.
constexpr int kMaxNesting = 64;
constexpr double kMaxRepeatCycles = 100000;

// The length for printf's %.*s must be an int, and a string_view need not end in a zero byte. Long
// texts are cut at 120 characters in the log.
int shown(std::string_view text) {
    return static_cast<int>(std::min<size_t>(text.size(), 120));
}

class Builder {
public:
    IntrusivePtr<eng::Action> build(std::string_view text) {
        // No message here: inner() reports a missing action itself, and composite() passes over an
        // empty part.
        if (text.empty()) return nullptr;
        if (_depth >= kMaxNesting) {
            xmlLoader::dataError("action text nested too deep: [%.*s]", shown(text), text.data());
            return nullptr;
        }
        ++_depth;
        IntrusivePtr<eng::Action> action = make(parseActionText(text), text);
        --_depth;
        return action;
    }

private:
    using Parts = ActionTextParts;

    static std::string_view at(const Parts& p, size_t i) { return i < p.params.size() ? p.params[i] : ""; }
    // A number beyond the float range (read as the largest float) would make an endless or
    // not-a-number time or position: a data error, read as 0.
    static float f(const Parts& p, size_t i) {
        const float value = strToFloat(at(p, i));
        // The comparison is also false for infinity and not-a-number, so those become 0 as well.
        if (std::fabs(value) < std::numeric_limits<float>::max()) return value;
        xmlLoader::dataError("action [%.*s]: number [%.*s] is out of range; 0 taken", shown(p.name),
                             p.name.data(), shown(at(p, i)), at(p, i).data());
        return 0;
    }
    static int n(const Parts& p, size_t i) { return strToInt(at(p, i)); }
    static eng::Vec2 point(const Parts& p, size_t i) { return {f(p, i), f(p, i + 1)}; }
    static std::uint8_t byte(const Parts& p, size_t i) {
        // Clamped first, since a bare cast would wrap: 300 gives 255, not 44.
        return static_cast<std::uint8_t>(std::clamp(n(p, i), 0, 255));
    }

    // The inner action of a wrapper, when it is of kind T; otherwise null, logged.
    template <class T>
    IntrusivePtr<T> inner(const Parts& p, std::string_view text, const char* kind) {
        auto action = build(at(p, 0));
        // A null action casts to null as well, so one test covers both an inner action that was
        // not built and one of the wrong kind.
        auto* wanted = dynamic_cast<T*>(action.ptr());
        if (!wanted) {
            xmlLoader::dataError("action [%.*s] wraps %s: [%.*s]", shown(p.name), p.name.data(),
                                 action ? kind : "no action", shown(text), text.data());
        }
        return IntrusivePtr<T>(wanted);
    }
    IntrusivePtr<eng::ActionInterval> interval(const Parts& p, std::string_view text) {
        return inner<eng::ActionInterval>(p, text, "an action that is not timed");
    }

    template <class Ease>
    IntrusivePtr<eng::Action> curve(const Parts& p, std::string_view text) {
        auto action = interval(p, text);
        return action ? IntrusivePtr<eng::Action>(Ease::create(action.ptr())) : nullptr;
    }
    template <class Ease>
    IntrusivePtr<eng::Action> rate(const Parts& p, std::string_view text) {
        auto action = interval(p, text);
        return action ? IntrusivePtr<eng::Action>(Ease::create(action.ptr(), f(p, 1))) : nullptr;
    }

    template <class Composite>
    IntrusivePtr<eng::Action> composite(const Parts& p, std::string_view text) {
        std::vector<eng::RefPtr<eng::FiniteTimeAction>> actions;
        for (std::string_view param : p.params) {
            auto action = build(param);
            // A null part is dropped and the rest goes on: a Sequence of three parts, one of them
            // with an unknown name, keeps the other two.
            if (auto* finite = dynamic_cast<eng::FiniteTimeAction*>(action.ptr())) {
                actions.emplace_back(finite);
            } else if (action) {
                xmlLoader::dataError("action [%.*s] skips an endless part: [%.*s]", shown(p.name),
                                     p.name.data(), shown(param), param.data());
            }
        }
        if (actions.empty()) {
            xmlLoader::dataError("action [%.*s] has no part: [%.*s]", shown(p.name), p.name.data(),
                                 shown(text), text.data());
            return nullptr;
        }
        return Composite::create(std::move(actions));
    }

    // The cycles of every repeat, times those of the repeats around it, are counted against one
    // budget per text: a short action repeated without measure would run its cycles in one frame.
    IntrusivePtr<eng::Action> repeat(const Parts& p, std::string_view text) {
        int times = std::max(0, n(p, 1));
        // Take a Repeat of 200 around a Repeat of 1000. The outer one leaves 100000 - 200 = 99800
        // cycles and sets _multiplier to 200. The inner one asks for 200 * 1000 = 200000, more
        // than is left, and is cut to 99800 / 200 = 499. That uses up the budget, so a later
        // Repeat in the same text gets 0.
        if (_multiplier * times > _cyclesLeft) {
            times = static_cast<int>(_cyclesLeft / _multiplier);
            xmlLoader::dataError("action [Repeat] repeats too often; %d times kept: [%.*s]", times,
                                 shown(text), text.data());
        }
        // Charged before the inner action is built, so the repeats inside see only what is left.
        _cyclesLeft -= _multiplier * times;
        const double outer = _multiplier;
        // At least 1, so repeats inside one of 0 cycles are still counted and the division above
        // never has a zero divisor.
        _multiplier *= std::max(times, 1);
        auto action = inner<eng::FiniteTimeAction>(p, text, "an endless action");
        // Only the multiplier is put back, so a sibling is not multiplied by this repeat; the
        // cycles stay spent.
        _multiplier = outer;
        return action ? IntrusivePtr<eng::Action>(
                            eng::Repeat::create(action.ptr(), static_cast<unsigned>(times)))
                      : nullptr;
    }

    IntrusivePtr<eng::Action> animate(const Parts& p) {
        // The text gives the number first and the frame list second; the function takes them the
        // other way round.
        auto animation = animationOfFrameList(std::string(at(p, 1)), f(p, 0));
        return animation ? IntrusivePtr<eng::Action>(eng::Animate::create(animation.ptr())) : nullptr;
    }

    // Fewer parameters than the action reads: the missing ones read as 0 (or the empty text), and
    // a parameter left out usually shifts the others ("JumpBy[1.2,0x0,18,2]" jumps by 0,18 with a
    // height of 2 and no hop), so it is a data error.
    static void checkCount(const Parts& p, std::string_view text) {
        // The least count for each name. Names left out, such as Sequence, BounceIn and
        // RepeatForever, are not checked here; a wrapper without its action is reported by
        // inner(). Text needs 2 of the 4 parameters it reads, as its last two may be empty.
        static constexpr std::pair<std::string_view, size_t> kCounts[] = {
            {"DelayTime", 1}, {"ScaleTo", 3},   {"ScaleBy", 3},  {"SkewTo", 3},   {"SkewBy", 3},
            {"MoveTo", 3},    {"MoveBy", 3},    {"RotateTo", 2}, {"RotateBy", 2}, {"JumpTo", 5},
            {"JumpBy", 5},    {"Blink", 2},     {"FadeTo", 2},   {"FadeIn", 1},   {"FadeOut", 1},
            {"TintTo", 4},    {"TintBy", 4},    {"Text", 2},     {"Repeat", 2},   {"EaseIn", 2},
            {"EaseOut", 2},   {"EaseInOut", 2}, {"Bezier", 5},   {"Animate", 2},
        };
        for (const auto& [name, count] : kCounts) {
            if (name != p.name) continue;
            // Only logged: make() still builds the action from what is there. Extra parameters
            // pass without a message.
            if (p.params.size() < count)
                xmlLoader::dataError("action [%.*s] takes %zu parameters, %zu given: [%.*s]", shown(name),
                                     name.data(), count, p.params.size(), shown(text), text.data());
            return;
        }
    }

    IntrusivePtr<eng::Action> make(const Parts& p, std::string_view text) {
        const std::string_view name = p.name;
        checkCount(p, text);
        if (name == "Sequence") return composite<eng::Sequence>(p, text);
        if (name == "Spawn") return composite<eng::Spawn>(p, text);
        if (name == "DelayTime") return eng::DelayTime::create(f(p, 0));
        if (name == "ScaleTo") return eng::ScaleTo::create(f(p, 0), f(p, 1), f(p, 2));
        if (name == "ScaleBy") return eng::ScaleBy::create(f(p, 0), f(p, 1), f(p, 2));
        if (name == "SkewTo") return eng::SkewTo::create(f(p, 0), f(p, 1), f(p, 2));
        if (name == "SkewBy") return eng::SkewBy::create(f(p, 0), f(p, 1), f(p, 2));
        if (name == "MoveTo") return eng::MoveTo::create(f(p, 0), point(p, 1));
        if (name == "MoveBy") return eng::MoveBy::create(f(p, 0), point(p, 1));
        if (name == "RotateTo") return eng::RotateTo::create(f(p, 0), f(p, 1));
        if (name == "RotateBy") return eng::RotateBy::create(f(p, 0), f(p, 1));
        // point() takes parameters 1 and 2, so the height is parameter 3 and the number of jumps
        // parameter 4.
        if (name == "JumpTo") return eng::JumpTo::create(f(p, 0), point(p, 1), f(p, 3), n(p, 4));
        if (name == "JumpBy") return eng::JumpBy::create(f(p, 0), point(p, 1), f(p, 3), n(p, 4));
        if (name == "Blink") return eng::Blink::create(f(p, 0), n(p, 1));
        if (name == "FadeTo") return eng::FadeTo::create(f(p, 0), byte(p, 1));
        if (name == "FadeIn") return eng::FadeIn::create(f(p, 0));
        if (name == "FadeOut") return eng::FadeOut::create(f(p, 0));
        if (name == "TintTo")
            return eng::TintTo::create(f(p, 0), eng::Color3B{byte(p, 1), byte(p, 2), byte(p, 3)});
        if (name == "TintBy") {
            // A tint change may be negative, so byte() with its clamp does not fit. The value is
            // narrowed to 16 bits, where 40000 becomes -25536.
            auto delta = [&](size_t i) { return static_cast<int>(static_cast<std::int16_t>(n(p, i))); };
            return eng::TintBy::create(f(p, 0), delta(1), delta(2), delta(3));
        }
        if (name == "Text")
            return ActionText::create(f(p, 0), f(p, 1), true, std::string(at(p, 2)), std::string(at(p, 3)));
        if (name == "RepeatForever") {
            // Stricter than Repeat, which accepts any FiniteTimeAction: here the inner action must
            // be an ActionInterval.
            auto action = interval(p, text);
            return action ? IntrusivePtr<eng::Action>(eng::RepeatForever::create(action.ptr())) : nullptr;
        }
        if (name == "Repeat") return repeat(p, text);
        if (name == "EaseIn") return rate<eng::EaseIn>(p, text);
        if (name == "EaseOut") return rate<eng::EaseOut>(p, text);
        if (name == "EaseInOut") return rate<eng::EaseInOut>(p, text);
        if (name == "BounceIn") return curve<eng::EaseBounceIn>(p, text);
        if (name == "BounceOut") return curve<eng::EaseBounceOut>(p, text);
        if (name == "BounceInOut") return curve<eng::EaseBounceInOut>(p, text);
        if (name == "BackIn") return curve<eng::EaseBackIn>(p, text);
        if (name == "BackOut") return curve<eng::EaseBackOut>(p, text);
        if (name == "BackInOut") return curve<eng::EaseBackInOut>(p, text);
        if (name == "SineIn") return curve<eng::EaseSineIn>(p, text);
        if (name == "SineOut") return curve<eng::EaseSineOut>(p, text);
        if (name == "SineInOut") return curve<eng::EaseSineInOut>(p, text);
        if (name == "Bezier") {
            auto action = interval(p, text);
            return action ? IntrusivePtr<eng::Action>(
                                eng::EaseBezier::create(action.ptr(), f(p, 1), f(p, 2), f(p, 3), f(p, 4)))
                          : nullptr;
        }
        if (name == "Animate") return animate(p);
        if (name == "RemoveSelf") return eng::RemoveSelf::create();
        if (name == "Show") return eng::Show::create();
        if (name == "Hide") return eng::Hide::create();
        xmlLoader::dataError("unknown action [%.*s] in [%.*s]", shown(name), name.data(), shown(text),
                             text.data());
        return nullptr;
    }

    int _depth = 0;
    // Doubles, because the product of the multiplier and a count can pass the int range.
    double _multiplier = 1;
    double _cyclesLeft = kMaxRepeatCycles;
};

}  // namespace

// The result may be null, so callers must test it.
IntrusivePtr<eng::Action> buildAction(const std::string& text) {
    std::string compact = compactActionText(text);
    // Macros are expanded before the bracket check, since an expansion can bring brackets of its
    // own.
    if (compact.find("##") != std::string::npos) compact = macros::parse(compact);
    if (!bracketsBalance(compact)) {
        xmlLoader::dataError("action text [%.*s] has brackets that do not pair up", shown(compact),
                             compact.data());
        return nullptr;
    }
    // A new Builder gives each text its full budget. compact stays alive for the whole build,
    // which works on views into it.
    return Builder().build(compact);
}

}  // namespace sx

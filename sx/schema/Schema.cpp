/*
 * Keeps the declared types by name and judges XML attributes and elements against them. Base and
 * child types are stored as names and looked up at use, so declarations may come in any order and
 * a chain of bases may even loop; walk() and baseLoop() stop there. problem() decides whether a
 * value suits its entry, both for Reader, which falls back and logs, and for validate(), which
 * goes down an element tree and reports through the caller's callback.
 */
#include "sx/schema/Schema.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "engine/base/Log.h"
#include "sx/common/Conversions.h"
#include "sx/common/Split.h"
#include "sx/common/macros.h"
#include "sx/schema/ValueText.h"

namespace sx::schema {

namespace {

struct Registry {
    std::map<std::string, std::unique_ptr<Type>, std::less<>> types;
    // Raised by each declare(), so code that keeps looked-up results can tell that they are out of
    // date.
    unsigned generation = 0;
};

// Built on first use, because declarations run during start-up, before this file's own statics are
// sure to exist.
Registry& registry() {
    static Registry r;
    return r;
}

// Echoed values are cut: a hostile file may hold megabytes in one attribute.
std::string shown(std::string_view value) {
    // Counted in bytes: 80 are shown whole, 81 become the first 80 and "...".
    constexpr size_t kShown = 80;
    if (value.size() <= kShown) return std::string(value);
    return std::string(value.substr(0, kShown)) + "...";
}

// 5.0 gives "5" and 0.5 gives "0.500000". The 1e15 limit keeps the cast within long long, and an
// infinity goes to the second return.
std::string numberText(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return std::to_string(value);
}

// Both bounds are inclusive, and an empty result means no problem. With bounds 0 and 100, the
// value 101 gives "is above 100".
std::string rangeProblem(const Entry& entry, double value) {
    if (value >= entry.low && value <= entry.high) return {};
    if (value < entry.low) return "is below " + numberText(entry.low);
    if (value > entry.high) return "is above " + numberText(entry.high);
    return "";
}

// An entry without a word list takes whatever word is written. Otherwise the match is exact, case
// included.
std::string wordProblem(const Entry& entry, std::string_view word) {
    if (entry.words.empty() || std::find(entry.words.begin(), entry.words.end(), word) != entry.words.end())
        return "";
    std::string known;
    for (const std::string& w : entry.words) known += (known.empty() ? "" : ", ") + w;
    return "is not one of " + known;
}

}  // namespace

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Text:
            return "text";
        case Kind::TextKey:
            return "text key";
        case Kind::Int:
            return "integer";
        case Kind::Float:
            return "number";
        case Kind::Bool:
            return "yes or no";
        case Kind::Point:
            return "point";
        case Kind::Size:
            return "size";
        case Kind::Rect:
            return "rectangle";
        case Kind::Colour:
            return "colour";
        case Kind::File:
            return "file path";
        case Kind::Picture:
            return "picture";
        case Kind::Action:
            return "action text";
        case Kind::Word:
            return "word";
        case Kind::WordList:
            return "list of words";
    }
    // Reached by a value that the switch does not list.
    return "value";
}

// Returns "" for an acceptable value, otherwise the end of a sentence that callers put after the
// quoted value. A lenient reading lets malformed text pass for several kinds but still refuses
// non-finite numbers, and it still applies declared ranges to Int and Float and word lists to
// words.
std::string problem(const Entry& entry, std::string_view value, Reading reading) {
    const bool lenient = reading == Reading::Lenient;
    if (lenient && (entry.kind == Kind::Point || entry.kind == Kind::Size || entry.kind == Kind::Rect))
        return value::namesNonFinite(value)
                   ? std::string("is not a ") + kindName(entry.kind) + " of finite numbers"
                   : "";
    if (lenient && (entry.kind == Kind::Bool || entry.kind == Kind::Colour)) return "";
    // One finite bound is enough to make the entry ranged, as after atLeast().
    const bool ranged = entry.low > -std::numeric_limits<double>::infinity() ||
                        entry.high < std::numeric_limits<double>::infinity();
    if (lenient && !ranged && entry.kind == Kind::Int) return "";
    if (lenient && !ranged && entry.kind == Kind::Float)
        return value::namesNonFinite(value) ? "is not a finite number" : "";
    switch (entry.kind) {
        case Kind::Int: {
            long long number = 0;
            if (value::readInt(value, number)) {
                // Tested before the entry's own range, so 3000000000 is refused even where no
                // range is declared.
                if (number < INT_MIN || number > INT_MAX) return "is beyond the range of an integer";
                return rangeProblem(entry, static_cast<double>(number));
            }
            // Text that is not a plain integer is judged by the number strToInt() makes of it, so
            // the declared range still holds for the converted result.
            if (lenient) return rangeProblem(entry, strToInt(value));
            return "is not an integer";
        }
        case Kind::Float: {
            // The text may give one number or a range, so both ends are checked: with bounds 0 and
            // 1, ends of 0.5 and 2 are refused as "is above 1".
            double low = 0, high = 0;
            if (lenient && !value::readFloatOrRange(value, low, high))
                return value::namesNonFinite(value) ? "is not a finite number" : "";
            if (!value::readFloatOrRange(value, low, high)) return "is not a finite number";
            if (std::string p = rangeProblem(entry, low); !p.empty()) return p;
            return rangeProblem(entry, high);
        }
        case Kind::Bool:
            return value::isBool(value) ? "" : "is not yes or no";
        case Kind::Point:
        case Kind::Size:
            return value::isPoint(value) ? "" : std::string("is not a ") + kindName(entry.kind);
        case Kind::Rect:
            return value::isRect(value) ? "" : "is not a rectangle";
        case Kind::Colour:
            return value::isColour(value) ? "" : "is not a colour";
        case Kind::Word:
            return wordProblem(entry, value::trimmed(value));
        // Stops at the first bad word. With the known words left and right, "left, up" gives
        // "holds [up], which is not one of left, right".
        case Kind::WordList: {
            std::vector<std::string> words;
            split(words, value, ',');
            for (const std::string& word : words)
                if (std::string p = wordProblem(entry, value::trimmed(word)); !p.empty())
                    return "holds [" + shown(value::trimmed(word)) + "], which " + p;
            return "";
        }
        // The remaining kinds take whatever text is written; a Validation's `check` callback can
        // look further.
        default:
            return "";
    }
}

// Quick test ahead of a lenient problem(): true means that call would find nothing, false means
// only that it has to be made. It does not speak for a strict reading, since a Bool or Colour
// passes here unread.
bool plainlyFine(const Entry& entry, std::string_view value) {
    switch (entry.kind) {
        case Kind::Int:
        case Kind::Float:
        case Kind::Point:
        case Kind::Size:
        case Kind::Rect:
            if (entry.low > -std::numeric_limits<double>::infinity() ||
                entry.high < std::numeric_limits<double>::infinity())
                return false;
            return entry.kind == Kind::Int || !value::namesNonFinite(value);
        case Kind::Word:
        case Kind::WordList:
            return entry.words.empty();
        default:
            return true;
    }
}

Type::Type(std::string name, std::string base) : _name(std::move(name)), _base(std::move(base)) {}

// Null both for a type without a base and for a base that is not declared, so a chain simply ends
// at an unknown name.
const Type* Type::base() const {
    return _base.empty() ? nullptr : schema::find(_base);
}

namespace {

// Calls f on each type of the chain, the type first, until f returns true; stops where the chain
// loops.
template <class F>
void walk(const Type* type, F&& f) {
    std::set<const Type*> seen;
    for (; type && seen.insert(type).second; type = type->base())
        if (f(*type)) return;
}

}  // namespace

// A type counts as derived from itself. A base name matches only if that base is declared, because
// the walk compares the types it reaches and not the names they refer to.
bool Type::derivesFrom(std::string_view name) const {
    bool found = false;
    walk(this, [&](const Type& t) { return found = t.name() == name; });
    return found;
}

// The modifiers below act on the entry added last. Where the assertion lets the program go on, a
// nameless entry takes the modifier, since back() on an empty vector is undefined.
Entry& Type::last() {
    ENG_ASSERT(!_entries.empty(), "attribute() comes before its modifiers");
    if (_entries.empty()) _entries.emplace_back();
    return _entries.back();
}

// A repeated name drops the old entry with its modifiers and starts afresh at the end, where
// last() finds it. This keeps names unique within a type. Entries can move in memory here, so
// Entry pointers taken earlier must not be used afterwards.
Type& Type::attribute(std::string name, Kind kind) {
    _entries.erase(
        std::remove_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.name == name; }),
        _entries.end());
    Entry& entry = _entries.emplace_back();
    entry.name = std::move(name);
    entry.kind = kind;
    return *this;
}

Type& Type::required() {
    last().required = true;
    return *this;
}

Type& Type::fallback(std::string text) {
    last().fallback = std::move(text);
    return *this;
}

Type& Type::range(double low, double high) {
    last().low = low;
    last().high = high;
    return *this;
}

Type& Type::atLeast(double low) {
    last().low = low;
    return *this;
}

Type& Type::words(std::vector<std::string> words) {
    last().words = std::move(words);
    return *this;
}

Type& Type::number(int propertyNumber) {
    last().number = propertyNumber;
    return *this;
}

// The type is only a name here, so it may be declared later or be the very type that holds the
// child.
Type& Type::child(std::string tag, std::string type) {
    _children.push_back({std::move(tag), std::move(type), false});
    return *this;
}

// The tag itself names the child's type, which must derive from `base`. childType() tests the flag
// before the "*", so this rule does not act as a plain wildcard.
Type& Type::childrenTypedByTag(std::string base) {
    _children.push_back({"*", std::move(base), true});
    return *this;
}

Type& Type::openChildren() {
    _openChildren = true;
    return *this;
}

// The nearest type in the chain wins, so an entry declared again in a derived type hides the one
// in its base.
const Entry* Type::find(std::string_view name) const {
    const Entry* found = nullptr;
    walk(this, [&](const Type& t) {
        for (const Entry& entry : t._entries)
            if (entry.name == name) found = &entry;
        return found != nullptr;
    });
    return found;
}

// Rules are tried in the order they were declared, the type's own before its base's, so a specific
// tag belongs before a "*" rule. A rule whose type is not declared, or does not derive from the
// required base, yields nothing and the search goes on.
const Type* Type::childType(std::string_view tag) const {
    const Type* found = nullptr;
    walk(this, [&](const Type& t) {
        for (const Child& child : t._children) {
            if (child.typedByTag) {
                const Type* named = schema::find(tag);
                if (named && named->derivesFrom(child.type)) found = named;
            } else if (child.tag == tag || child.tag == "*") {
                found = schema::find(child.type);
            }
            if (found) return true;
        }
        return false;
    });
    return found;
}

// One open type in the chain is enough: a type derived from it is open too.
bool Type::acceptsAnyChild() const {
    bool open = false;
    walk(this, [&](const Type& t) { return open = t._openChildren; });
    return open;
}

// Own entries come first, and a name already met hides the same name further down the chain. The
// set's views point into the entries, which do not change during the walk.
std::vector<const Entry*> Type::entries() const {
    std::vector<const Entry*> all;
    std::set<std::string_view> names;
    walk(this, [&](const Type& t) {
        for (const Entry& entry : t._entries)
            if (names.insert(entry.name).second) all.push_back(&entry);
        return false;
    });
    return all;
}

Type& declare(std::string name, std::string base) {
    Registry& r = registry();
    ++r.generation;
    // The key is copied from `name`, which leaves `name` free to be moved into the Type below.
    std::unique_ptr<Type>& slot = r.types[name];
    // A type declared again is the same object, emptied: pointers to it stay valid.
    if (slot)
        *slot = Type(std::move(name), std::move(base));
    else
        slot = std::make_unique<Type>(std::move(name), std::move(base));
    return *slot;
}

std::vector<std::string> declaredNames() {
    std::vector<std::string> names;
    for (const auto& [name, type] : registry().types) names.push_back(name);
    return names;
}

unsigned generation() {
    return registry().generation;
}

const Type* find(std::string_view name) {
    const auto& types = registry().types;
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second.get();
}

// The base itself is among the results if it is declared. The order is that of the names.
std::vector<const Type*> derivedFrom(std::string_view base) {
    std::vector<const Type*> found;
    for (const auto& [name, type] : registry().types)
        if (type->derivesFrom(base)) found.push_back(type.get());
    return found;
}

// Returns "" when the chain ends. With a based on b and b on a, the result for a is "a -> b -> a";
// the name is added before the test so that the repeated step shows at the end.
std::string baseLoop(std::string_view name) {
    std::vector<std::string> chain;
    for (const Type* type = find(name); type; type = type->base()) {
        const bool again = std::find(chain.begin(), chain.end(), type->name()) != chain.end();
        chain.push_back(type->name());
        if (!again) continue;
        std::string text;
        for (const std::string& step : chain) text += (text.empty() ? "" : " -> ") + step;
        return text;
    }
    return "";
}

Declaration::Declaration(std::string name, std::string base, const std::function<void(Type&)>& describe) {
    describe(declare(std::move(name), std::move(base)));
}

Reader::Reader(std::string_view type, const pugi::xml_node& element, std::string file)
    : _type(find(type)), _element(element), _file(std::move(file)) {
    ENG_ASSERT(_type, "a Reader reads a declared type");
}

Reader::Reader(const Type& type, const pugi::xml_node& element, std::string file)
    : _type(&type), _element(element), _file(std::move(file)) {}

// A missing attribute gives the fallback silently, a wrong value gives it with a log line, and an
// undeclared name gives "". The fallback itself is not checked, and a missing required attribute
// is not reported here but by validate().
std::string Reader::value(std::string_view name) const {
    const Entry* entry = _type ? _type->find(name) : nullptr;
    ENG_ASSERT(entry, "a Reader reads declared entries");
    if (!entry) return "";
    const pugi::xml_attribute attr = _element.attribute(entry->name.c_str());
    if (!attr) return entry->fallback;
    const std::string_view written = attr.value();
    const std::string wrong = problem(*entry, written);
    if (wrong.empty()) return std::string(written);
    eng::log("[%s] attribute [%s] of [%s]: [%s] %s; using [%s]", _file.c_str(), entry->name.c_str(),
             _element.name(), shown(written).c_str(), wrong.c_str(), entry->fallback.c_str());
    return entry->fallback;
}

std::string Reader::text(std::string_view name) const {
    return value(name);
}

// Gives 0 when the text, which may be an unchecked fallback, is not an integer. A number beyond
// int is clamped, so a fallback of 3000000000 becomes 2147483647.
int Reader::integer(std::string_view name) const {
    long long number = 0;
    if (!value::readInt(value(name), number)) return 0;
    return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

// Where the text gives a range, its first number is returned. Unreadable text gives 0.
float Reader::number(std::string_view name) const {
    double low = 0, high = 0;
    if (!value::readFloatOrRange(value(name), low, high)) return 0;
    return static_cast<float>(low);
}

bool Reader::flag(std::string_view name) const {
    return strToBool(value(name));
}

std::vector<std::string> Reader::words(std::string_view name) const {
    std::vector<std::string> words;
    splitList(words, value(name), ',');
    return words;
}

namespace {

// Bounds the recursion of validateAt(). The root is at depth 0, so depths 0 to 63 are checked and
// a child at depth 64 is reported instead.
constexpr int kMaxDepth = 64;

// Checks attributes, then missing required ones, then child elements. An element of unknown type
// is reported but not entered, as there is no type to judge its content by.
void validateAt(const Type& type, const pugi::xml_node& element, const Validation& v, int depth) {
    for (const pugi::xml_attribute& attr : element.attributes()) {
        const Entry* entry = type.find(attr.name());
        if (!entry) {
            v.report(element,
                     "unknown attribute [" + shown(attr.name()) + "] of [" + shown(element.name()) + "]");
            continue;
        }
        const std::string_view written = attr.value();
        // The final text is known only after macro expansion, so such a value is not judged here.
        if (macros::hasReference(written)) continue;
        std::string wrong = problem(*entry, written);
        // The caller's check is optional and sees only values that passed problem(), so an
        // attribute gets at most one report about its value.
        if (wrong.empty() && v.check) wrong = v.check(*entry, written);
        if (!wrong.empty())
            v.report(element, "attribute [" + entry->name + "] of [" + shown(element.name()) + "]: [" +
                                  shown(written) + "] " + wrong);
    }
    // Inherited entries count as well. An attribute that is present but empty satisfies this test.
    for (const Entry* entry : type.entries())
        if (entry->required && !element.attribute(entry->name.c_str()))
            v.report(element, "[" + shown(element.name()) + "] needs the attribute [" + entry->name + "]");
    if (type.acceptsAnyChild()) return;
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        const Type* childType = type.childType(child.name());
        if (!childType) {
            v.report(child,
                     "unknown element [" + shown(child.name()) + "] in [" + shown(element.name()) + "]");
            continue;
        }
        if (depth + 1 >= kMaxDepth) {
            v.report(child, "elements nested deeper than " + std::to_string(kMaxDepth) + " are not checked");
            // Leaves the remaining siblings too, which gives one such report per parent rather
            // than one per child.
            return;
        }
        validateAt(*childType, child, v, depth + 1);
    }
}

}  // namespace

// The caller chooses the type for the root, whose own tag name is not compared with anything.
void validate(const Type& type, const pugi::xml_node& element, const Validation& validation) {
    validateAt(type, element, validation, 0);
}

}  // namespace sx::schema

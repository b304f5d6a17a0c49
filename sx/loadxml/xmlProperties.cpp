/*
 * Turns a property given by name or number into a change on a node. One hash table, shared by the
 * whole program and filled with the built-in names on first use, maps names to numbers;
 * bookProperty adds further ones. The value is macro-expanded, then offered under its number to
 * the node's NodeExt, and after that to the setter the node's schema declares. On the by-name path
 * a property that neither recognises is offered to the NodeExt once more, as plain name and text.
 * A value that cannot be applied is logged by report() and the caller gets false.
 */
#include "sx/loadxml/xmlProperties.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "sx/NodeExt.h"
#include "sx/common/Log.h"
#include "sx/common/macros.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/NodeSchema.h"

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
        // Keeps at least half of the slots free, so a probe always meets a free one and ends. With
        // 128 slots the 64th name still fits (64 * 2 = 128); the 65th doubles the table to 256.
        // This has to come before the probe, because growing replaces the slots its reference
        // would point into.
        if ((_used + 1) * 2 > _slots.size()) grow();
        Slot& slot = probe(name, hash(name));
        // Tested before the name is written: a name booked again finds its own slot and must not
        // be counted twice.
        if (slot.name.empty()) ++_used;
        slot.name = name;
        slot.number = number;
    }
    int find(std::string_view name) const {
        if (name.empty()) return _empty;
        // An absent name ends on a free slot, whose number is still 0, so 0 is the answer for a
        // name never booked.
        return probe(name, hash(name)).number;
    }
    // Has to fold the characters exactly as hash() does, or names stored by set() would not be
    // found here. For an empty name `length` is still written, as 0.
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
        // For "xy": 'x' gives 120, then 120 << 5 = 3840, and 3840 ^ 121 ('y') = 3961. The cast
        // keeps a byte above 127 from being sign-extended into the upper bits.
        return ((h << 5) | (h >> 27)) ^ static_cast<unsigned char>(c);
    }
    struct Slot {
        std::string name;  // empty: free
        int number = 0;
        // Kept so that growing need not hash the names again and a mismatch can be rejected
        // without comparing text.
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
        // Works as a modulo only because the slot count is a power of two: it starts at 128 and is
        // only ever doubled.
        const size_t mask = _slots.size() - 1;
        // Spread by one multiply: the steps leave the low bits to the last characters.
        for (size_t i = static_cast<size_t>((std::uint64_t{h} * 0x9E3779B97F4A7C15ull) >> 32) & mask;;
             i = (i + 1) & mask) {
            const Slot& slot = _slots[i];
            // Names are never removed, so the first free slot on the path proves that the name is
            // absent.
            if (slot.name.empty() || (slot.hash == h && same(slot.name, name))) return slot;
        }
    }
    Slot& probe(std::string_view name, std::uint32_t h) {
        Slot& slot = const_cast<Slot&>(std::as_const(*this).probe(name, h));
        // Written for a free slot too; the slot counts as taken only once the caller stores the
        // name in it.
        slot.hash = h;
        return slot;
    }
    void grow() {
        std::vector<Slot> old(_slots.size() * 2);
        // After the swap `old` holds the filled slots and _slots the larger empty ones, so the
        // probes below search the new table. _used stays as it is, since the same names move over.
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
        detail::engineNodeTypesDeclared();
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
    // A number booked under two names is found by both, but translates back to the one booked
    // last. A name booked again takes the new number.
    void book(const std::string& name, int number) {
        numbers.set(name, number);
        names[number] = name;
        ++generation;
    }
    // Rises with each booking, repeats included, so a number looked up earlier can be recognised
    // as possibly out of date. The initialiser runs before the constructor's body, so the built-in
    // entries are counted as well.
    unsigned generation = 0;
};

Table& table() {
    // Built on the first call, so bookProperty can be used from static initialisers in any order.
    static Table t;
    return t;
}

// WrongKind means that some node type declares the number but this node's does not; Unhandled
// means that none declares it, or that the name has no number.
enum class Outcome { Handled, WrongKind, BadValue, Unhandled };

// A property's value checked against its declaration, then set by the node's own type. `problem`
// is written only for BadValue: every property applied comes through here, and most are fine.
Outcome apply(eng::Node* node, NodeExt* ext, const schema::NodeProperties& properties, int number,
              std::string_view written, std::string_view value, std::string& problem) {
    // The NodeExt comes first, so it can take over a number the schema declares too; the value
    // then skips the schema's check.
    if (ext && ext->setProperty(number, value)) return Outcome::Handled;
    const schema::NodeProperty* property = properties.find(number);
    if (!property) return schema::typesDeclaring(number).empty() ? Outcome::Unhandled : Outcome::WrongKind;
    // Declared without a setter: accepted with nothing to set, and nothing logged.
    if (!property->set) return Outcome::Handled;
    if (!schema::plainlyFine(*property->entry, value)) {
        // Failing the quick check is not yet an error: the lenient reading decides, and an empty
        // answer lets the value through to the setter.
        problem = schema::problem(*property->entry, value, schema::Reading::Lenient);
        if (!problem.empty()) return Outcome::BadValue;
    }
    property->set(*node, value, written);
    return Outcome::Handled;
}

void report(Outcome outcome, const std::string& problem, eng::Node* node, int number, const std::string& name,
            const std::string& value) {
    if (outcome == Outcome::WrongKind) {
        dataError("property [%s] with value [%s] needs a node of kind \"%s\"; node [%s] left unchanged",
                  name.c_str(), value.c_str(), schema::typesDeclaring(number).c_str(),
                  node->getName().c_str());
    } else if (outcome == Outcome::BadValue) {
        dataError("property [%s] of node [%s]: [%s] %s; left unchanged", name.c_str(),
                  node->getName().c_str(), value.c_str(), problem.c_str());
    } else if (number == kUnknown) {
        log_once("xmlLoader: [%s] unknown property [%s] on node [%s]", currentFile().c_str(), name.c_str(),
                 node->getName().c_str());
    } else {
        // What remains is a number that is known but declared by no node type.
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

// Unlike the by-name path, this one does not offer the property to the NodeExt by name when the
// number is not handled.
bool setProperty(eng::Node* node, int number, const std::string& value) {
    ENG_ASSERT(node, "node");
    if (!node) return false;
    const std::string expanded = macros::parse(value);
    std::string problem;
    const Outcome outcome = apply(node, dynamic_cast<NodeExt*>(node), schema::propertiesOf(*node), number,
                                  value, expanded, problem);
    if (outcome == Outcome::Handled) return true;
    report(outcome, problem, node, number, propertyTypeToStr(number), expanded);
    return false;
}

namespace detail {

namespace {

// `marked`: whether the value holds a '#' at all (else it cannot name a macro).
bool setNumbered(eng::Node* node, NodeExt* ext, const schema::NodeProperties& properties, int number,
                 std::string_view name, std::string_view value, bool marked) {
    // Stays so for an unknown name, which skips apply() and goes straight to the NodeExt by name.
    Outcome outcome = Outcome::Unhandled;
    std::string problem;
    if (number != kUnknown) {
        std::string expanded;
        // Without a macro the view serves as both the written and the expanded text, and no string
        // is built.
        if (!marked || !macros::hasReference(value)) {
            outcome = apply(node, ext, properties, number, value, value, problem);
        } else {
            expanded = macros::parse(value);
            outcome = apply(node, ext, properties, number, value, expanded, problem);
        }
        if (outcome == Outcome::Handled) return true;
        // The property was recognised and only its value is wrong, so it is not offered again by
        // name. The log shows the expanded text, or the written one when nothing was expanded or
        // the macro came out empty.
        if (outcome == Outcome::BadValue) {
            report(outcome, problem, node, number, std::string(name),
                   expanded.empty() ? std::string(value) : expanded);
            return false;
        }
    }
    const std::string written(value);
    // Reached for WrongKind too, since the NodeExt may know the name itself. It receives the value
    // with its macros unexpanded.
    if (ext && ext->setProperty(std::string(name), written)) return true;
    report(outcome, problem, node, number, std::string(name), written);
    return false;
}

}  // namespace

bool setProperty(eng::Node* node, NodeExt* ext, std::string_view name, std::string_view value) {
    // Templates are applied by the loader as description files, so here the attribute counts as
    // done.
    if (name == "template") return true;
    return setNumbered(node, ext, schema::propertiesOf(*node), strToPropertyType(name), name, value, true);
}

unsigned propertyGeneration() {
    return table().generation;
}

int propertyNumber(const char* name, size_t& length) {
    return table().numbers.find(name, length);
}

// For callers that already hold the number and the property set. `properties` has to belong to
// this node's type, because its setters are run on the node. Passing `marked` as false for a value
// that names a macro would set the text unexpanded.
bool setProperty(eng::Node* node, NodeExt* ext, const schema::NodeProperties& properties, int number,
                 std::string_view name, std::string_view value, bool marked) {
    return setNumbered(node, ext, properties, number, name, value, marked);
}

}  // namespace detail

}  // namespace sx::xmlLoader

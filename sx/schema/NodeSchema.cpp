/*
 * Binds schema types to C++ node classes and answers which properties a given node takes.
 * Declarations fill one shared NodeTypes with an instance test and setters per type name;
 * propertiesOf() turns that into a table by property number, built for the first node of a class
 * and then cached. The cache is dropped when the schema's generation changes, and declare() is
 * what changes it, so a type has to be fully described before the next propertiesOf() call.
 */
#include "sx/schema/NodeSchema.h"

#include <algorithm>
#include <map>
#include <typeinfo>
#include <unordered_map>

#include "engine/base/Log.h"

namespace sx::schema {

namespace {

struct NodeClass {
    std::function<bool(const eng::Node&)> isA;
    std::map<std::string, Setter, std::less<>> setters;
};

}  // namespace

struct NodeTypes {
    std::map<std::string, NodeClass, std::less<>> classes;  // by type name
    // By the class's type_info, compared by address (one object per class in a program): hashing a
    // type_index would hash the class's name for every property applied.
    std::unordered_map<const std::type_info*, NodeProperties> cache;
    // Shortcut for runs of nodes of one class, which then skip the hash lookup. `last` points into
    // `cache`, so lastClass must be reset whenever the cache is cleared.
    const std::type_info* lastClass = nullptr;
    const NodeProperties* last = nullptr;
    unsigned cachedGeneration = 0;

    // Built on first use, so declarations made during start-up can reach it in whatever order
    // their files are initialised.
    static NodeTypes& shared() {
        static NodeTypes types;
        return types;
    }

    // Counts the type itself: a type whose base has no base gives 2. The cap of 64 ends the count
    // on a looping chain.
    static size_t depth(const Type& type) {
        size_t n = 0;
        for (const Type* t = &type; t && n < 64; t = t->base()) ++n;
        return n;
    }

    NodeProperties resolve(const eng::Node& node) const {
        NodeProperties properties;
        for (const auto& [name, cls] : classes) {
            const Type* type = find(name);
            if (!type || !cls.isA(node)) continue;
            properties._types.push_back(type);
            // Once per class: every lookup cuts the chain where it loops.
            if (const std::string loop = baseLoop(name); !loop.empty())
                eng::log("[%s] base types loop: %s", name.c_str(), loop.c_str());
        }
        // The most derived first; mixins (no base) after the classes of the same depth.
        std::stable_sort(properties._types.begin(), properties._types.end(),
                         [](const Type* a, const Type* b) { return depth(*a) > depth(*b); });
        for (const Type* type : properties._types) {
            const auto& setters = classes.find(type->name())->second.setters;
            for (const Entry& entry : type->ownEntries()) {
                // An entry without a positive number gets no slot; findByName() still reaches it.
                if (entry.number <= 0) continue;
                const size_t slot = static_cast<size_t>(entry.number);
                // Number 81 needs 82 slots. Slots left empty have a null entry, which
                // NodeProperties::find() reports as not taken.
                if (slot >= properties._byNumber.size()) properties._byNumber.resize(slot + 1);
                NodeProperty& property = properties._byNumber[slot];
                if (property.entry) continue;  // a more derived type has it
                auto set = setters.find(entry.name);
                property = {&entry, set == setters.end() ? nullptr : set->second, type};
            }
        }
        return properties;
    }
};

const Entry* NodeProperties::findByName(std::string_view name) const {
    for (const Type* type : _types)
        for (const Entry& entry : type->ownEntries())
            if (entry.name == name) return &entry;
    return nullptr;
}

// The reference holds until a type is declared and propertiesOf() runs again, which clears the
// cache.
const NodeProperties& propertiesOf(const eng::Node& node) {
    NodeTypes& types = NodeTypes::shared();
    if (types.cachedGeneration != generation()) {
        types.cache.clear();
        types.lastClass = nullptr;
        types.cachedGeneration = generation();
    }
    const std::type_info* cls = &typeid(node);
    if (cls == types.lastClass) return *types.last;
    auto it = types.cache.find(cls);
    if (it == types.cache.end()) it = types.cache.emplace(cls, types.resolve(node)).first;
    types.lastClass = cls;
    types.last = &it->second;
    return it->second;
}

// One type declaring the name without a setter is enough, even if another type has a setter for
// it.
bool consumedByLoader(std::string_view name) {
    for (const auto& [typeName, cls] : NodeTypes::shared().classes) {
        const Type* type = find(typeName);
        if (!type) continue;
        for (const Entry& entry : type->ownEntries())
            if (entry.name == name && !cls.setters.count(name)) return true;
    }
    return false;
}

std::string typesDeclaring(int number) {
    std::string names;
    for (const auto& [name, cls] : NodeTypes::shared().classes) {
        const Type* type = find(name);
        if (!type) continue;
        for (const Entry& entry : type->ownEntries())
            if (entry.number == number) {
                names += (names.empty() ? "" : " || ") + name;
                break;
            }
    }
    return names;
}

namespace detail {

// Must come before the type's addSetter() calls, since it empties the setters. Without that, a
// type declared again would keep setters of its earlier description.
void declareNode(Type& type, std::function<bool(const eng::Node&)> isA) {
    NodeClass& cls = NodeTypes::shared().classes[type.name()];
    cls.isA = std::move(isA);
    cls.setters.clear();
}

void addSetter(const Type& type, const std::string& name, Setter set) {
    NodeTypes::shared().classes[type.name()].setters[name] = set;
}

}  // namespace detail

}  // namespace sx::schema

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"
#include "sx/schema/Schema.h"

// Node types: a schema type (Schema.h) bound to a C++ class, whose properties carry their setters.
// A class declares its properties beside its code:
//
//     namespace {
//     const sx::schema::NodeDeclaration<ScrollMenu> kScrollMenu(
//         "scrollmenu", "node", [](sx::schema::NodeBuilder<ScrollMenu>& type) {
//             type.property("cols", sx::xmlLoader::kCols, sx::schema::Kind::Int,
//                           [](ScrollMenu& menu, std::string_view value) { menu.setAlignedColums(...); });
//         });
//     }
//
// The loader applies a property by its number through propertiesOf(node): every declared type the
// node is an instance of, the most derived first, so a class overrides what its base declares. A
// setter gets the value macro-expanded; one that wants the text as written too takes a third
// argument. A property declared without a setter is consumed by the loader itself ("type").
// Mixins (a class that is not a node) declare a type with no base; their properties join those
// of every node class that mixes them in.
namespace sx::schema {

// A plain function: the loader calls one per property applied.
using Setter = void (*)(eng::Node& node, std::string_view value, std::string_view written);

struct NodeProperty {
    const Entry* entry = nullptr;
    Setter set = nullptr;  // null: consumed by the loader
    const Type* owner = nullptr;
};

// The properties a node takes, by number.
class NodeProperties {
public:
    const NodeProperty* find(int number) const {
        if (number <= 0 || static_cast<size_t>(number) >= _byNumber.size()) return nullptr;
        const NodeProperty& property = _byNumber[static_cast<size_t>(number)];
        return property.entry ? &property : nullptr;
    }
    // The declared types the node is an instance of, the most derived first.
    const std::vector<const Type*>& types() const { return _types; }
    // Null when no type of the node declares an entry of that name.
    const Entry* findByName(std::string_view name) const;

private:
    friend struct NodeTypes;
    std::vector<NodeProperty> _byNumber;
    std::vector<const Type*> _types;
};

// Cached per class: the first node of a class pays for the lookup.
const NodeProperties& propertiesOf(const eng::Node& node);
// Whether a declared node type takes the attribute without a setter: the loader reads it itself
// ("type", "template", "path", "macroses").
bool consumedByLoader(std::string_view name);
// The names of the node types that declare a property of that number, " || " between them ("" for
// none), for messages.
std::string typesDeclaring(int number);

namespace detail {
void declareNode(Type& type, std::function<bool(const eng::Node&)> isA);
void addSetter(const Type& type, const std::string& name, Setter set);
}  // namespace detail

template <class T>
class NodeBuilder {
public:
    explicit NodeBuilder(Type& type) : _type(type) {}
    // `set`, a lambda that captures nothing, takes (T&, std::string_view value) or
    // (T&, std::string_view value, std::string_view written).
    template <class F>
    NodeBuilder& property(std::string name, int number, Kind kind, F) {
        static_assert(std::is_default_constructible_v<F>, "a property's setter captures nothing");
        _type.attribute(name, kind).number(number);
        detail::addSetter(_type, name, [](eng::Node& node, std::string_view value, std::string_view written) {
            T& target = cast(node);
            if constexpr (std::is_invocable_v<F, T&, std::string_view, std::string_view>) {
                F{}(target, value, written);
            } else {
                (void)written;
                F{}(target, value);
            }
        });
        return *this;
    }
    // A property the loader consumes itself.
    NodeBuilder& consumed(std::string name, int number, Kind kind) {
        _type.attribute(std::move(name), kind).number(number);
        return *this;
    }
    NodeBuilder& range(double low, double high) {
        _type.range(low, high);
        return *this;
    }
    NodeBuilder& atLeast(double low) {
        _type.atLeast(low);
        return *this;
    }
    NodeBuilder& words(std::vector<std::string> words) {
        _type.words(std::move(words));
        return *this;
    }
    Type& type() { return _type; }

private:
    static T& cast(eng::Node& node) {
        if constexpr (std::is_base_of_v<eng::Node, T>) {
            return static_cast<T&>(node);
        } else {
            return dynamic_cast<T&>(node);  // a mixin: reached across
        }
    }
    Type& _type;
};

// Declares the node type of class T at start-up.
template <class T>
class NodeDeclaration {
public:
    NodeDeclaration(std::string name, std::string base,
                    const std::function<void(NodeBuilder<T>&)>& describe) {
        Type& type = declare(std::move(name), std::move(base));
        detail::declareNode(type, [](const eng::Node& node) {
            if constexpr (std::is_base_of_v<T, eng::Node>) {
                return true;
            } else {
                return dynamic_cast<const T*>(&node) != nullptr;
            }
        });
        NodeBuilder<T> builder(type);
        describe(builder);
    }
};

}  // namespace sx::schema

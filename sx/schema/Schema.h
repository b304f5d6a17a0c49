#pragma once

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

// What a data type accepts, declared once beside the code that reads it; the game reads by the
// declaration and the content checker validates by the same one.
//
// A type (a node type, an event type, an award type, an element of a file format) has a name,
// optionally a base type whose entries it inherits, its entries (attributes or properties) and
// the child elements it accepts. Declare it in the .cpp of the code that reads it, at namespace
// scope, so that it exists before main():
//
//     namespace {
//     const sx::schema::Declaration kLevel("level", "", [](sx::schema::Type& type) {
//         type.attribute("bg", sx::schema::Kind::Picture)
//             .attribute("startscore", sx::schema::Kind::Int).atLeast(0).fallback("0")
//             .attribute("exclude", sx::schema::Kind::WordList)
//             .child("routes", "level/routes")
//             .child("waves", "level/waves");
//     });
//     }
//
// and read the element through it, so that a value the declaration refuses is logged (naming the
// file, the element and the attribute) and replaced by the default:
//
//     const sx::schema::Reader read("level", root, path);
//     params.startScore = read.integer("startscore");
//
// The checker runs validate() over the same element. Node types add setters (NodeSchema.h).
//
// Decided here:
// - Numbers are finite: NaN and infinities are refused by every Int and Float entry; a range is
//   inclusive. Int values must read whole ("12px" is refused) and fit an int (32 bits).
// - A value that names a macro ("##name##") is only known when the game runs: validate() skips its
//   kind. A Reader reads values as written (the formats it reads name no macros).
// - A name declared again replaces the earlier declaration (a test may declare a type of its own).
// - Entries and children are looked up through the base chain, the type's own first; a base
//   chain that loops is reported as the whole chain ("a -> b -> a") and cut where it loops.
namespace sx::schema {

enum class Kind {
    Text,      // any text
    TextKey,   // a text shown to the player: a key of the language packs, or text with "#key#" parts
    Int,       // a whole decimal integer
    Float,     // a decimal number, or a random range "low..high"
    Bool,      // yes/no, true/false (also capitalised)
    Point,     // "XxY", with the anchor prefixes the conversions read (sx/common/Conversions.h)
    Size,      // "WxH", as a point
    Rect,      // "XxY,WxH"
    Colour,    // "RRGGBB" or "RRGGBBAA" in hexadecimal
    File,      // a path through the search paths
    Picture,   // an image file or an atlas frame ("atlas::frame.png")
    Action,    // action text ("Sequence[DelayTime[1],FadeOut[1]]")
    Word,      // one of the entry's words (any word when it lists none)
    WordList,  // words separated by commas, each trimmed, each one of the entry's words if listed
};
const char* kindName(Kind kind);

struct Entry {
    std::string name;
    Kind kind = Kind::Text;
    bool required = false;
    std::string fallback;  // the default, as text
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    std::vector<std::string> words;
    int number = 0;  // a node property's number (sx/loadxml/xmlProperties.h); 0 elsewhere
};

// How closely a value is read. Strict: the whole text must be of the kind (the checker, and files
// read through a Reader). Lenient: what the lenient conversions (sx/common/Conversions.h) read is
// taken as they read it ("12px" is 12, a point without "x" is 0x0), and only what no reading can
// mean is refused: NaN, infinities, numbers outside the range, words not listed (node properties,
// so that every shipped or saved file loads as it did).
enum class Reading { Strict, Lenient };
// "" when the value is fine, else what is wrong with it ("is not an integer", "is below 0"...), to
// follow the value in a message.
std::string problem(const Entry& entry, std::string_view value, Reading reading = Reading::Strict);
// A quick test, for every property the loader applies: true when the value is surely fine for a
// lenient reading (no range to hold, no letter or digit run that could make a number non-finite);
// false means problem() must decide.
bool plainlyFine(const Entry& entry, std::string_view value);

class Type {
public:
    struct Child {
        std::string tag;          // "*": any tag
        std::string type;         // the declared type of such a child
        bool typedByTag = false;  // the tag itself names a type derived from `type` (event lists)
    };

    Type(std::string name, std::string base);
    const std::string& name() const { return _name; }
    const std::string& baseName() const { return _base; }
    // The declared base; null when there is none or it is not declared.
    const Type* base() const;
    // Whether the type is `name` or derives from it.
    bool derivesFrom(std::string_view name) const;

    // Declaring. attribute() adds an entry; the calls after it, up to the next attribute(), change
    // that entry.
    Type& attribute(std::string name, Kind kind);
    Type& required();
    Type& fallback(std::string text);
    Type& range(double low, double high);
    Type& atLeast(double low);
    Type& words(std::vector<std::string> words);
    Type& number(int propertyNumber);
    // A child element of that tag ("*": any tag) is of that type.
    Type& child(std::string tag, std::string type);
    // Each child element's tag names a type derived from `base` ("event": an event list).
    Type& childrenTypedByTag(std::string base);
    // Child elements of any kind are accepted and not checked.
    Type& openChildren();

    // Reading, through the base chain, the type's own first.
    const Entry* find(std::string_view name) const;
    // The type of a child element; null when the element is not accepted.
    const Type* childType(std::string_view tag) const;
    bool acceptsAnyChild() const;
    // Every entry of the chain, the type's own first, each name once.
    std::vector<const Entry*> entries() const;
    const std::vector<Entry>& ownEntries() const { return _entries; }

private:
    Entry& last();
    std::string _name;
    std::string _base;
    std::vector<Entry> _entries;
    std::vector<Child> _children;
    bool _openChildren = false;
};

// The registry of declared types, by name.
Type& declare(std::string name, std::string base = "");
// Null when no type of that name is declared.
const Type* find(std::string_view name);
// Every declared type whose chain reaches `base` (itself included), by name.
std::vector<const Type*> derivedFrom(std::string_view base);
// The names of every declared type, in order.
std::vector<std::string> declaredNames();
// Changes whenever a type is declared: what was looked up from the declarations must be looked up
// again.
unsigned generation();
// "" when the base chain from `name` ends; else the chain up to where it loops, "a -> b -> a".
std::string baseLoop(std::string_view name);

// Declares a type at start-up: runs `describe` on the registry's fresh type.
class Declaration {
public:
    Declaration(std::string name, std::string base, const std::function<void(Type&)>& describe);
};

// Reads an element's attributes by its type's declaration. A value the declaration refuses is
// logged once, "[file] attribute [name] of [element]: [value] is ...; using [default]", and the
// default is used. Reading a name the type does not declare is a programming error.
class Reader {
public:
    Reader(std::string_view type, const pugi::xml_node& element, std::string file);
    Reader(const Type& type, const pugi::xml_node& element, std::string file);
    std::string text(std::string_view name) const;
    int integer(std::string_view name) const;
    float number(std::string_view name) const;
    bool flag(std::string_view name) const;
    std::vector<std::string> words(std::string_view name) const;

private:
    // The value as written when the declaration accepts it, else the default.
    std::string value(std::string_view name) const;
    const Type* _type;
    pugi::xml_node _element;
    std::string _file;
};

// Checks an element and its children against a type: attributes not declared, required ones
// missing, values of the wrong kind or range, child elements not accepted. `report` gets the node a
// problem lies on and the message; `check` (optional) adds the rules of the content (files that
// must exist, actions that must build), returning "" or a problem. The walk stops, with one
// report, below 64 levels of elements.
struct Validation {
    std::function<void(const pugi::xml_node& where, const std::string& message)> report;
    std::function<std::string(const Entry& entry, std::string_view value)> check;
};
void validate(const Type& type, const pugi::xml_node& element, const Validation& validation);

}  // namespace sx::schema

#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

// A handle on one value of a shared JSON document: copying a handle shares the document, which
// lives as long as any handle made from it. A handle may designate nothing; reading through it
// then gives defaults. Reads never assert on the value's type: a member of another JSON type than
// the one asked for reads like a missing member (the server and the opponent are outside input).
class RapidJsonNode {
public:
    // A fresh document whose root is an empty object.
    RapidJsonNode();
    explicit RapidJsonNode(std::string_view text);

    // "" and "null" leave the document as it is; any other text replaces its content, a text that
    // does not parse leaving a null root.
    void parse(std::string_view text);
    // Compact text of the designated value; nothing when the handle designates nothing.
    void toString(std::string& out) const;
    std::string toString() const;
    bool loadFile(const std::string& path);
    bool saveFile(const std::string& path) const;

    // Adds a member (null, an empty array) to the designated object; a handle on it.
    RapidJsonNode append_node(std::string_view key);
    RapidJsonNode append_array(std::string_view key);
    // Appends an empty object to the designated array.
    RapidJsonNode push_back();

    RapidJsonNode node(std::string_view key) const;
    RapidJsonNode node(std::size_t index) const;
    // The element of an array, the value of an object's index-th member, else a fresh empty object.
    RapidJsonNode at(std::size_t index) const;

    // The member's (element's) value when it has the asked type; else "", 0, 0, 0.0 or false. bool
    // is read from a text with the data files' rule ("yes", "true", ...).
    template <class T>
    T get(std::string_view key) const {
        T value{};
        read(node(key), value);
        return value;
    }
    template <class T>
    T get(std::size_t index) const {
        T value{};
        read(node(index), value);
        return value;
    }
    // The designated value itself, when it has the asked type: true and out set; else false and out
    // untouched. Floats also need a finite value within the float range.
    bool as(std::string& out) const;
    bool as(int& out) const;
    bool as(unsigned& out) const;
    bool as(float& out) const;
    bool as(bool& out) const;

    // Replaces the designated value; false when the handle designates nothing. bool is stored as
    // the text "yes" or "no", float as a double.
    bool set(int value);
    bool set(unsigned value);
    bool set(float value);
    bool set(double value);
    bool set(std::string_view value);
    bool set(const char* value) { return set(std::string_view(value)); }
    bool set(bool value);

    bool contain(std::string_view key) const;
    // Elements of an array, members of an object, else 0.
    std::size_t size() const;
    bool isObject() const { return _value && _value->IsObject(); }
    bool isArray() const { return _value && _value->IsArray(); }
    bool isNull() const { return !_value || _value->IsNull(); }
    explicit operator bool() const { return !isNull(); }
    bool operator!() const { return isNull(); }

    const rapidjson::Value* value() const { return _value; }

private:
    RapidJsonNode(std::shared_ptr<rapidjson::Document> document, rapidjson::Value* value);
    template <class T>
    static void read(const RapidJsonNode& from, T& value) {
        from.as(value);
    }

    std::shared_ptr<rapidjson::Document> _document;
    rapidjson::Value* _value = nullptr;
};

#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

// A loosely typed value as read from a property list. Reading it as another type converts the
// way data files expect: a string reads as the number it starts with ("12px" is 12, "abc" is 0,
// numbers are read the same in every locale); a string is true when it is "true" or "yes" (any
// case) or a non-zero number; numbers read as the shortest text that reads back the same.
// Numbers too big for an int are clamped to its range.
class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Vector, Map };

    Value() = default;
    Value(bool b) : _v(b) {}
    Value(int i) : _v(i) {}
    Value(double d) : _v(d) {}
    Value(const char* s) : _v(std::string(s)) {}
    Value(std::string s) : _v(std::move(s)) {}
    Value(ValueVector v) : _v(std::move(v)) {}
    Value(ValueMap m) : _v(std::move(m)) {}

    Type getType() const { return static_cast<Type>(_v.index()); }
    bool isNull() const { return getType() == Type::Null; }

    bool asBool() const;
    int asInt() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    std::string asString() const;
    // Empty when the value is not of that kind.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;

    // Same type and same contents (1 and 1.0 differ).
    bool operator==(const Value& o) const;

private:
    std::variant<std::monostate, bool, int, double, std::string, ValueVector, ValueMap> _v;
};

}  // namespace eng

#include "engine/platform/Value.h"

#include <cstdlib>

#include "engine/base/Log.h"

namespace eng {

bool Value::asBool() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(_v);
        case Type::Int:
            return std::get<int>(_v) != 0;
        case Type::Double:
            return std::get<double>(_v) != 0;
        case Type::String: {
            const auto& s = std::get<std::string>(_v);
            return s == "true" || s == "yes" || s == "1";
        }
        default:
            return false;
    }
}

int Value::asInt() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(_v) ? 1 : 0;
        case Type::Int:
            return std::get<int>(_v);
        case Type::Double:
            return static_cast<int>(std::get<double>(_v));
        case Type::String:
            return std::atoi(std::get<std::string>(_v).c_str());
        default:
            return 0;
    }
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(_v) ? 1 : 0;
        case Type::Int:
            return std::get<int>(_v);
        case Type::Double:
            return std::get<double>(_v);
        case Type::String:
            return std::atof(std::get<std::string>(_v).c_str());
        default:
            return 0;
    }
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(_v) ? "true" : "false";
        case Type::Int:
            return std::to_string(std::get<int>(_v));
        case Type::Double:
            return formatString("%g", std::get<double>(_v));
        case Type::String:
            return std::get<std::string>(_v);
        default:
            return {};
    }
}

const ValueVector& Value::asValueVector() const {
    static const ValueVector empty;
    return getType() == Type::Vector ? std::get<ValueVector>(_v) : empty;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    return getType() == Type::Map ? std::get<ValueMap>(_v) : empty;
}

}  // namespace eng

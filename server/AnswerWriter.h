/*
 * Assembles one JSON object through chained calls that write straight into a buffer, so members
 * appear in call order. The constructor opens the root object, keyed methods write a name and then
 * its value, and finish closes the root and copies the text out. Nested objects and arrays must be
 * closed by the caller before finish, which ends the writer's use.
 */
#pragma once

// Builds the JSON object of an answer, "result" first.

#include <cstdint>
#include <string>
#include <string_view>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace server {

class AnswerWriter {
public:
    explicit AnswerWriter(std::string_view result) : writer_(buffer_) {
        writer_.StartObject();
        text("result", result);
    }

    AnswerWriter& number(std::string_view key, std::int64_t value) {
        name(key);
        writer_.Int64(value);
        return *this;
    }
    AnswerWriter& text(std::string_view key, std::string_view value) {
        name(key);
        writer_.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
        return *this;
    }
    // A number that travels as decimal text.
    AnswerWriter& decimal(std::string_view key, std::int64_t value) {
        return text(key, std::to_string(value));
    }
    AnswerWriter& beginObject(std::string_view key) {
        name(key);
        writer_.StartObject();
        return *this;
    }
    // For an element of an array, which takes no key; directly inside an object the value would
    // lack its name.
    AnswerWriter& beginObject() {
        writer_.StartObject();
        return *this;
    }
    AnswerWriter& endObject() {
        writer_.EndObject();
        return *this;
    }
    AnswerWriter& beginArray(std::string_view key) {
        name(key);
        writer_.StartArray();
        return *this;
    }
    AnswerWriter& endArray() {
        writer_.EndArray();
        return *this;
    }
    std::string finish() {
        writer_.EndObject();
        return std::string(buffer_.GetString(), buffer_.GetSize());
    }

private:
    void name(std::string_view key) { writer_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size())); }

    // Declared before writer_, which writes into it, so it is built first and destroyed last.
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> writer_;
};

}  // namespace server

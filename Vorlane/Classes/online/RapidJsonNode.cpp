/*
 * Works on a shared JSON document through two pointers: a shared one that keeps the document alive
 * and a raw one to a value inside it, null when there is no such value. Lookups and appends hand
 * out further handles, and reads and writes test the raw pointer first, so calls can be chained
 * without checking each step. Raw pointers do not follow a value that moves: after appending to a
 * container, handles on its other elements must be fetched again.
 */
#include "online/RapidJsonNode.h"

#include <cmath>
#include <limits>

#include "engine/platform/FileUtils.h"
#include "sx/common/Conversions.h"
#include "sx/common/Json.h"

RapidJsonNode::RapidJsonNode() : _document(std::make_shared<rapidjson::Document>()) {
    _document->SetObject();
    _value = _document.get();
}

// The delegated constructor runs first, so a text that parse() ignores leaves an empty object.
RapidJsonNode::RapidJsonNode(std::string_view text) : RapidJsonNode() {
    parse(text);
}

// A null value with a live document is how a failed lookup or append is returned.
RapidJsonNode::RapidJsonNode(std::shared_ptr<rapidjson::Document> document, rapidjson::Value* value)
    : _document(std::move(document)), _value(value) {}

void RapidJsonNode::parse(std::string_view text) {
    if (text.empty() || text == "null") return;
    // strToJson refuses deep nesting and infinities with a log line, giving a null document.
    rapidjson::Document parsed = sx::strToJson(text);
    // The old content moves into parsed and is destroyed on return, so member handles taken before
    // must be fetched again. A handle on the root stays valid, because the Document object itself
    // remains.
    _document->Swap(parsed);
    _value = _document.get();
}

void RapidJsonNode::toString(std::string& out) const {
    if (_value) out = sx::jsonToStr(*_value);
}

std::string RapidJsonNode::toString() const {
    std::string out;
    toString(out);
    return out;
}

bool RapidJsonNode::loadFile(const std::string& path) {
    const auto* files = eng::FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(path);
    if (full.empty()) return false;
    // The result tells that the path resolved, not that the text parsed.
    parse(files->getStringFromFile(full));
    return true;
}

bool RapidJsonNode::saveFile(const std::string& path) const {
    return eng::FileUtils::getInstance()->writeStringToFile(toString(), path);
}

// A repeated key is not merged: it adds a second member, while node() finds the first.
RapidJsonNode RapidJsonNode::append_node(std::string_view key) {
    if (!_value || !_value->IsObject()) return {_document, nullptr};
    auto& allocator = _document->GetAllocator();
    // The key is copied into the document's allocator, so the caller's text need not outlive the
    // call.
    rapidjson::Value name(key.data(), static_cast<rapidjson::SizeType>(key.size()), allocator);
    _value->AddMember(name, rapidjson::Value(), allocator);
    return {_document, &(_value->MemberEnd() - 1)->value};
}

RapidJsonNode RapidJsonNode::append_array(std::string_view key) {
    RapidJsonNode added = append_node(key);
    if (added._value) added._value->SetArray();
    return added;
}

RapidJsonNode RapidJsonNode::push_back() {
    if (!_value || !_value->IsArray()) return {_document, nullptr};
    _value->PushBack(rapidjson::Value(rapidjson::kObjectType), _document->GetAllocator());
    return {_document, &(*_value)[_value->Size() - 1]};
}

RapidJsonNode RapidJsonNode::node(std::string_view key) const {
    if (!_value || !_value->IsObject()) return {_document, nullptr};
    // Looked up through a const view (its iterators compare without ambiguity); the handle may write
    // to its own document.
    const rapidjson::Value& object = *_value;
    const auto found = object.FindMember(rapidjson::StringRef(key.data(), key.size()));
    if (found == object.MemberEnd()) return {_document, nullptr};
    return {_document, const_cast<rapidjson::Value*>(&found->value)};
}

RapidJsonNode RapidJsonNode::node(std::size_t index) const {
    if (!_value || !_value->IsArray() || index >= _value->Size()) return {_document, nullptr};
    return {_document, &(*_value)[static_cast<rapidjson::SizeType>(index)]};
}

RapidJsonNode RapidJsonNode::at(std::size_t index) const {
    if (_value && _value->IsArray()) return node(index);
    if (_value && _value->IsObject()) {
        if (index >= _value->MemberCount()) return {_document, nullptr};
        // Members count in stored order: in {"a":1,"b":2}, index 1 gives the value 2.
        return {_document, &(_value->MemberBegin() + static_cast<std::ptrdiff_t>(index))->value};
    }
    // This handle has a document of its own, so writes through it do not reach the current one.
    return RapidJsonNode();
}

bool RapidJsonNode::as(std::string& out) const {
    if (!_value || !_value->IsString()) return false;
    out.assign(_value->GetString(), _value->GetStringLength());
    return true;
}

bool RapidJsonNode::as(int& out) const {
    // IsInt() also tests the range: 3000000000 is refused, and so is 1.0, which is stored as a
    // double.
    if (!_value || !_value->IsInt()) return false;
    out = _value->GetInt();
    return true;
}

bool RapidJsonNode::as(unsigned& out) const {
    if (!_value || !_value->IsUint()) return false;
    out = _value->GetUint();
    return true;
}

bool RapidJsonNode::as(float& out) const {
    if (!_value || !_value->IsNumber()) return false;
    const double value = _value->GetDouble();
    // 1e39 is a finite double but exceeds the float maximum of about 3.4e38, so it is refused
    // before the cast.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(value);
    return true;
}

bool RapidJsonNode::as(bool& out) const {
    // Pairs with set(bool), which stores a text; a JSON true is refused here.
    if (!_value || !_value->IsString()) return false;
    out = sx::strToBool(std::string_view(_value->GetString(), _value->GetStringLength()));
    return true;
}

bool RapidJsonNode::set(int value) {
    if (!_value) return false;
    _value->SetInt(value);
    return true;
}

bool RapidJsonNode::set(unsigned value) {
    if (!_value) return false;
    _value->SetUint(value);
    return true;
}

bool RapidJsonNode::set(float value) {
    return set(static_cast<double>(value));
}

bool RapidJsonNode::set(double value) {
    if (!_value) return false;
    _value->SetDouble(value);
    return true;
}

bool RapidJsonNode::set(std::string_view value) {
    if (!_value) return false;
    _value->SetString(value.data(), static_cast<rapidjson::SizeType>(value.size()),
                      _document->GetAllocator());
    return true;
}

bool RapidJsonNode::set(bool value) {
    return set(std::string_view(value ? "yes" : "no"));
}

bool RapidJsonNode::contain(std::string_view key) const {
    // Tests the pointer rather than the handle, so a member holding null counts as present.
    return static_cast<bool>(node(key).value());
}

std::size_t RapidJsonNode::size() const {
    if (!_value) return 0;
    if (_value->IsArray()) return _value->Size();
    if (_value->IsObject()) return _value->MemberCount();
    return 0;
}

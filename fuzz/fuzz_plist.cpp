// Property lists (the language packs, the engine's value files) from arbitrary text: the list is
// read into values and every value is read as each type. Whatever the text, reading ends without
// aborting, and nesting never goes deeper than the reader allows.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Value.h"
#include "fuzz/FuzzSupport.h"

namespace {

int depthOf(const eng::Value& value) {
    int deepest = 0;
    for (const eng::Value& item : value.asValueVector()) deepest = std::max(deepest, depthOf(item));
    for (const auto& [key, item] : value.asValueMap()) deepest = std::max(deepest, depthOf(item));
    (void)value.asBool();
    (void)value.asInt();
    (void)value.asFloat();
    (void)value.asString();
    return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::withoutFiles();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const eng::ValueMap values = eng::FileUtils::getInstance()->getValueMapFromString(text, "fuzz.plist");
    fuzz::require(depthOf(eng::Value(values)) <= 70, "nesting stays within the reader's limit");
    return 0;
}

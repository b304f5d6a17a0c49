// Parameter collections from arbitrary text: parsing never fails, and the text form a collection
// writes reads back to the same collection.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "sx/ParamCollection.h"
#include "sx/common/macros.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    sx::macros::clear();
    const std::string text(reinterpret_cast<const char*>(data), size);

    const sx::ParamCollection params(text);
    const std::string written = params.string();
    const sx::ParamCollection again(written);
    fuzz::require(again.string() == written, "text form reads back to itself");
    fuzz::require(again.size() == params.size(), "same number of entries");
    for (const auto& [name, value] : params) {
        fuzz::require(again.isExist(name), "every name reads back");
        fuzz::require(again.get(name) == value, "every value reads back");
    }
    return 0;
}

// Macro expansion with arbitrary tables: every line "name=text" but the last defines a macro, the
// last line is expanded (alone and as parameter collection values). Loops, deep nesting and
// exponential tables must end, with bounded output.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "sx/ParamCollection.h"
#include "sx/common/macros.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    sx::macros::clear();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t newline;
    while ((newline = input.find('\n')) != std::string_view::npos) {
        const std::string_view line = input.substr(0, newline);
        input.remove_prefix(newline + 1);
        const size_t eq = line.find('=');
        if (eq != std::string_view::npos)
            sx::macros::set(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
    }
    const std::string text(input);

    const std::string expanded = sx::macros::parse(text);
    fuzz::require(expanded.size() <= text.size() + (size_t(1) << 20), "expansion stays within its budget");
    if (text.find("##") == std::string::npos) fuzz::require(expanded == text, "text without markers is kept");
    const sx::ParamCollection params(text);
    (void)params.string();
    sx::macros::clear();
    return 0;
}

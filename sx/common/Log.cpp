#include "sx/common/Log.h"

#include <cstdarg>
#include <cstdio>
#include <unordered_set>

#include "engine/base/Log.h"

namespace sx {

void log_once(const char* format, ...) {
    constexpr size_t kMaxLength = 16380;
    char buffer[kMaxLength + 1];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    static std::unordered_set<std::string> logged;
    auto [it, added] = logged.emplace(buffer);
    if (added) eng::logLine(*it);
}

void fileLog(const std::string& text) {
    std::FILE* f = std::fopen("log.txt", "a+");
    if (!f) f = std::fopen("log.txt", "w+");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

}  // namespace sx

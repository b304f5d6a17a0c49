/*
 * Logs formatted messages without repeats and appends raw text to a file.
 */
#include "sx/common/Log.h"

#include <cstdarg>
#include <unordered_set>

#include "engine/base/Log.h"

namespace sx {

void log_once(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = eng::vlogText(format, args);
    va_end(args);
    // Keyed by the formatted text, not the format, so different arguments log separately. Entries
    // stay until the process ends.
    static std::unordered_set<std::string> logged;
    auto [it, added] = logged.emplace(line);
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

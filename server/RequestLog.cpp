/*
 * Writes time-stamped lines to a file, to standard error or nowhere. request formats its fields
 * into one text and passes it to line, which adds the UTC time and writes under a lock.
 */
#include "server/RequestLog.h"

#include <chrono>
#include <cstdint>
#include <ctime>

namespace server {

RequestLog::RequestLog(const std::string& target) {
    if (target == "off") {
        off_ = true;
    } else if (target == "-") {
        out_ = stderr;
    } else {
        out_ = std::fopen(target.c_str(), "a");
        // Only a file opened here is closed again, never stderr. A failed open leaves out_ null,
        // which ok() reports and line() skips.
        owned_ = out_ != nullptr;
    }
}

RequestLog::~RequestLog() {
    if (owned_) std::fclose(out_);
}

void RequestLog::request(std::string_view peer, std::string_view path, int status, std::string_view result,
                         std::int64_t player, double ms, std::string_view note) {
    if (off_) return;
    char text[512];
    // The precisions are needed because views may lack a closing zero. Text beyond 511 characters
    // is cut off.
    std::snprintf(text, sizeof text, "%.*s %.*s %d \"%.*s\" player=%lld %.2fms%s%.*s",
                  static_cast<int>(peer.size()), peer.data(), static_cast<int>(path.size()), path.data(),
                  status, static_cast<int>(result.size()), result.data(), static_cast<long long>(player), ms,
                  note.empty() ? "" : " ", static_cast<int>(std::min<std::size_t>(note.size(), 200)),
                  note.data());
    line(text);
}

void RequestLog::line(std::string_view text) {
    if (off_ || !out_) return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    // Fills a local tm, where gmtime would share one between threads.
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    std::lock_guard lock(mutex_);
    std::fprintf(out_, "%s.%03dZ %.*s\n", stamp, static_cast<int>(millis), static_cast<int>(text.size()),
                 text.data());
    // Each line is written at once, so a crash loses none and a reader sees it now.
    std::fflush(out_);
}

}  // namespace server

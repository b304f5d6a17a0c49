/*
 * Formats log lines, cuts the long ones and hands them to the one sink, or to stderr when none is
 * set. log and logLine differ in how they get their text, then both go through logged and emit.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace eng {

namespace {

// Workers (texture decoding, HTTP) may log too, so the sink is guarded.
std::mutex& sinkMutex() {
    // Built on first use, so code running during static initialization can log too.
    static std::mutex m;
    return m;
}
LogSink& sink() {
    static LogSink s;
    return s;
}
AssertHandler& assertHandler() {
    static AssertHandler h;
    return h;
}

std::string vformat(const char* format, va_list args) {
    va_list copy;
    // Measuring uses up an argument list, so it works on a copy and the real write still has args.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

// The line as logged: `text` (the first bytes of a line of `total` bytes) when it fits, else as
// much of it as leaves room for the mark, not ending inside a UTF-8 sequence.
std::string logged(std::string_view text, size_t total) {
    if (total <= kMaxLogLine) return std::string(text);
    constexpr size_t kMarkRoom = 40;
    // A line of 2000 bytes keeps 984 and reports 1016 cut. If byte 984 continues a character begun
    // at 983, the loop below steps back to 983.
    size_t keep = std::min(text.size(), kMaxLogLine - kMarkRoom);
    while (keep > 0 && keep < text.size() && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    return std::string(text.substr(0, keep)) + "... (" + std::to_string(total - keep) + " bytes cut)";
}

void emit(const std::string& line) {
    // Held while the sink runs, so lines do not interleave; a sink must not log or replace itself.
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace

void setLogSink(LogSink s) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(s);
}

void logLine(const std::string& text) {
    emit(logged(text, text.size()));
}

std::string vlogText(const char* format, va_list args) {
    char buffer[kMaxLogLine + 1];
    // Returns the full length even when the buffer holds just the first 1024 bytes, which is how
    // the cut count is known.
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0) return {};
    const size_t total = static_cast<size_t>(n);
    return logged(std::string_view(buffer, std::min(total, sizeof buffer - 1)), total);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = vlogText(format, args);
    va_end(args);
    emit(line);
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = vformat(format, args);
    va_end(args);
    return s;
}

void setAssertHandler(AssertHandler handler) {
    assertHandler() = std::move(handler);
}

void assertFailed(const char* expression, const char* message, const char* file, int line) {
    // A handler that returns lets execution go on after the failed assertion.
    if (assertHandler()) {
        assertHandler()(expression, message, file, line);
        return;
    }
    logLine(formatString("Assertion failed: %s (%s) at %s:%d", message, expression, file, line));
    std::abort();
}

}  // namespace eng

#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace eng {

namespace {

// Workers (texture decoding, HTTP) may log too, so the sink is guarded.
std::mutex& sinkMutex() {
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
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

}  // namespace

void setLogSink(LogSink s) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(s);
}

void logLine(const std::string& line) {
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    logLine(line);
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
    if (assertHandler()) {
        assertHandler()(expression, message, file, line);
        return;
    }
    logLine(formatString("Assertion failed: %s (%s) at %s:%d", message, expression, file, line));
    std::abort();
}

}  // namespace eng

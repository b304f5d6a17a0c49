#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace eng {

// Everything the engine and the layers above it log goes through one sink, which tests replace
// to capture lines. The default writes to stderr.
//
// Log lines echo data (names, values, paths), which may be of any size: a line longer than
// kMaxLogLine bytes is cut at a character boundary to fit, ending with "... (N bytes cut)". log()
// formats into a buffer of that size, so a huge value is never copied whole.
constexpr size_t kMaxLogLine = 1024;
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);  // empty restores the default
void logLine(const std::string& line);
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The line log() would write for these arguments.
std::string vlogText(const char* format, va_list args);
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Programming errors. The default handler logs and aborts; tests install one that throws or
// records, so that an assertion is observable.
using AssertHandler =
    std::function<void(const char* expression, const char* message, const char* file, int line)>;
void setAssertHandler(AssertHandler handler);  // empty restores the default
void assertFailed(const char* expression, const char* message, const char* file, int line);

}  // namespace eng

#define ENG_ASSERT(cond, msg)                                               \
    do {                                                                    \
        if (!(cond)) ::eng::assertFailed(#cond, (msg), __FILE__, __LINE__); \
    } while (0)

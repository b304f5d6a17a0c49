#pragma once

#include <functional>
#include <string>

namespace eng {

// Everything the engine and the layers above it log goes through one sink, which tests replace
// to capture lines. The default writes to stderr.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);  // empty restores the default
void logLine(const std::string& line);
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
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

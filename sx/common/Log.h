#pragma once

#include <string>

namespace sx {

// Formats a message (cut as every log line is, engine/base/Log.h) and logs it through the engine's
// log sink, unless exactly that text was logged this way before in the process.
void log_once(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends text to "log.txt" in the working directory; writes nothing when it cannot be opened.
void fileLog(const std::string& text);

}  // namespace sx

#pragma once

// One line per request: time, peer, script, status, result word, player, milliseconds and a note.
// Never a body, a cookie or a client id.

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

class RequestLog {
public:
    // "-": standard error; "off": nothing; otherwise appended to the file.
    explicit RequestLog(const std::string& target);
    ~RequestLog();
    bool ok() const { return out_ != nullptr || off_; }

    void request(std::string_view peer, std::string_view path, int status, std::string_view result,
                 std::int64_t player, double ms, std::string_view note);
    void line(std::string_view text);

private:
    std::mutex mutex_;
    std::FILE* out_ = nullptr;
    bool off_ = false;
    bool owned_ = false;
};

}  // namespace server

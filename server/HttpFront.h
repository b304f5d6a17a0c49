#pragma once

// The HTTP side of the server on cpp-httplib: the seven scripts as POST handlers that read their
// bodies themselves (capped), the session cookie, time-outs, the worker pool and the listen
// backlog.

#include <memory>
#include <string>

#include "server/RequestLog.h"
#include "server/Service.h"
#include "server/Settings.h"

namespace httplib {
class Server;
}

namespace server {

class HttpFront {
public:
    HttpFront(Service& service, const Settings& settings, RequestLog& log);
    ~HttpFront();

    // Binds the address (port 0: any free port); false with a reason in error().
    bool bind();
    int port() const { return port_; }
    const std::string& error() const { return error_; }
    // Serves until stop().
    void run();
    void stop();

private:
    Service& service_;
    const Settings& settings_;
    RequestLog& log_;
    std::unique_ptr<httplib::Server> http_;
    int listenSocket_ = -1;
    int port_ = 0;
    std::string error_;
};

}  // namespace server

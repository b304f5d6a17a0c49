/*
 * Puts the scripts behind a cpp-httplib server and does the HTTP work around each call to Service:
 * cookie, claim, capped body, reply and log line. The constructor registers everything, bind()
 * takes the port, and run() then serves on the socket that bind() left. Handlers run on the pool's
 * threads and use the service and log by reference, so both must outlive this object. A script's
 * outcome travels in the body, under status 200 even when refused.
 */
#include "server/HttpFront.h"

#include <sys/socket.h>

#include <chrono>

#include <httplib.h>

#include "protocol/Answers.h"
#include "protocol/Scripts.h"
#include "server/AnswerWriter.h"

namespace server {
namespace {

namespace path = protocol::path;

// Walks the "name=value" pairs of the Cookie header and returns the first whose name matches
// exactly, or an empty string. Only the first "=" splits a pair, so a value may contain more of
// them.
std::string sessionCookie(const httplib::Request& request) {
    const std::string header = request.get_header_value("Cookie");
    std::string_view rest(header);
    while (!rest.empty()) {
        const auto end = rest.find(';');
        std::string_view pair = rest.substr(0, end);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        const auto equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == protocol::sessionCookie)
            return std::string(pair.substr(equals + 1));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return {};
}

}  // namespace

HttpFront::HttpFront(Service& service, const Settings& settings, RequestLog& log)
    : service_(service), settings_(settings), log_(log) {
    // A certificate in the settings is what switches to https; the same flag later marks the
    // cookie Secure.
    const bool secure = !settings.certificate.empty();
    if (secure)
        http_ = std::make_unique<httplib::SSLServer>(settings.certificate.c_str(), settings.key.c_str());
    else
        http_ = std::make_unique<httplib::Server>();
    httplib::Server& http = *http_;

    // Without it a kept-alive answer waits on Nagle for the client's delayed ack (about 40 ms).
    http.set_tcp_nodelay(true);
    http.set_read_timeout(std::chrono::milliseconds(settings.readTimeoutMs));
    http.set_write_timeout(std::chrono::milliseconds(settings.writeTimeoutMs));
    // A kept-alive connection holds its worker thread even while idle, so these two bounds give
    // threads back to the pool.
    http.set_keep_alive_timeout(settings.keepAliveSeconds);
    http.set_keep_alive_max_count(static_cast<std::size_t>(settings.keepAliveRequests));
    // The library's own cap answers 413, which the client reads as a lost connection; ours answers
    // "too large". Its cap stays above ours only to stop a body from being read without end.
    http.set_payload_max_length(settings.maxBodyBytes * 4);
    const int threads = settings.threads;
    // The library takes ownership of the pool returned here.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // Called while the socket is being bound. SO_REUSEADDR lets a restarted server take its port
    // again while old connections linger, and the descriptor is kept for bind() to raise the
    // backlog.
    http.set_socket_options([this](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket_ = socket;
    });
    http.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        // Script answers log themselves; this catches what the library answered alone.
        if (!service_.handles(request.path) || request.method != "POST")
            log_.request(request.remote_addr, request.path, response.status, "", 0, 0, request.method);
    });

    // Captured by value along with secure, since the handlers outlive the constructor's locals.
    const std::size_t cap = settings.maxBodyBytes;
    for (const std::string_view script : {path::login, path::findOpponent, path::synchronize, path::statistic,
                                          path::loadingReport, path::gameFinish, path::file}) {
        // With a content reader the library leaves the body on the wire until the handler asks for
        // it, so a refused claim costs no body read.
        http.Post(std::string(script), [this, cap, secure](const httplib::Request& request,
                                                           httplib::Response& response,
                                                           const httplib::ContentReader& reader) {
            const auto start = std::chrono::steady_clock::now();
            const std::string token = sessionCookie(request);
            if (!service_.claim(token, request.path)) {
                response.set_header("Connection", "close");  // the body stays unread
                response.set_content(AnswerWriter(protocol::result::busy).finish(), "application/json");
                log_.request(request.remote_addr, request.path, 200, protocol::result::busy, 0, 0,
                             "a request of this session to this script is open");
                return;
            }
            // Gives the claim back on every way out, exceptions included. It is declared only
            // after the claim succeeded: the busy return above must not release the claim held by
            // the other request.
            struct Release {
                Service& service;
                const std::string& token;
                const std::string& path;
                ~Release() { service.release(token, path); }
            } release{service_, token, request.path};
            std::string body;
            bool tooLarge = false;
            if (!request.is_multipart_form_data()) {
                reader([&](const char* data, std::size_t size) {
                    // Checked before appending, so body never grows past the cap: with a cap of
                    // 100 and 90 bytes held, a chunk of 20 is dropped and reading stops. A body of
                    // exactly the cap passes.
                    if (body.size() + size > cap) {
                        tooLarge = true;
                        return false;
                    }
                    body.append(data, size);
                    return true;
                });
            }
            ScriptReply reply;
            if (tooLarge || request.is_multipart_form_data()) {
                reply.resultWord = tooLarge ? protocol::result::tooLarge : protocol::result::badRequest;
                reply.body = AnswerWriter(reply.resultWord).finish();
                reply.note = tooLarge ? "body over the cap" : "multipart body";
                // The rest of the body is still on the wire: this connection cannot be reused.
                response.set_header("Connection", "close");
            } else {
                reply = service_.handle({request.path, body, token, request.remote_addr});
            }
            // Set only when the service issued a new token. Without an expiry the browser keeps
            // the cookie for its session, and Secure is left off over plain http, where the
            // browser would not send it back.
            if (!reply.newSessionToken.empty()) {
                std::string cookie = std::string(protocol::sessionCookie) + "=" + reply.newSessionToken +
                                     "; Path=/; HttpOnly; SameSite=Strict";
                if (secure) cookie += "; Secure";
                response.set_header("Set-Cookie", cookie);
            }
            response.status = 200;
            response.body = std::move(reply.body);  // a snapshot answer is kilobytes: moved, not copied
            response.set_header("Content-Type", "application/json");
            // The time runs from before the body was read, so a slow upload counts too.
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            log_.request(request.remote_addr, request.path, 200, reply.resultWord, reply.player, ms,
                         reply.note);
        });
    }
}

// Defined here because the header only declares httplib::Server, and unique_ptr needs the whole
// type to delete it.
HttpFront::~HttpFront() = default;

bool HttpFront::bind() {
    // An https server that could not load its certificate or key reports itself invalid, which is
    // caught before a port is taken.
    if (!http_->is_valid()) {
        error_ = "https certificate or key unusable";
        return false;
    }
    if (settings_.port == 0) {
        port_ = http_->bind_to_any_port(settings_.host);
    } else {
        // The library answers true or false here but a port number, or -1, above; mapping failure
        // to -1 lets one check serve both.
        port_ = http_->bind_to_port(settings_.host, settings_.port) ? settings_.port : -1;
    }
    if (port_ <= 0) {
        error_ = "cannot listen on " + settings_.host + ":" + std::to_string(settings_.port);
        return false;
    }
    // The library listens with a backlog of 5, which drops connections in a burst; listening again
    // on the bound socket raises it.
    if (listenSocket_ >= 0) ::listen(listenSocket_, settings_.backlog);
    return true;
}

// Blocks the calling thread until stop(), so stop() has to come from another one. Call it only
// after bind() returned true.
void HttpFront::run() {
    http_->listen_after_bind();
}

void HttpFront::stop() {
    http_->stop();
}

}  // namespace server

#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/net/HttpRequest.h"

namespace eng {

class TaskQueue;

// How requests actually travel (libcurl on a worker thread in the real backend). `perform` is
// called on the main thread and must call `done` exactly once, from any thread.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual void perform(HttpRequestData request, std::function<void(HttpResponse)> done) = 0;
    // Stops the worker; pending requests complete as failed.
    virtual void shutdown() {}
};

// Without a network backend every request fails with "no network".
class NullHttpTransport : public HttpTransport {
public:
    void perform(HttpRequestData request, std::function<void(HttpResponse)> done) override;
};

// Sends requests and hands every answer (or failure) to the request's callback on the main
// thread, through the task queue, at the drain after the answer came. The client keeps the
// request alive until its answer is handed. An answer that arrives after the client is gone (the
// backend was changed, the engine reset) is dropped.
class HttpClient {
public:
    HttpClient(TaskQueue* mainThread, std::unique_ptr<HttpTransport> transport);
    ~HttpClient();
    void send(HttpRequest* request);
    // The requester went away: its answer, when it comes, is dropped.
    void cancel(HttpRequest* request);
    void setTransport(std::unique_ptr<HttpTransport> transport);
    HttpTransport* getTransport() const { return _transport.get(); }
    size_t pendingCount() const { return _pending.size(); }

private:
    void complete(std::uint64_t id, HttpResponse response);

    TaskQueue* _mainThread;
    std::unique_ptr<HttpTransport> _transport;
    std::unordered_map<std::uint64_t, RefPtr<HttpRequest>> _pending;
    std::uint64_t _nextId = 1;
    // Answers reach the client through a weak handle on this, so a late one finds it gone.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace eng

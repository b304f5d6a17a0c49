/*
 * Matches each sent request to its answer by a numeric id, so only the id and plain data cross
 * threads. The transport may answer on another thread; that answer is posted to the task queue,
 * and there the main thread finds the request, removes it and runs its callback. The transport is
 * not null after construction.
 */
#include "engine/net/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/base/TaskQueue.h"

namespace eng {

void NullHttpTransport::perform(HttpRequestData, std::function<void(HttpResponse)> done) {
    HttpResponse r;
    r.error = "no network";
    done(std::move(r));
}

HttpClient::HttpClient(TaskQueue* mainThread, std::unique_ptr<HttpTransport> transport)
    : _mainThread(mainThread), _transport(std::move(transport)) {
    if (!_transport) _transport = std::make_unique<NullHttpTransport>();
}

HttpClient::~HttpClient() {
    if (_transport) _transport->shutdown();
}

void HttpClient::setTransport(std::unique_ptr<HttpTransport> transport) {
    if (_transport) _transport->shutdown();
    _transport = transport ? std::move(transport) : std::make_unique<NullHttpTransport>();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    if (request->data.url.empty()) log("HttpClient: request [%s] has no url", request->tag.c_str());
    std::uint64_t id = _nextId++;
    _pending[id] = request;
    TaskQueue* q = _mainThread;
    std::weak_ptr<int> alive = _alive;
    // Runs on whatever thread the transport answers on; only plain data and the weak handle move.
    _transport->perform(request->data, [this, q, id, alive](HttpResponse response) {
        q->post([this, id, alive, r = std::move(response)]() mutable {
            if (!alive.expired()) complete(id, std::move(r));
        });
    });
}

// Only the callback goes; the entry stays, still counted as pending, until its answer arrives and
// removes it.
void HttpClient::cancel(HttpRequest* request) {
    for (auto& [id, r] : _pending)
        if (r.get() == request) r->callback = nullptr;
}

void HttpClient::complete(std::uint64_t id, HttpResponse response) {
    auto it = _pending.find(id);
    if (it == _pending.end()) return;
    // Taken out of the map before the callback runs, so the callback can send again without
    // disturbing this entry.
    RefPtr<HttpRequest> request = std::move(it->second);
    _pending.erase(it);
    if (request->callback) request->callback(request.get(), response);
}

}  // namespace eng

#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/net/HttpClient.h"

namespace eng {

// HTTP over libcurl on one worker thread (a curl multi handle drives every transfer at once).
// Cookies set by a server are kept for the life of the transport and sent back to it. Redirects
// are followed (at most 5), only over http and https.
class CurlHttpTransport : public HttpTransport {
public:
    CurlHttpTransport();
    ~CurlHttpTransport() override;

    void perform(HttpRequestData request, std::function<void(HttpResponse)> done) override;
    // Pending and running transfers complete as failed ("shut down"); later requests fail at once.
    void shutdown() override;
    // Seconds a connection may take to open (the request's own time-out still bounds the whole).
    void setConnectTimeout(float seconds) { _connectTimeout = seconds; }

private:
    struct Job {
        HttpRequestData request;
        std::function<void(HttpResponse)> done;
    };
    struct Transfer;
    void workerLoop();

    std::mutex _mutex;
    std::deque<Job> _queue;
    bool _stopping = false;
    bool _stopped = false;
    float _connectTimeout = 5.0f;
    void* _multi = nullptr;  // CURLM*, owned by the worker once started
    std::thread _worker;
};

}  // namespace eng

/*
 * Runs HTTP requests on one worker thread through libcurl's multi interface. perform() queues a
 * job under the mutex and wakes the worker, which turns it into a Transfer, drives all transfers
 * together and hands each result to the job's callback. Callbacks therefore run on the worker
 * thread, except when a request arrives after shutdown has begun and is answered on the caller's
 * thread. A slow callback holds up every other transfer. shutdown() answers whatever is still open
 * with an error and joins the worker before the multi handle is freed.
 */
#include "engine/net/CurlHttpTransport.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/base/Log.h"

namespace eng {

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// libcurl may deliver a body in many pieces, hence the append. Returning any count other than the
// one received would make it abort the transfer.
size_t writeBody(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}

size_t writeHeader(char* data, size_t size, size_t n, void* user) {
    std::string line(data, size * n);
    // libcurl passes one header line per call. The status line and the closing blank line normally
    // have no colon and are skipped; splitting at the first colon keeps later ones in the value,
    // so "Host: a:80" gives "a:80".
    auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        auto trim = [](std::string& s) {
            while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
            size_t i = 0;
            while (i < s.size() && s[i] == ' ') ++i;
            s.erase(0, i);
        };
        trim(name);
        trim(value);
        static_cast<HttpHeaders*>(user)->emplace_back(std::move(name), std::move(value));
    }
    return size * n;
}

}  // namespace

// Owns all that one request needs while libcurl works on it. The easy handle keeps raw pointers
// into this object (body, headers, request text), so it must stay at one address and leave the
// multi handle before it is destroyed.
struct CurlHttpTransport::Transfer {
    Job job;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpResponse response;
    std::chrono::steady_clock::time_point started;
    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

CurlHttpTransport::CurlHttpTransport() {
    // The function-local static runs the global setup once, however many transports are made, and
    // before any handle exists. The worker starts last because it reads _multi straight away.
    static CurlGlobal global;
    _multi = curl_multi_init();
    _worker = std::thread([this] { workerLoop(); });
}

CurlHttpTransport::~CurlHttpTransport() {
    shutdown();
}

void CurlHttpTransport::perform(HttpRequestData request, std::function<void(HttpResponse)> done) {
    {
        std::lock_guard lock(_mutex);
        if (!_stopping) {
            _queue.push_back({std::move(request), std::move(done)});
            // _multi is still valid here: shutdown() sets _stopping under this mutex before it
            // frees the handle.
            curl_multi_wakeup(static_cast<CURLM*>(_multi));
            return;
        }
    }
    // The lock is released by now, so the callback may call perform() again without a deadlock.
    HttpResponse r;
    r.error = "shut down";
    done(std::move(r));
}

// Further calls after a finished shutdown do nothing. It must not be called from a done callback,
// since the worker would then be joining itself.
void CurlHttpTransport::shutdown() {
    {
        std::lock_guard lock(_mutex);
        if (_stopped) return;
        _stopping = true;
        if (_multi) curl_multi_wakeup(static_cast<CURLM*>(_multi));
    }
    // Joined without the mutex, which the worker needs in order to see _stopping.
    if (_worker.joinable()) _worker.join();
    std::lock_guard lock(_mutex);
    if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
    _multi = nullptr;
    _stopped = true;
}

void CurlHttpTransport::workerLoop() {
    CURLM* multi = static_cast<CURLM*>(_multi);
    // Lets all transfers share one cookie store for the life of the worker. No lock callbacks are
    // set, as only this thread uses the share.
    CURLSH* share = curl_share_init();
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    std::vector<std::unique_ptr<Transfer>> running;

    auto finish = [&](Transfer& t, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        t.response.statusCode = status;
        t.response.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t.started).count();
        // libcurl reports OK for any complete HTTP exchange, so a status outside 200 to 299 is
        // turned into an error here; a 404 gives "HTTP 404" and still carries its body and
        // headers.
        if (code != CURLE_OK) {
            t.response.error = code == CURLE_OPERATION_TIMEDOUT ? "timed out" : curl_easy_strerror(code);
        } else if (status < 200 || status >= 300) {
            t.response.error = "HTTP " + std::to_string(status);
        } else {
            t.response.succeeded = true;
        }
        t.job.done(std::move(t.response));
    };

    for (;;) {
        std::deque<Job> fresh;
        bool stopping;
        {
            // The queue and the flag are read under one lock: once stopping is seen, perform()
            // accepts nothing more, so no job is left without an answer. Swapping keeps the lock
            // short and lets callbacks queue new requests.
            std::lock_guard lock(_mutex);
            fresh.swap(_queue);
            stopping = _stopping;
        }
        if (stopping) {
            // Partial data is dropped and a fresh error response sent. Handles leave the multi
            // handle first, so that clearing the list can free them.
            for (auto& t : running) {
                curl_multi_remove_handle(multi, t->easy);
                HttpResponse r;
                r.error = "shut down";
                t->job.done(std::move(r));
            }
            for (auto& j : fresh) {
                HttpResponse r;
                r.error = "shut down";
                j.done(std::move(r));
            }
            running.clear();
            break;
        }
        for (auto& job : fresh) {
            auto t = std::make_unique<Transfer>();
            t->job = std::move(job);
            t->easy = curl_easy_init();
            t->started = std::chrono::steady_clock::now();
            const HttpRequestData& rq = t->job.request;
            CURL* e = t->easy;
            curl_easy_setopt(e, CURLOPT_URL, rq.url.c_str());
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
            // Keeps libcurl from using signals for timeouts, which do not suit a program with
            // several threads.
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_SHARE, share);
            curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
            // Zero or a negative timeout falls back to 8 seconds; 2.5 becomes 2500 ms. The connect
            // limit below is capped by this total.
            long timeoutMs = static_cast<long>((rq.timeoutSeconds > 0 ? rq.timeoutSeconds : 8.0f) * 1000);
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                             std::min(timeoutMs, static_cast<long>(_connectTimeout * 1000)));
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->response.body);
            curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, writeHeader);
            curl_easy_setopt(e, CURLOPT_HEADERDATA, &t->response.headers);
            if (rq.method == HttpRequestData::Method::Post) {
                curl_easy_setopt(e, CURLOPT_POST, 1L);
                // The explicit size lets a body with zero bytes go out whole. libcurl does not
                // copy the body, which is why it stays in the Transfer's job.
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(rq.body.size()));
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, rq.body.c_str());
            }
            for (const auto& [k, v] : rq.headers)
                t->headers = curl_slist_append(t->headers, (k + ": " + v).c_str());
            if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
            curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
            curl_multi_add_handle(multi, e);
            running.push_back(std::move(t));
        }

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* e = msg->easy_handle;
            // Read before the handle is removed, because removal invalidates msg.
            CURLcode code = msg->data.result;
            curl_multi_remove_handle(multi, e);
            for (auto it = running.begin(); it != running.end(); ++it) {
                if ((*it)->easy == e) {
                    // The callback needs the Transfer alive, so erasing comes after it. A request
                    // made inside the callback goes to _queue and leaves running untouched.
                    finish(**it, code);
                    running.erase(it);
                    break;
                }
            }
        }
        // Sleeps until there is network activity, a wakeup from perform() or shutdown(), or the
        // time limit: 50 ms with transfers open, 1000 ms when idle.
        curl_multi_poll(multi, nullptr, 0, running.empty() ? 1000 : 50, nullptr);
    }
    // Comes after running.clear(), because a share cannot be freed while easy handles still use
    // it.
    curl_share_cleanup(share);
}

}  // namespace eng

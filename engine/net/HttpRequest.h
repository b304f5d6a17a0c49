#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// What travels to the network worker: plain data, copied, so no reference count crosses threads.
struct HttpRequestData {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    HttpHeaders headers;
    std::string body;  // POST data as given (form-encode it with formEncode)
    float timeoutSeconds = 8.0f;
};

struct HttpResponse {
    bool succeeded = false;  // transfer completed with a 2xx status
    long statusCode = 0;     // 0 when there was no answer
    std::string body;
    HttpHeaders headers;
    std::string error;   // why it failed: time-out, refused, ...
    double seconds = 0;  // how long it took
};

class HttpRequest : public Ref {
public:
    using Method = HttpRequestData::Method;
    using Callback = std::function<void(HttpRequest* request, const HttpResponse& response)>;

    static RefPtr<HttpRequest> create() { return makeRef<HttpRequest>(); }

    HttpRequestData data;
    std::string tag;
    Callback callback;

    // "a=1&b=two%20words": keys and values percent-encoded.
    static std::string formEncode(const HttpHeaders& fields);
    static std::string urlEncode(const std::string& text);
};

}  // namespace eng

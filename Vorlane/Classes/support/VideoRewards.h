#pragma once

#include <functional>
#include <map>
#include <string>

#include "sx/Singlton.h"

// The one owner of rewarded-video answers. A window asks for a video with the grant to run when
// it completes; the grant is kept here, not by the window, so an answer that arrives after the
// window closed still pays (and touches no window), and each request is answered at most once: a
// second answer, or one for a request never made, is logged and ignored.
//
// A grant must not capture the window that asked: it changes currencies or items (and saves);
// windows learn of the change through the counters' observers, which they leave on exit.
class VideoRewards : public sx::Singlton<VideoRewards> {
public:
    using Grant = std::function<void()>;

    // Asks the platform for a video; the request's number, or 0 when no video can be shown.
    int show(const std::string& placement, Grant grant);
    // The platform's answer for a request: runs its grant when the video completed.
    void answer(int request, bool completed);
    bool isPending(int request) const { return _pending.count(request) > 0; }
    int pendingCount() const { return static_cast<int>(_pending.size()); }

private:
    friend class sx::Singlton<VideoRewards>;
    VideoRewards() = default;

    struct Request {
        std::string placement;
        Grant grant;
    };
    std::map<int, Request> _pending;
    int _next = 0;
};

/*
 * Pairs each video request with its grant under a rising number. The platform callback carries
 * only that number and comes back through answer(), which removes the entry before paying.
 */
#include "support/VideoRewards.h"

#include "engine/base/Log.h"
#include "services/PlatformServices.h"

int VideoRewards::show(const std::string& placement, Grant grant) {
    const int request = ++_next;
    // Stored before the platform is asked, so an answer given during that call already finds its
    // request.
    _pending[request] = {placement, std::move(grant)};
    const bool shown = services::PlatformServices::shared().showRewardedVideo(
        placement, [request](bool completed) { VideoRewards::shared().answer(request, completed); });
    if (!shown) {
        _pending.erase(request);
        return 0;
    }
    return request;
}

void VideoRewards::answer(int request, bool completed) {
    const auto found = _pending.find(request);
    if (found == _pending.end()) {
        eng::log("VideoRewards: an answer for request [%d], which is not pending; ignored", request);
        return;
    }
    // Taken out first: a grant that asks for another video cannot reach this one again.
    Request done = std::move(found->second);
    _pending.erase(found);
    if (!completed) {
        eng::log("VideoRewards: the video [%s] was not watched to the end; no reward",
                 done.placement.c_str());
        return;
    }
    // An empty grant is skipped, since calling an empty std::function throws.
    if (done.grant) done.grant();
}

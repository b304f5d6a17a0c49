/*
 * Keeps two started flags and answers a rewarded video as completed through the director's task
 * queue.
 */
#include "services/PlatformServices.h"

#include "engine/base/TaskQueue.h"
#include "engine/director/Director.h"

namespace services {

void PlatformServices::start() {
    _started = true;
}

void PlatformServices::startGameServices() {
    _gameServices = true;
}

bool PlatformServices::showRewardedVideo(const std::string&, VideoAnswer answer) {
    // An empty std::function would throw when the queue calls it.
    if (!answer) return false;
    eng::Director::getInstance()->getTaskQueue()->post([answer = std::move(answer)] { answer(true); });
    return true;
}

}  // namespace services

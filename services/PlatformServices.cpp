#include "services/PlatformServices.h"

namespace services {

void PlatformServices::start() {
    _started = true;
}

void PlatformServices::startGameServices() {
    _gameServices = true;
}

}  // namespace services

#pragma once

#include "engine/scene/Scene.h"
#include "sx/IntrusivePtr.h"

// The first scene when "splash/splash.xml" exists: shows that description for kDuration seconds,
// or until the first tap, then hands over to the main menu.
class SplashScene : public eng::Scene {
public:
    static constexpr const char* kDescription = "splash/splash.xml";
    static constexpr float kDuration = 2.f;

    static sx::IntrusivePtr<SplashScene> create();
    bool init() override;
    void onEnter() override;

private:
    void leadOn();

    bool _leaving = false;
};

#pragma once

#include <string>

#include "engine/ui/Slider.h"
#include "sx/IntrusivePtr.h"
#include "sx/NodeExt.h"

namespace sx {

// The framework's slider: the engine slider with its images named one at a time (a sprite frame
// of that name, else a file) and a progress in 0..1. The callback gets the slider on each change
// of the percentage a touch makes.
class sxSlider : public eng::Slider {
public:
    static IntrusivePtr<sxSlider> create();

    void setBarTexture(const std::string& name);
    void setProgressBarTexture(const std::string& name);
    void setSlidBallTextureNormal(const std::string& name);
    void setSlidBallTexturePressed(const std::string& name);
    void setSlidBallTextureDisabled(const std::string& name);
    void setCallback(NodeExt::Callback callback);
    // Percentage = trunc(fraction * 100).
    void setProgress(float fraction);
    float getProgress() const { return getPercent() / 100.f; }

private:
    void loadBall();

    std::string _ballNormal, _ballPressed, _ballDisabled;
};

}  // namespace sx

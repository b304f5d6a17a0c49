#pragma once

#include <string>

#include "engine/ui/Slider.h"
#include "sx/IntrusivePtr.h"
#include "sx/NodeExt.h"

namespace sx {

// The framework's slider ("slider"): the engine slider with its images named one at a time (an
// atlas frame of the image manager, else a file) and a progress in 0..1. The callback gets the
// slider on each change of the percentage a touch makes.
class sxSlider : public eng::Slider {
public:
    static IntrusivePtr<sxSlider> create();
    static IntrusivePtr<sxSlider> create(const std::string& bar, const std::string& progressBar,
                                         const std::string& ballNormal, const std::string& ballPressed,
                                         const std::string& ballDisabled, NodeExt::Callback callback);

    void setBarTexture(const std::string& name);
    void setProgressBarTexture(const std::string& name);
    void setSlidBallTextureNormal(const std::string& name);
    void setSlidBallTexturePressed(const std::string& name);
    void setSlidBallTextureDisabled(const std::string& name);
    void setCallback(NodeExt::Callback callback);
    // Percentage = trunc(fraction * 100).
    void setProgress(float fraction);
    float getProgress() const { return static_cast<float>(getPercent()) / 100.f; }

private:
    void loadBall();

    std::string _ballNormal, _ballPressed, _ballDisabled;
};

}  // namespace sx

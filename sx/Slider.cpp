#include "sx/Slider.h"

#include <cmath>

#include "sx/ImageLookup.h"

namespace sx {

IntrusivePtr<sxSlider> sxSlider::create() {
    return eng::createWithInit<sxSlider>();
}

void sxSlider::setBarTexture(const std::string& name) {
    loadBarImage(name, imageSourceOf(name));
}

void sxSlider::setProgressBarTexture(const std::string& name) {
    loadProgressImage(name, imageSourceOf(name));
}

void sxSlider::setSlidBallTextureNormal(const std::string& name) {
    _ballNormal = name;
    loadBall();
}

void sxSlider::setSlidBallTexturePressed(const std::string& name) {
    _ballPressed = name;
    loadBall();
}

void sxSlider::setSlidBallTextureDisabled(const std::string& name) {
    _ballDisabled = name;
    loadBall();
}

void sxSlider::loadBall() {
    // One source for the three: frames when the normal image is a frame.
    loadBallImages(_ballNormal, _ballPressed, _ballDisabled, imageSourceOf(_ballNormal));
}

void sxSlider::setCallback(NodeExt::Callback callback) {
    if (!callback) {
        eng::Slider::setCallback(nullptr);
        return;
    }
    eng::Slider::setCallback([callback](eng::Slider* sender, int) { callback(sender); });
}

void sxSlider::setProgress(float fraction) {
    setPercent(static_cast<int>(std::trunc(fraction * 100)));
}

}  // namespace sx

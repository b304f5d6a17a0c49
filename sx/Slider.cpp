#include "sx/Slider.h"

#include <algorithm>
#include <cmath>

#include "sx/ImageManager.h"

namespace sx {

IntrusivePtr<sxSlider> sxSlider::create() {
    return eng::createWithInit<sxSlider>();
}

IntrusivePtr<sxSlider> sxSlider::create(const std::string& bar, const std::string& progressBar,
                                        const std::string& ballNormal, const std::string& ballPressed,
                                        const std::string& ballDisabled, NodeExt::Callback callback) {
    auto slider = create();
    slider->setBarTexture(bar);
    slider->setProgressBarTexture(progressBar);
    slider->_ballNormal = ballNormal;
    slider->_ballPressed = ballPressed;
    slider->_ballDisabled = ballDisabled;
    slider->loadBall();
    slider->setCallback(std::move(callback));
    return slider;
}

void sxSlider::setBarTexture(const std::string& name) {
    setBarSprite(ImageManager::sprite(name));
}

void sxSlider::setProgressBarTexture(const std::string& name) {
    setProgressSprite(ImageManager::sprite(name));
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
    setBallSprites(ImageManager::sprite(_ballNormal), ImageManager::sprite(_ballPressed),
                   ImageManager::sprite(_ballDisabled));
}

void sxSlider::setCallback(NodeExt::Callback callback) {
    if (!callback) {
        eng::Slider::setCallback(nullptr);
        return;
    }
    eng::Slider::setCallback([callback](eng::Slider* sender, int) { callback(sender); });
}

void sxSlider::setProgress(float fraction) {
    const float percent = std::trunc(fraction * 100);
    setPercent(percent != percent ? 0 : static_cast<int>(std::clamp(percent, -1.f, 101.f)));
}

}  // namespace sx
